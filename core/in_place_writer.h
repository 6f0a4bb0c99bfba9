// Traces changed in place and written back in runs: a tool that reads a file's traces in order,
// changes some of them and writes them back hands each one to this writer, which writes every
// run of consecutive traces in one call once it is a few megabytes long, at a gap, or on flush().
// One call per run instead of one per trace is what makes in-place tools on files of millions of
// short traces fast. The bytes written are the caller's whole traces, as read and changed.
#pragma once

#include <cstdint>
#include <vector>

class SegyFile;

class InPlaceTraceWriter {
public:
    explicit InPlaceTraceWriter(SegyFile& file);
    void write(int traceNumber, const uint8_t* trace);
    // Writes what is pending; throws IoError when the write fails. Whatever is pending when the
    // object goes away without flush() is not written.
    void flush();
    int64_t tracesWritten() const { return written_; }  // by the calls that succeeded

private:
    SegyFile& file_;
    std::vector<uint8_t> pending_;
    int first_ = 0;
    int count_ = 0;
    int64_t written_ = 0;
};
