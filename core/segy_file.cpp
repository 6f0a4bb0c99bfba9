#include "core/segy_file.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "core/file_change.h"
#include "core/file_handle.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/sample_codec.h"
#include "core/trace_copy.h"
#include "core/undo_journal.h"

int SampleSizeForFormat(int formatCode) { return SampleSizeForFormat(formatCode, 0); }

namespace {
std::string SystemError(int error) { return std::strerror(error); }

// Block size of read-ahead: large enough that system calls stop mattering, small
// enough to stay in the processor's cache between the copy in and the copy out.
constexpr std::size_t kIoBlock = 256 * 1024;
// Appends go out in larger blocks: the kernel's cost per write call dominates there.
constexpr std::size_t kAppendBlock = 1024 * 1024;
// Runs of traces shorter than this are appended through the block above rather than copied by
// the kernel, whose cost per call (and per partial page) outweighs a copy this small.
constexpr int64_t kSmallRunBytes = 1024 * 1024;

// Reads up to `count` bytes of another file at `offset`; fewer only at its end.
std::size_t PreadFrom(const CopyEnd& from, int64_t offset, uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(from.fd, buffer + done, count - done, offset + int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw IoError("Cannot read a trace of file \"" + from.name + "\". " +
                          std::strerror(errno));
        if (got == 0) break;
        done += std::size_t(got);
    }
    return done;
}

}  // namespace

SegyFile::SegyFile(const std::string& path, Interaction& ui) : fileName(path), ui_(ui) {}

SegyFile::~SegyFile() {
    try {
        Flush();
    } catch (const IoError& e) {
        ui_.message(MessageKind::Error, e.what());  // never lose a failed write silently
    }
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<SegyFile> SegyFile::Open(const std::string& path, Interaction& ui) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ui.message(MessageKind::Error, "file does not exist");
        return nullptr;
    }
    std::unique_ptr<SegyFile> file(new SegyFile(path, ui));
    // A file without any write permission bit is read-only to us even when we run as root.
    const bool markedReadOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // O_NONBLOCK: if the path was swapped for a named pipe since the test above, the open must
    // not wait for a writer; the type is tested again on what was opened.
    if (!markedReadOnly) {
        file->fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        file->writable_ = file->fd_ >= 0;
    }
    if (file->fd_ < 0) file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file->fd_ < 0) {
        ui.message(MessageKind::Error, OpenErrorText(path, errno));
        return nullptr;
    }
    if (::fstat(file->fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ui.message(MessageKind::Error, OpenErrorText(path, kNotRegularFile));
        return nullptr;
    }
    ::fcntl(file->fd_, F_SETFL, ::fcntl(file->fd_, F_GETFL) & ~O_NONBLOCK);
    file->existing_ = true;
    try {
        const int64_t size = file->FileSize();
        file->endOffset_ = size;
        const std::size_t headerBytes =
            static_cast<std::size_t>(std::min<int64_t>(size, kFileHeaderBytes));
        uint8_t headers[kFileHeaderBytes] = {};
        file->ReadAt(0, headers, headerBytes, "the file headers");
        std::memcpy(file->textHeader.data(), headers, kTextHeaderBytes);
        std::memcpy(file->binaryHeader.data(), headers + kTextHeaderBytes, kBinaryHeaderBytes);
        const int fd = file->fd_;
        file->layout = DetectLayout(headers, size, [fd](int64_t offset, uint8_t* buffer,
                                                        std::size_t count) {
            return ::pread(fd, buffer, count, offset) == ssize_t(count);
        });
    } catch (const IoError& e) {
        ui.message(MessageKind::Error, e.what());
        return nullptr;
    }
    file->sampleInterval = file->layout.sampleInterval;
    file->samplesPerTrace = file->layout.samplesPerTrace;
    file->formatCode = file->layout.formatCode;
    file->sampleSize = file->layout.sampleSize();
    if (file->sampleSize == 0) {
        ui.message(MessageKind::Error, "Unable to determine sampSize for file " + path);
        return nullptr;
    }
    // Read one way or the other, the traces would be other bytes: reading either could change
    // the file wrongly.
    if (!file->layout.ambiguity.empty()) {
        ui.message(MessageKind::Error, path + "\nUnknown file format\n" + file->layout.ambiguity);
        return nullptr;
    }
    if (file->layout.traceSize() > INT32_MAX) {
        ui.message(MessageKind::Error,
                   path + "\nA trace of this file would be " +
                       std::to_string(file->layout.traceSize()) +
                       " bytes long, longer than this program can handle.");
        return nullptr;
    }
    const int64_t traces = file->WholeTraceCount();
    if (traces > kMaxTraceCount) {
        ui.message(MessageKind::Error, TooManyTracesText(path, traces));
        return nullptr;
    }
    file->DeriveSizes();
    if (file->traceCount < 1) {
        ui.message(MessageKind::Error, "File contains no traces " + path);
        return nullptr;
    }
    return file;
}

