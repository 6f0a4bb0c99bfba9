// One SEG-Y file on disk: its textual and binary headers in memory, the sizes derived from the
// binary header, and an open file descriptor. Traces are addressed by 1-based number and read or
// written with positioned calls at 64-bit offsets.
//
// Two small buffers keep long runs close to the speed of a plain copy: traces read one after
// another are read ahead in blocks, and appended traces are written in blocks. Writes keep the
// read-ahead block up to date, and every read or positioned write first writes out pending
// appends, so callers always see the file as they wrote it. Call Flush() after the last
// AppendTrace to learn of a failed write before reporting success.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "core/sample_codec.h"
#include "core/segy_layout.h"

class FileHandle;
class UndoJournal;
struct iovec;
class Interaction;
struct CopyEnd;

struct SampleValue {
    int32_t number;  // 1-based sample number, after clamping
    double value;
};

constexpr int kTextHeaderBytes = 3200;
constexpr int kBinaryHeaderBytes = 400;
constexpr int kFileHeaderBytes = kTextHeaderBytes + kBinaryHeaderBytes;  // 3600
constexpr int kTraceHeaderBytes = 240;

// Sample size in bytes for a format code of a revision 0 or 1 file, or 0 when the code is
// unknown (see SampleSizeForFormat(code, revision) for revision 2).
int SampleSizeForFormat(int formatCode);

class SegyFile {
public:
    // Opens an existing file. On failure the reason has been shown through `ui` and the result
    // is empty; the caller stops working on that file.
    static std::unique_ptr<SegyFile> Open(const std::string& path, Interaction& ui);
    // Creates (or truncates) a file and returns an object with no traces and default headers.
    // Nothing is written until the caller writes the headers. Empty after a shown failure.
    // Made from `like`, the new file takes its layout: byte order, revision, text encoding,
    // additional trace headers, and its extended textual headers and trailer, which
    // WriteBinaryHeader and Finish write.
    static std::unique_ptr<SegyFile> Create(const std::string& path, int samplesPerTrace,
                                            int formatCode, int sampleInterval, Interaction& ui,
                                            const SegyFile* like = nullptr);
    ~SegyFile();
    SegyFile(const SegyFile&) = delete;
    SegyFile& operator=(const SegyFile&) = delete;

    std::string fileName;
    int32_t samplesPerTrace = 0;
    int32_t sampleSize = 0;
    int32_t formatCode = 0;
    int32_t sampleInterval = 0;
    int32_t traceSize = 0;
    int32_t traceCount = 0;
    std::array<uint8_t, kTextHeaderBytes> textHeader{};
    std::array<uint8_t, kBinaryHeaderBytes> binaryHeader{};
    // Byte order, revision, text encoding, where the traces start and what follows them. The
    // header words of the file (binary and trace headers) are stored in layout.byteOrder.
    FileLayout layout;

    // Where the samples start in a trace: after the standard and any additional trace headers.
    int sampleOffset() const { return layout.traceHeaderBytes(); }
    ByteOrder byteOrder() const { return layout.byteOrder; }
    SampleCoding sampleCoding() const {
        return SampleCoding{formatCode, layout.byteOrder, layout.revisionMajor};
    }

    // Whole traces and trace headers; n is clamped to 1..traceCount. Buffers are the caller's.
    // Every failure throws IoError.
    void ReadTrace(int n, uint8_t* buffer);
    void WriteTrace(int n, const uint8_t* buffer);
    void AppendTrace(const uint8_t* buffer);  // may be buffered; see Flush
    // Appends traces first..last of `from`, a file of the same trace size, whole and unchanged:
    // by the kernel or through a buffer, whichever its first chunks find faster (see
    // core/trace_copy). Runs in chunks of a few megabytes; after each one
    // `afterChunk(tracesAppendedSoFar)` is called, and the copy ends there when it answers false.
    // Returns the number of traces appended. Trace numbers are
    // clamped to `from`; nothing is appended when last < first. Throws IoError.
    int64_t AppendTracesFrom(SegyFile& from, int first, int last,
                             const std::function<bool(int64_t)>& afterChunk = {});
    // The same for `traces` traces of this file's trace size that lie one after another from
    // byte `offset` of another open file, such as one this object does not read as SEG-Y.
    int64_t AppendTraceBytes(CopyEnd from, int64_t offset, int64_t traces,
                             const std::function<bool(int64_t)>& afterChunk = {});
    // Appends `traces` traces whose bytes lie in `pieces` (memory ranges, as for pwritev, that
    // add up to that many traces), in as few calls as the system allows. Throws IoError.
    void AppendTracePieces(const iovec* pieces, std::size_t count, int64_t traces);
    // Traces first..first+count-1, which must lie in the file, written back in one call: for
    // tools that change every trace of long runs in place.
    void WriteTraces(int first, int count, const uint8_t* buffer);
    // Traces first..first+count-1 (which must lie in the file) read straight from the file, past
    // the read-ahead block and without changing the object, so several threads may read at once.
    // Traces appended and not yet flushed are not seen. Throws IoError.
    void ReadTracesDirect(int first, int count, uint8_t* buffer) const;
    void ReadTraceHeader(int n, uint8_t* buffer);
    void WriteTraceHeader(int n, const uint8_t* buffer);
    // The 240-byte headers of traces first..first+count-1 (which must lie in the file) written
    // from `traces`, which holds those whole traces one after another as ReadTracesDirect reads
    // them, their samples as the file has them. Where the samples between two headers are few,
    // the run goes out whole in one write (the samples unchanged); else header by header.
    void WriteTraceHeaders(int first, int count, const uint8_t* traces);

