// Traces written in runs of consecutive traces, one call per run instead of one per trace: what
// makes tools fast on files of millions of short traces.
#pragma once

#include <cstdint>
#include <vector>

class SegyFile;

// Traces changed in place and written back: a tool that reads a file's traces in order, changes
// some of them and writes them back hands each one to this writer, which writes every run of
// consecutive traces in one call once it is a few megabytes long, at a gap, or on flush(). The
// bytes written are the caller's whole traces, as read and changed.
class InPlaceTraceWriter {
public:
    explicit InPlaceTraceWriter(SegyFile& file);
    void write(int traceNumber, const uint8_t* trace);
    // Writes what is pending; throws IoError when the write fails. Whatever is pending when the
    // object goes away without flush() is not written.
    void flush();
    // The traces written so far: those of every run written, and the whole traces a run that
    // failed part-way put in the file.
    int64_t tracesWritten() const { return written_; }

private:
    SegyFile& file_;
    std::vector<uint8_t> pending_;
    int first_ = 0;
    int count_ = 0;
    int64_t written_ = 0;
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