std::unique_ptr<SegyFile> SegyFile::Create(const std::string& path, int samplesPerTrace,
                                           int formatCode, int sampleInterval, Interaction& ui,
                                           const SegyFile* like) {
    std::unique_ptr<SegyFile> file(new SegyFile(path, ui));
    if (like) {
        try {
            // Read before the output is created: `like` may not be read once it is written.
            auto& from = const_cast<SegyFile&>(*like);
            file->extendedText_ = from.ReadExtendedTextHeaders();
            file->trailer_ = from.ReadTrailer();
        } catch (const IoError& e) {
            ui.message(MessageKind::Error, e.what());
            return nullptr;
        }
        file->layout = like->layout;
        file->layout.notes.clear();
        file->layout.declaredTraceCount = 0;
    }
    file->fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd_ < 0) {
        ui.message(MessageKind::Error, CreateErrorText(path, SystemError(errno)));
        return nullptr;
    }
    file->writable_ = true;
    file->MakeDefaultTextHeader();
    file->binaryHeader.fill(0);
    if (like && file->layout.revisionMajor >= 2) {
        // The words that tell a reader of revision 2 how the file is laid out. (Older revisions
        // get none: their default headers stay as they have always been.)
        uint8_t* binary = file->binaryHeader.data();
        namespace bw = binary_word;
        binary[bw::kRevisionMajor] = uint8_t(file->layout.revisionMajor);
        binary[bw::kRevisionMinor] = uint8_t(file->layout.revisionMinor);
        WriteU32(kByteOrderMarkerValue, bw::kByteOrderMarker, binary, file->layout.byteOrder);
        WriteU64(uint64_t(file->layout.firstTraceOffset), bw::kFirstTraceOffset, binary,
                 file->layout.byteOrder);
        const uint32_t additional = uint32_t(file->layout.additionalTraceHeaders);
        if (file->layout.revisionMinor >= 1)
            WriteU16(additional, bw::kAdditionalTraceHeaders, binary, file->layout.byteOrder);
        else
            WriteU32(additional, bw::kAdditionalTraceHeaders, binary, file->layout.byteOrder);
    }
    file->SetFormat(samplesPerTrace, formatCode, sampleInterval);
    file->traceCount = 0;
    return file;
}

int64_t SegyFile::FileSize() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        throw IoError("Cannot read the size of file \"" + fileName + "\". " + SystemError(errno));
    return std::max<int64_t>(info.st_size, appended_.empty() ? 0 : endOffset_);
}

int64_t SegyFile::WholeTraceCount() const {
    FileLayout sized = layout;
    sized.samplesPerTrace = samplesPerTrace;
    sized.formatCode = formatCode;
    if (!existing_) {
        // A new file ends with its last trace until Finish writes the trailer.
        sized.trailerRecords = 0;
        sized.declaredTraceCount = 0;
    }
    if (sized.sampleSize() != sampleSize) {
        // SetFormat took 4 bytes for a code without a size.
        return std::max<int64_t>(
            (FileSize() - sized.firstTraceOffset) /
                (int64_t(samplesPerTrace) * sampleSize + sized.traceHeaderBytes()),
            0);
    }
    return LayoutTraceCount(sized, FileSize());
}

