/*
 * Splits the chosen traces into blocks, reads and works on them on worker threads, and hands them
 * back on the calling thread in trace order. SpansOfTraces merges trace numbers into spans, and
 * PlaceBlocks cuts each span into blocks of at most perBlock traces. BlockQueue holds a ring of
 * twice as many slots as threads, shared under one mutex. A worker starts a block only once the
 * slot it maps to has been released, so the caller must Take and then Release each index in order,
 * from 0.
 */
#include "core/trace_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "core/segy_file.h"

int TraceThreads() {
    if (const char* text = std::getenv("TREVMAR_THREADS")) {
        char* end = nullptr;
        const long asked = std::strtol(text, &end, 10);
        // The whole text must be a number: "8x" or an empty value falls through to the core count.
        if (end != text && *end == '\0' && asked >= 1) return int(std::min(asked, 256L));
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The affinity mask counts only the cores this process may run on; hardware_concurrency, which
    // may report 0, is the fallback.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

std::vector<TraceSpan> SpansOfTraces(const std::vector<int32_t>& traces) {
    std::vector<TraceSpan> spans;
    for (const int32_t t : traces) {
        // [3,4,5,9] gives {3,3} and {9,1}; a repeated number does not extend the last span, so it
        // starts a new one.
        if (!spans.empty() && spans.back().first + spans.back().count == t)
            ++spans.back().count;
        else
            spans.push_back({t, 1});
    }
    return spans;
}

namespace {

struct BlockPlace {
    int64_t first;
    int count;
};

// A block never bridges two spans: span {1,250} with perBlock 100 gives blocks at 1 (100 traces),
// 101 (100) and 201 (50).
std::vector<BlockPlace> PlaceBlocks(const std::vector<TraceSpan>& spans, int64_t perBlock) {
    std::vector<BlockPlace> places;
    for (const TraceSpan& span : spans)
        for (int64_t t = span.first; t < span.first + span.count; t += perBlock)
            places.push_back({t, int(std::min(perBlock, span.first + span.count - t))});
    return places;
}

void ReadAndWork(const SegyFile& file, const BlockPlace& place, TraceBlock& block,
                 const BlockWork& work) {
    // Every field is reset because one block object is reused for later blocks; traces is resized
    // without clearing and then filled by the read.
    block.first = place.first;
    block.count = place.count;
    block.traces.resize(std::size_t(place.count) * std::size_t(file.traceSize));
    block.values.clear();
    block.unsound = -1;
    block.problem.clear();
    file.ReadTracesDirect(int(place.first), place.count, block.traces.data());
    work(block);
}

// The blocks in flight between the workers and the calling thread.
class BlockQueue {
public:
    BlockQueue(const SegyFile& file, std::vector<BlockPlace> places, const BlockWork& work,
               int threads)
        : file_(file), places_(std::move(places)), work_(work),
          slots_(std::size_t(2 * threads)) {
        for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { Serve(); });
    }
    ~BlockQueue() { End(); }

    std::size_t size() const { return places_.size(); }

    // Block `index` once it has been worked on; rethrows what its reading or work threw.
    TraceBlock& Take(std::size_t index) {
        // Blocks index and index + slots share a slot; a worker starts the later one only after
        // Release, so the returned reference stays untouched until then.
        Slot& slot = slots_[index % slots_.size()];
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.ready; });
        if (slot.failure) std::rethrow_exception(slot.failure);
        return slot.block;
    }
    // Block `index` has been handed back: its slot takes a later block.
    void Release(std::size_t index) {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[index % slots_.size()].ready = false;
        handed_ = index + 1;
        changed_.notify_all();
    }
    // No more blocks are taken; the blocks being worked on are finished and dropped.
    void End() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        }
        // Workers finish the block in hand, then see ended_ and return; the joinable check makes
        // the destructor's second End harmless.
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

private:
    struct Slot {
        TraceBlock block;
        bool ready = false;
        std::exception_ptr failure;
    };

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                // Block next_ may start only once block next_ - slots, its slot's previous
                // occupant, has been released.
                return ended_ || next_ >= places_.size() || next_ < handed_ + slots_.size();
            });
            if (ended_ || next_ >= places_.size()) return;
            const std::size_t index = next_++;
            Slot& slot = slots_[index % slots_.size()];
            // The lock is dropped while reading and working so blocks proceed in parallel; only
            // this worker touches the slot until it sets ready.
            lock.unlock();
            std::exception_ptr failure;
            try {
                ReadAndWork(file_, places_[index], slot.block, work_);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            slot.failure = failure;
            slot.ready = true;
            changed_.notify_all();
        }
    }

    const SegyFile& file_;
    const std::vector<BlockPlace> places_;
    const BlockWork& work_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;    // the next block a worker takes
    std::size_t handed_ = 0;  // blocks handed back so far
    bool ended_ = false;
};

}  // namespace

bool RunTracePipeline(SegyFile& file, const std::vector<TraceSpan>& spans, const BlockWork& work,
                      const BlockDone& done, const TracePipelineOptions& options) {
    // Flushed so that the direct reads see writes still pending in the file.
    file.Flush();
    const std::size_t blockBytes = options.blockBytes > 0 ? options.blockBytes
                                   : file.KeepsUndo()       ? std::size_t(4) << 20
                                                            : std::size_t(1) << 20;
    // With 4240-byte traces and 1 MiB blocks, 1048576 / 4240 gives 247 traces a block; a block
    // holds at least one trace, and a trace size of 0 counts as 1.
    const int64_t perBlock =
        std::max<int64_t>(1, int64_t(blockBytes / std::size_t(std::max(file.traceSize, 1))));
    std::vector<BlockPlace> places = PlaceBlocks(spans, perBlock);
    // No more threads than blocks; with no blocks this is 0, and the plain loop returns true at
    // once.
    const int threads = int(std::min<std::size_t>(
        std::size_t(options.threads > 0 ? options.threads : TraceThreads()), places.size()));
    if (threads <= 1) {
        TraceBlock block;
        for (const BlockPlace& place : places) {
            ReadAndWork(file, place, block, work);
            if (!done(block)) return false;
        }
        return true;
    }
    BlockQueue queue(file, std::move(places), work, threads);
    for (std::size_t index = 0; index < queue.size(); ++index) {
        // A throw here leaves through the queue's destructor, which ends its threads.
        if (!done(queue.Take(index))) return false;
        queue.Release(index);
    }
    return true;
}
