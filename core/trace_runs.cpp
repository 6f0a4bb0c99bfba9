#include "core/trace_runs.h"

#include <algorithm>

#include "core/file_change.h"
#include "core/segy_file.h"

TraceCount::TraceCount(const SegyFile& file)
    : scope_(file.descriptor() >= 0 ? FileChangeScope::Holding(file.descriptor()) : nullptr) {
    // Counted from here on: no trace is changed yet.
    if (scope_) scope_->Through(0);
}

void TraceCount::through(int64_t trace) {
    through_ = trace;
    if (scope_) scope_->Through(trace);
}

void TraceCount::complete(int64_t last) {
    through(last);
    if (scope_) scope_->Complete();
}

InPlaceTraceWriter::InPlaceTraceWriter(SegyFile& file) : file_(file), runCount_(file) {}

void InPlaceTraceWriter::write(int traceNumber, const uint8_t* trace) {
    constexpr std::size_t kRunBytes = 4 << 20;
    const std::size_t size = std::size_t(file_.traceSize);
    if (count_ > 0 && (traceNumber != first_ + count_ || pending_.size() + size > kRunBytes))
        flush();
    if (count_ == 0) first_ = traceNumber;
    pending_.insert(pending_.end(), trace, trace + size);
    ++count_;
    handed_ = std::max<int64_t>(handed_, traceNumber);
}

void InPlaceTraceWriter::pass(int traceNumber) {
    handed_ = std::max<int64_t>(handed_, traceNumber);
    // Behind traces still pending, the count waits for their write.
    if (count_ == 0) runCount_.through(handed_);
}

void InPlaceTraceWriter::flush() {
    if (count_ == 0) return;
    const int first = first_, count = count_;
    count_ = 0;  // a failed write is reported once, and the run is not written again
    std::vector<uint8_t> run;
    run.swap(pending_);
    try {
        file_.WriteTraces(first, count, run.data());
    } catch (const IoError& failure) {
        // The whole traces the failed write put in the file before it stopped count as written.
        const int64_t whole = std::min<int64_t>(count, failure.bytesWritten() / file_.traceSize);
        written_ += whole;
        runCount_.through(first - 1 + whole);
        throw;
    }
    written_ += count;
    runCount_.through(handed_);
    run.clear();
    pending_.swap(run);  // keep the block for the next run
}

void InPlaceTraceWriter::complete() {
    flush();
    runCount_.complete(std::max<int64_t>(handed_, file_.traceCount));
}

void TraceRunWriter::Keep(int trace) {
    if (last_ >= first_ && trace == last_ + 1) {
        last_ = trace;
        return;
    }
    Flush();
    first_ = last_ = trace;
}

void TraceRunWriter::Flush() {
    if (last_ >= first_) written_ += output_.AppendTracesFrom(input_, first_, last_);
    first_ = 1;
    last_ = 0;
}