void SegyFile::DeriveSizes() {
    traceSize = int32_t(int64_t(samplesPerTrace) * sampleSize + layout.traceHeaderBytes());
    // Opening refuses larger files; this only keeps a file grown since then addressable.
    traceCount = int32_t(std::min<int64_t>(WholeTraceCount(), kMaxTraceCount));
}

int SegyFile::ClampTrace(int n) const {
    if (n > traceCount) n = traceCount;
    if (n < 1) n = 1;
    return n;
}

int64_t SegyFile::TraceOffset(int n) const {
    return layout.firstTraceOffset + int64_t(ClampTrace(n) - 1) * int64_t(traceSize);
}

std::size_t SegyFile::PreadFully(int64_t offset, uint8_t* buffer, std::size_t count,
                                 const char* what) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, buffer + done, count - done, offset + int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw IoError("Cannot read " + std::string(what) + " of file \"" + fileName + "\". " +
                          SystemError(errno));
        if (got == 0) break;  // end of file
        done += std::size_t(got);
    }
    return done;
}

void SegyFile::ReadAt(int64_t offset, uint8_t* buffer, std::size_t count, const char* what) {
    Flush();
    const int64_t end = offset + int64_t(count);
    const bool inReadAhead = !readAhead_.empty() && offset >= readAheadOffset_ &&
                             end <= readAheadOffset_ + int64_t(readAhead_.size());
    if (!inReadAhead && offset == nextSequentialRead_ && count < kIoBlock) {
        // A run of reads one after another: fetch the next block in one call.
        readAhead_.resize(kIoBlock);
        readAhead_.resize(PreadFully(offset, readAhead_.data(), kIoBlock, what));
        readAheadOffset_ = offset;
    }
    nextSequentialRead_ = end;
    if (!readAhead_.empty() && offset >= readAheadOffset_ &&
        end <= readAheadOffset_ + int64_t(readAhead_.size())) {
        std::memcpy(buffer, readAhead_.data() + (offset - readAheadOffset_), count);
        return;
    }
    if (PreadFully(offset, buffer, count, what) < count)
        throw IoError("Cannot read " + std::string(what) + " of file \"" + fileName +
                      "\". The file ends early; was it changed by another program?");
}

void SegyFile::RequireWritable() const {
    if (!writable_) throw IoError(ReadOnlyWriteText(fileName));
}

void SegyFile::PwriteFully(int64_t offset, const uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(fd_, buffer + done, count - done, offset + int64_t(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            PatchReadAhead(offset, buffer, done);
            throw IoError("Cannot write to file \"" + fileName + "\". " +
                              SystemError(put < 0 ? errno : ENOSPC),
                          int64_t(done));
        }
        done += std::size_t(put);
    }
    PatchReadAhead(offset, buffer, count);
}

void SegyFile::PatchReadAhead(int64_t offset, const uint8_t* buffer, std::size_t count) {
    const int64_t from = std::max(offset, readAheadOffset_);
    const int64_t to =
        std::min(offset + int64_t(count), readAheadOffset_ + int64_t(readAhead_.size()));
    if (from < to)
        std::memcpy(readAhead_.data() + (from - readAheadOffset_),
                    buffer + (from - offset),
                    std::size_t(to - from));
}

void SegyFile::RequireInPlace(int64_t offset, std::size_t count) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        throw IoError("Cannot read the size of file \"" + fileName + "\". " + SystemError(errno));
    if (offset + int64_t(count) <= int64_t(info.st_size)) return;
    const std::string where =
        offset < layout.firstTraceOffset
            ? std::string("its headers are")
            : "trace " + std::to_string((offset - layout.firstTraceOffset) / traceSize + 1) +
                  " is";
    throw IoError("Cannot write to file \"" + fileName +
                  "\". The file was shortened by another program: " + where +
                  " no longer in it. Nothing was written there.");
}