    // Samples first..last of trace n decoded into values[first-1 .. last-1] (indexed by sample
    // number); positions past samplesPerTrace repeat the last sample. A file of 0 samples per
    // trace decodes as zeros (tools that work on samples refuse it first: CheckHasSamples).
    void ReadSamples(int n, int first, int last, float* values);
    // Encodes values[k-1] into sample k for k in max(first,1)..min(last,samplesPerTrace) of
    // trace n and writes the trace back; everything else keeps its bytes. Returns how many
    // values lay beyond the range of an integer format and were held at its limit.
    int WriteSamples(int n, int first, int last, const float* values);

    SampleValue GetSample(const uint8_t* traceBuffer, int k) const;
    // True when the value lay beyond the range of an integer format and was held at its limit.
    bool SetSample(uint8_t* traceBuffer, const SampleValue& sample) const;
    // The stored bytes of sample k (clamped) as an unsigned word, in stored byte order.
    std::pair<int, uint32_t> GetRawSample(const uint8_t* traceBuffer, int k) const;
    void SetRawSample(uint8_t* traceBuffer, int k, uint32_t raw) const;  // k not clamped

    void GetTextHeader(uint8_t* destination) const;
    void SetTextHeader(const uint8_t* source);
    void SetBinaryHeader(const uint8_t* source);
    void WriteTextHeader();
    void WriteBinaryHeader();
    void SetFormat(int samplesPerTrace, int formatCode, int sampleInterval);
    void MakeDefaultTextHeader();

    // Writes out buffered appends; throws IoError when that fails.
    void Flush();
    // For a new file: Flush, then what only the end of a run can write: the trailer records of
    // the file it was made from and, in a revision 2 file, the number of traces written.
    void Finish();

    // The bytes of the extended textual headers (between the binary header and the first trace)
    // and of the trailer records, read from the file. Throws IoError.
    std::vector<uint8_t> ReadExtendedTextHeaders();
    std::vector<uint8_t> ReadTrailer();
    // For a new file laid out by hand (`layout` set, then SetFormat): the extended textual
    // headers WriteBinaryHeader writes after the binary header, and the trailer Finish writes.
    void SetExtendedTextHeaders(std::vector<uint8_t> bytes) { extendedText_ = std::move(bytes); }
    void SetTrailer(std::vector<uint8_t> bytes) { trailer_ = std::move(bytes); }

    bool IsWritable() const { return writable_; }
    // The open descriptor, for telling which file on disk this object reads and writes.
    int descriptor() const { return fd_; }
    // Every later write into the file's existing bytes first keeps their original values in
    // `journal`, which must outlive the writes. Without one, they go into the journal of the
    // run that changes the file (FileChangeScope), if undo is on.
    void SetUndoJournal(UndoJournal* journal) { journal_ = journal; }
    // Whether writes into the file's existing bytes are kept for undo now.
    bool KeepsUndo() const;
    int64_t FileSize() const;  // the size of the file, appended traces included
    int ClampTrace(int n) const;

private:
    SegyFile(const std::string& path, Interaction& ui);
    void DeriveSizes();
    int64_t TraceOffset(int n) const;
    int64_t WholeTraceCount() const;  // from the file size, not limited to 32 bits
    void RequireInPlace(int64_t offset, std::size_t count) const;
    void ReadAt(int64_t offset, uint8_t* buffer, std::size_t count, const char* what);
    void WriteAt(int64_t offset, const uint8_t* buffer, std::size_t count);
    std::size_t PreadFully(int64_t offset, uint8_t* buffer, std::size_t count,
                           const char* what) const;
    void PwriteFully(int64_t offset, const uint8_t* buffer, std::size_t count);
    void PatchReadAhead(int64_t offset, const uint8_t* buffer, std::size_t count);
    void RequireWritable() const;
    // Throws IoError, `doing` ("Cannot write traces ") first, unless traces first..first+count-1
    // lie in the file.
    void RequireTraces(int first, int count, const char* doing) const;
    // Keeps what a write is about to overwrite; the journal that keeps it (null: none).
    UndoJournal* KeepOriginals(int64_t offset, const uint8_t* buffer, std::size_t count);

    Interaction& ui_;
    int fd_ = -1;
    bool writable_ = false;
    bool existing_ = false;           // opened, not created: writes may not extend it
    UndoJournal* journal_ = nullptr;  // keeps what writes into existing bytes overwrite
    int64_t endOffset_ = 0;           // where the next AppendTrace goes
    std::vector<uint8_t> scratch_;    // one trace, for ReadSamples / WriteSamples
    std::vector<uint8_t> readAhead_;  // file bytes from readAheadOffset_ on
    int64_t readAheadOffset_ = 0;
    int64_t nextSequentialRead_ = -1;  // where a read that continues the last one starts
    std::vector<uint8_t> appended_;    // appended traces not yet written, from appendOffset_
    int64_t appendOffset_ = 0;
    // A new file's extended textual headers and trailer, taken from the file it is made from.
    std::vector<uint8_t> extendedText_;
    std::vector<uint8_t> trailer_;
};

// The layout of an open file of `size` bytes, read from its headers (a file shorter than 3600
// bytes reads as if zeros followed its end).
FileLayout ReadFileLayout(const FileHandle& file, int64_t size);
