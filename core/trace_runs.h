// Traces written in runs of consecutive traces, one call per run instead of one per trace: what
// makes tools fast on files of millions of short traces.
#pragma once

#include <cstdint>
#include <vector>

class FileChangeScope;
class SegyFile;

// How far a run that changes a file in place has got, told to the run that holds the file (see
// FileChangeScope::Through): traces 1 to `through` are as the run leaves them. For the runs that
// write their traces themselves; InPlaceTraceWriter counts for the others.
class TraceCount {
public:
    explicit TraceCount(const SegyFile& file);
    void through(int64_t trace);
    // Every trace the run was to change is written (`last`: the file's last trace).
    void complete(int64_t last);
    int64_t value() const { return through_; }

private:
    FileChangeScope* scope_;
    int64_t through_ = 0;
};

// Traces changed in place and written back: a tool that reads a file's traces in order, changes
// some of them and writes them back hands each one to this writer, which writes every run of
// consecutive traces in one call once it is a few megabytes long, at a gap, or on flush(). The
// bytes written are the caller's whole traces, as read and changed.
//
// It counts how far the run has got, in the one place where the traces are written: traces 1 to
// through() are as the run leaves them - every trace handed to it up to there is in the file,
// and the traces between that needed no change were passed (pass()). The count the run's stop
// and failure lines, the command line's summary and the undo history go by.
class InPlaceTraceWriter {
public:
    explicit InPlaceTraceWriter(SegyFile& file);
    void write(int traceNumber, const uint8_t* trace);
    // Trace `traceNumber` needs no write: it is as the run leaves it.
    void pass(int traceNumber);
    // Writes what is pending; throws IoError when the write fails. Whatever is pending when the
    // object goes away without flush() is not written.
    void flush();
    // Writes what is pending, and tells that every trace the run was to change is written.
    void complete();
    // The traces written so far: those of every run written, and the whole traces a run that
    // failed part-way put in the file.
    int64_t tracesWritten() const { return written_; }
    int64_t through() const { return runCount_.value(); }

private:
    SegyFile& file_;
    std::vector<uint8_t> pending_;
    int first_ = 0;
    int count_ = 0;
    int64_t written_ = 0;
    int64_t handed_ = 0;  // the last trace handed to the writer or passed
    TraceCount runCount_;
};

// Traces of the input kept for the output, gathered into runs of consecutive traces: a run is
// appended whole (the kernel copies a long one) when the next kept trace does not follow it, or
// on Flush.
class TraceRunWriter {
public:
    TraceRunWriter(SegyFile& input, SegyFile& output) : input_(input), output_(output) {}
    void Keep(int trace);
    void Flush();  // throws IoError
    int64_t written() const { return written_; }

private:
    SegyFile& input_;
    SegyFile& output_;
    int first_ = 1, last_ = 0;
    int64_t written_ = 0;
};