void SegyFile::WriteAt(int64_t offset, const uint8_t* buffer, std::size_t count) {
    RequireWritable();
    Flush();
    // A file opened to be changed is never extended: if another program cut it short, writing
    // past its new end would fill the gap with zeros and stale traces.
    if (existing_) RequireInPlace(offset, count);
    // The original bytes are safe on the disk before any of them is overwritten.
    UndoJournal* journal = existing_ ? KeepOriginals(offset, buffer, count) : nullptr;
    if (journal) journal->Writing();
    PwriteFully(offset, buffer, count);
    if (journal) journal->Written(fd_);
    endOffset_ = std::max(endOffset_, offset + int64_t(count));
}

bool SegyFile::KeepsUndo() const {
    return existing_ && (journal_ || FileChangeScope::JournalFor(fd_));
}

UndoJournal* SegyFile::KeepOriginals(int64_t offset, const uint8_t* buffer, std::size_t count) {
    UndoJournal* journal = journal_ ? journal_ : FileChangeScope::JournalFor(fd_);
    if (!journal || journal->Covers(offset, int64_t(count))) return journal;
    // A large write (a run of traces) keeps the bytes it changes, and only those.
    if (count >= (std::size_t(64) << 10)) {
        journal->KeepChanged(fd_, offset, buffer, count);
        return journal;
    }
    // A flush of the journal for every small write would cost a disk's turn each: bytes are
    // kept ahead of the writes, for a block of traces at a time.
    const int64_t first = layout.firstTraceOffset;
    const int64_t traces = traceCount;
    const int64_t end = offset + int64_t(count);
    if (traceSize <= 0 || offset < first || offset >= first + traces * traceSize) {
        journal->Keep(fd_, offset, count);  // the file's own headers, the trailer
        return journal;
    }
    const int64_t firstTrace = (offset - first) / traceSize;
    const int64_t lastTrace = std::min(traces - 1, (end - 1 - first) / traceSize);
    const int64_t headerBytes = layout.traceHeaderBytes();
    if (firstTrace == lastTrace && end <= first + firstTrace * traceSize + headerBytes) {
        // A trace header: the headers of its block of 4096 traces, and nothing of their samples.
        const int64_t block = 4096;
        const int64_t from = firstTrace / block * block;
        journal->KeepStrided(fd_, first + from * traceSize, traceSize, headerBytes,
                             std::min(block, traces - from));
    } else {
        // Samples: whole traces, a few megabytes of them at a time.
        const int64_t block = std::max<int64_t>(1, (int64_t(4) << 20) / traceSize);
        const int64_t from = firstTrace / block * block;
        const int64_t to = std::min(traces, (lastTrace / block + 1) * block);
        journal->Keep(fd_, {UndoJournal::Region{first + from * traceSize, (to - from) * traceSize}});
    }
    if (!journal->Covers(offset, int64_t(count))) journal->Keep(fd_, offset, count);
    return journal;
}

void SegyFile::Flush() {
    if (appended_.empty()) return;
    std::vector<uint8_t> pending;
    pending.swap(appended_);  // a failed write is reported once, not again on every later call
    PwriteFully(appendOffset_, pending.data(), pending.size());
    pending.clear();
    if (appended_.capacity() == 0) appended_.swap(pending);  // keep the block for reuse
}

void SegyFile::ReadTracesDirect(int first, int count, uint8_t* buffer) const {
    if (count <= 0) return;
    RequireTraces(first, count, "Cannot read traces ");
    const std::size_t bytes = std::size_t(count) * std::size_t(traceSize);
    if (PreadFully(TraceOffset(first), buffer, bytes, "traces") < bytes)
        throw IoError("Cannot read traces of file \"" + fileName +
                      "\". The file ends early; was it changed by another program?");
}

void SegyFile::ReadTrace(int n, uint8_t* buffer) {
    ReadAt(TraceOffset(n), buffer, std::size_t(traceSize), "a trace");
}

void SegyFile::WriteTrace(int n, const uint8_t* buffer) {
    WriteAt(TraceOffset(n), buffer, std::size_t(traceSize));
}

void SegyFile::AppendTrace(const uint8_t* buffer) {
    RequireWritable();
    if (appended_.empty()) appendOffset_ = endOffset_;
    appended_.insert(appended_.end(), buffer, buffer + traceSize);
    endOffset_ += traceSize;
    ++traceCount;
    if (appended_.size() >= kAppendBlock) Flush();
}

int64_t SegyFile::AppendTracesFrom(SegyFile& from, int first, int last,
                                   const std::function<bool(int64_t)>& afterChunk) {
    RequireWritable();
    if (from.traceSize != traceSize)
        throw IoError("Cannot copy traces of file \"" + from.fileName + "\" into file \"" +
                      fileName + "\": their traces differ in size.");
    first = from.ClampTrace(first);
    last = from.ClampTrace(last);
    if (last < first) return 0;
    from.Flush();  // the kernel copies what is on disk
    return AppendTraceBytes(
        {from.fd_, from.fileName}, from.TraceOffset(first), int64_t(last) - first + 1, afterChunk);
}

int64_t SegyFile::AppendTraceBytes(CopyEnd from, int64_t offset, int64_t traces,
                                   const std::function<bool(int64_t)>& afterChunk) {
    RequireWritable();
    const int64_t runBytes = traces * traceSize;
    if (traces > 0 && runBytes < std::min(kSmallRunBytes, CopyChunkBytes())) {
        // A short run costs the kernel more to copy than the append block does: the block keeps
        // many of them to one write.
        scratch_.resize(std::size_t(runBytes));
        if (PreadFrom(from, offset, scratch_.data(), scratch_.size()) < scratch_.size())
            throw IoError("Cannot read a trace of file \"" + from.name +
                          "\". The file ends early; was it changed by another program?");
        for (int64_t i = 0; i < traces; ++i) AppendTrace(scratch_.data() + i * traceSize);
        if (afterChunk) afterChunk(traces);
        return traces;
    }
    Flush();  // traces appended before go first
    const int64_t chunkTraces = std::max<int64_t>(1, CopyChunkBytes() / traceSize);
    CopyRun run;  // its first chunks find the faster way for the rest
    int64_t appended = 0;
    while (appended < traces) {
        const int64_t chunk = std::min<int64_t>(chunkTraces, traces - appended);
        const int64_t bytes = chunk * traceSize;
        const int64_t at = endOffset_;
        const int64_t copied =
            run.Copy(from, offset + appended * traceSize, {fd_, fileName}, at, bytes);
        // What was read ahead at this file's old end no longer tells what is there.
        if (!readAhead_.empty() && readAheadOffset_ + int64_t(readAhead_.size()) > at) {
            readAhead_.clear();
            nextSequentialRead_ = -1;
        }
        if (copied < bytes)
            throw IoError("Cannot read a trace of file \"" + from.name +
                          "\". The file ends early; was it changed by another program?");
        endOffset_ += bytes;
        traceCount += int32_t(chunk);
        appended += chunk;
        if (afterChunk && !afterChunk(appended)) break;
    }
    return appended;
}

void SegyFile::AppendTracePieces(const iovec* pieces, std::size_t count, int64_t traces) {
    RequireWritable();
    Flush();  // traces appended before go first
    // Calls of a few hundred kilobytes each: measured several times faster than calls of a few
    // megabytes, which the kernel takes at a fraction of the speed of a copy.
    constexpr std::size_t kCallBytes = std::size_t(512) << 10;
    const int64_t start = endOffset_;
    int64_t at = start;
    std::vector<iovec> call;
    std::size_t piece = 0, within = 0;  // where the next call starts in the pieces
    while (piece < count) {
        call.clear();
        std::size_t bytes = 0;
        for (std::size_t i = piece, skip = within;
             i < count && bytes < kCallBytes && call.size() < std::size_t(IOV_MAX); ++i, skip = 0) {
            const std::size_t take = std::min(pieces[i].iov_len - skip, kCallBytes - bytes);
            if (take == 0) continue;
            call.push_back({static_cast<uint8_t*>(pieces[i].iov_base) + skip, take});
            bytes += take;
        }
        if (bytes == 0) break;
        const ssize_t put = ::pwritev(fd_, call.data(), int(call.size()), at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            throw IoError("Cannot write to file \"" + fileName + "\". " +
                              SystemError(put < 0 ? errno : ENOSPC),
                          at - start);
        at += put;
        for (std::size_t done = std::size_t(put); done > 0 || (piece < count &&
                                                               within == pieces[piece].iov_len);) {
            if (within == pieces[piece].iov_len) {  // past a piece written whole
                ++piece;
                within = 0;
                continue;
            }
            const std::size_t step = std::min(done, pieces[piece].iov_len - within);
            within += step;
            done -= step;
        }
    }
    // What was read ahead at this file's old end no longer tells what is there.
    if (!readAhead_.empty() && readAheadOffset_ + int64_t(readAhead_.size()) > start) {
        readAhead_.clear();
        nextSequentialRead_ = -1;
    }
    endOffset_ = at;
    traceCount += int32_t(traces);
}

void SegyFile::RequireTraces(int first, int count, const char* doing) const {
    if (first < 1 || int64_t(first) + count - 1 > traceCount)
        throw IoError(std::string(doing) + std::to_string(first) + " to " +
                      std::to_string(int64_t(first) + count - 1) + " of file \"" + fileName +
                      "\": the file holds " + std::to_string(traceCount) + " traces.");
}

void SegyFile::WriteTraces(int first, int count, const uint8_t* buffer) {
    if (count < 1) return;
    RequireTraces(first, count, "Cannot write traces ");
    WriteAt(TraceOffset(first), buffer, std::size_t(count) * std::size_t(traceSize));
}

void SegyFile::ReadTraceHeader(int n, uint8_t* buffer) {
    ReadAt(TraceOffset(n), buffer, kTraceHeaderBytes, "a trace header");
}

void SegyFile::WriteTraceHeader(int n, const uint8_t* buffer) {
    WriteAt(TraceOffset(n), buffer, kTraceHeaderBytes);
}

void SegyFile::WriteTraceHeaders(int first, int count, const uint8_t* traces) {
    if (count < 1) return;
    RequireTraces(first, count, "Cannot write the headers of traces ");
    // Measured: below about 2 KiB a trace, writing the samples again costs less than a call
    // for each header. The undo journal then keeps the changed bytes alone.
    constexpr int kWholeRunTraceBytes = 2048;
    if (traceSize <= kWholeRunTraceBytes) {
        WriteAt(TraceOffset(first), traces, std::size_t(count) * std::size_t(traceSize));
        return;
    }
    RequireWritable();
    Flush();
    const int64_t offset = TraceOffset(first);
    if (existing_) RequireInPlace(offset, std::size_t(count - 1) * traceSize + kTraceHeaderBytes);
    for (int k = 0; k < count; ++k) {
        const uint8_t* header = traces + std::size_t(k) * std::size_t(traceSize);
        const int64_t at = offset + int64_t(k) * traceSize;
        UndoJournal* journal = existing_ ? KeepOriginals(at, header, kTraceHeaderBytes) : nullptr;
        if (journal) journal->Writing();
        PwriteFully(at, header, kTraceHeaderBytes);
        if (journal) journal->Written(fd_);
    }
}

void SegyFile::ReadSamples(int n, int first, int last, float* values) {
    scratch_.resize(std::size_t(traceSize));
    ReadTrace(n, scratch_.data());
    // The samples within the trace decoded together; numbers beyond its ends read as the
    // sample at that end, one at a time.
    const int from = std::max(first, 1), to = std::min(last, samplesPerTrace);
    if (from <= to)
        DecodeSamples(sampleCoding(),
                      scratch_.data() + sampleOffset() + std::size_t(from - 1) * std::size_t(sampleSize),
                      to - from + 1, values + (from - 1));
    for (int k = first; k <= last; ++k) {
        if (k >= from && k <= to) continue;  // decoded above
        float value = static_cast<float>(GetSample(scratch_.data(), k).value);
        if (std::isinf(value)) value = value > 0 ? 3.4e38f : 1.4e-45f;
        values[k - 1] = value;
    }
}

int SegyFile::WriteSamples(int n, int first, int last, const float* values) {
    scratch_.resize(std::size_t(traceSize));
    ReadTrace(n, scratch_.data());
    int held = 0;
    for (int k = std::max(first, 1); k <= std::min(last, samplesPerTrace); ++k)
        held += SetSample(scratch_.data(), SampleValue{k, values[k - 1]});
    WriteTrace(n, scratch_.data());
    return held;
}

namespace {
int ClampSample(int k, int samplesPerTrace) {
    if (k > samplesPerTrace) k = samplesPerTrace;
    if (k < 1) k = 1;
    return k;
}
}  // namespace

SampleValue SegyFile::GetSample(const uint8_t* trace, int k) const {
    k = ClampSample(k, samplesPerTrace);
    if (samplesPerTrace < 1) return SampleValue{k, 0.0};  // the trace is a header alone
    return SampleValue{k, DecodeSampleValue(sampleCoding(), trace + sampleOffset(), k - 1)};
}

bool SegyFile::SetSample(uint8_t* trace, const SampleValue& sample) const {
    if (samplesPerTrace < 1) return false;
    const int k = ClampSample(sample.number, samplesPerTrace);
    // Integer formats truncate toward zero and hold a value beyond their range at its limit.
    return EncodeSampleValue(sampleCoding(), sample.value,
                             trace + sampleOffset() + std::size_t(k - 1) * std::size_t(sampleSize));
}

std::pair<int, uint32_t> SegyFile::GetRawSample(const uint8_t* trace, int k) const {
    k = ClampSample(k, samplesPerTrace);
    if (samplesPerTrace < 1) return {k, 0};
    const std::size_t offset = sampleOffset() + std::size_t(k - 1) * std::size_t(sampleSize);
    uint32_t raw = 0;
    std::memcpy(&raw, trace + offset, std::size_t(std::min(sampleSize, 4)));
    return {k, raw};
}

void SegyFile::SetRawSample(uint8_t* trace, int k, uint32_t raw) const {
    const std::size_t offset = sampleOffset() + std::size_t(k - 1) * std::size_t(sampleSize);
    std::memcpy(trace + offset, &raw, std::size_t(std::min(sampleSize, 4)));
}

void SegyFile::GetTextHeader(uint8_t* destination) const {
    std::memcpy(destination, textHeader.data(), kTextHeaderBytes);
}

void SegyFile::SetTextHeader(const uint8_t* source) {
    std::memcpy(textHeader.data(), source, kTextHeaderBytes);
}

void SegyFile::SetBinaryHeader(const uint8_t* source) {
    std::memcpy(binaryHeader.data(), source, kBinaryHeaderBytes);
}

void SegyFile::WriteTextHeader() { WriteAt(0, textHeader.data(), kTextHeaderBytes); }

void SegyFile::WriteBinaryHeader() {
    if (!existing_) {
        // A new file's header says how the file is laid out as it is written, whatever a header
        // copied from another file holds there (a count of extended textual headers or an offset
        // of the first trace that the other file's layout set aside): the extended textual
        // headers that follow the binary header, from revision 1 on, and where the first trace
        // is, in revision 2.
        const int blocks = int(extendedText_.size() / kTextHeaderBytes);
        if (layout.revisionMajor >= 1)
            WriteU16(uint32_t(blocks), binary_word::kExtendedTextHeaders, binaryHeader.data(),
                     layout.byteOrder);
        if (layout.revisionMajor >= 2)
            WriteU64(uint64_t(layout.firstTraceOffset), binary_word::kFirstTraceOffset,
                     binaryHeader.data(), layout.byteOrder);
        WriteAt(kTextHeaderBytes, binaryHeader.data(), kBinaryHeaderBytes);
        if (!extendedText_.empty())
            WriteAt(kFileHeaderBytes, extendedText_.data(), extendedText_.size());
        return;
    }
    WriteAt(kTextHeaderBytes, binaryHeader.data(), kBinaryHeaderBytes);
}

std::vector<uint8_t> SegyFile::ReadExtendedTextHeaders() {
    std::vector<uint8_t> bytes(std::size_t(layout.firstTraceOffset - kFileHeaderBytes));
    if (!bytes.empty()) ReadAt(kFileHeaderBytes, bytes.data(), bytes.size(), "the extended textual headers");
    return bytes;
}

std::vector<uint8_t> SegyFile::ReadTrailer() {
    std::vector<uint8_t> bytes(std::size_t(layout.trailerRecords) * kTextHeaderBytes);
    if (!bytes.empty())
        ReadAt(layout.firstTraceOffset + int64_t(traceCount) * traceSize, bytes.data(),
               bytes.size(), "the trailer");
    return bytes;
}

void SegyFile::Finish() {
    Flush();
    if (existing_) return;
    if (layout.revisionMajor >= 2) {
        WriteU64(uint64_t(traceCount), binary_word::kTraceCount, binaryHeader.data(),
                 layout.byteOrder);
        WriteU32(uint32_t(trailer_.size() / kTextHeaderBytes), binary_word::kTrailerRecords,
                 binaryHeader.data(), layout.byteOrder);
        WriteAt(kTextHeaderBytes, binaryHeader.data(), kBinaryHeaderBytes);
    }
    if (!trailer_.empty()) {
        const int64_t end = layout.firstTraceOffset + int64_t(traceCount) * traceSize;
        WriteAt(end, trailer_.data(), trailer_.size());
        trailer_.clear();  // written once, however often Finish is called
    }
}

void SegyFile::SetFormat(int newSamplesPerTrace, int newFormatCode, int newSampleInterval) {
    const ByteOrder order = layout.byteOrder;
    namespace bw = binary_word;
    WriteU16(uint32_t(newSamplesPerTrace), bw::kSamplesPerTrace, binaryHeader.data(), order);
    WriteU16(uint32_t(newFormatCode), bw::kFormatCode, binaryHeader.data(), order);
    WriteU16(uint32_t(newSampleInterval), bw::kSampleInterval, binaryHeader.data(), order);
    if (layout.revisionMajor >= 2) {
        // Revision 2 gives long traces in a 32-bit word; a 0 there lets the 16-bit word count.
        WriteU32(newSamplesPerTrace > 65535 ? uint32_t(newSamplesPerTrace) : 0,
                 bw::kExtendedSamples, binaryHeader.data(), order);
        WriteU64(0, bw::kExtendedInterval, binaryHeader.data(), order);
    }
    samplesPerTrace = newSamplesPerTrace;
    formatCode = newFormatCode;
    sampleInterval = newSampleInterval;
    layout.samplesPerTrace = newSamplesPerTrace;
    layout.formatCode = newFormatCode;
    layout.sampleInterval = newSampleInterval;
    layout.exactSampleInterval = newSampleInterval;
    sampleSize = SampleSizeForFormat(formatCode, layout.revisionMajor);
    if (sampleSize == 0) {
        ui_.message(MessageKind::Error, "Unable to determine sampSize \n value 4 assumed");
        sampleSize = 4;
    }
    DeriveSizes();
}

void SegyFile::MakeDefaultTextHeader() {
    textHeader.fill(0x40);
    for (int line = 1; line <= 40; ++line) {
        uint8_t* start = textHeader.data() + (line - 1) * 80;
        start[0] = 0xC3;
        start[1] = uint8_t(0xF0 + line / 10);
        start[2] = uint8_t(0xF0 + line % 10);
    }
}

FileLayout ReadFileLayout(const FileHandle& file, int64_t size) {
    uint8_t headers[kFileHeaderBytes] = {};
    file.readAt(0, headers, std::size_t(std::min<int64_t>(size, kFileHeaderBytes)));
    return DetectLayout(headers, size, [&file](int64_t offset, uint8_t* buffer, std::size_t n) {
        return file.readAt(offset, buffer, n);
    });
}
