#include "tools/headers/validation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_replacement.h"
#include "core/interaction.h"
#include "core/io_error.h"
#include "core/layout_evidence.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/trace_copy.h"
#include "core/undo_journal.h"

namespace {

// The tests shared by both reports, from the "Trace size" line on, for the three words in `p`
// and the rest of the file's layout (where its traces start, additional trace headers, trailer).
void TraceSizeLines(int64_t fileSize, const SegyParameters& p, FileLayout layout,
                    std::vector<std::string>& lines) {
    layout.samplesPerTrace = p.samplesPerTrace;
    layout.formatCode = p.formatCode;
    layout.declaredTraceCount = 0;
    lines.push_back("Trace size:  " + std::to_string(layout.traceSize()));
    if (LayoutLeftoverBytes(layout, fileSize) != 0)
        lines.push_back("Error: incorrect number of samples");
    // Such a file is sized and copied like any other, but every tool that reads its samples
    // refuses it (CheckSamplesCanBeDecoded): said here, without failing the file.
    if (p.formatCode == 4)
        lines.push_back("Warning: the samples are in format 4 (fixed point with gain), which this "
                        "program cannot decode; the tools that read or change samples refuse "
                        "this file");
}

// How a file other than a plain big-endian revision 0/1 file was read: its layout and how each
// part of it was concluded.
void LayoutLines(const FileLayout& layout, std::vector<std::string>& lines) {
    if (layout.isStandard() && layout.notes.empty()) return;
    lines.push_back("Layout:  " + LayoutSummary(layout));
    for (const std::string& note : layout.notes) lines.push_back(note);
}

// The words of the binary header as the layout reads them.
SegyParameters ParametersOf(const FileLayout& layout) {
    SegyParameters p;
    p.sampleInterval = layout.sampleInterval;
    p.samplesPerTrace = layout.samplesPerTrace;
    p.formatCode = layout.formatCode;
    return p;
}

bool IntervalUsual(int interval) { return interval >= 1 && interval <= 10000; }

// A file that cannot be opened (gone, unreadable, a pipe or a folder) still gets a report that
// says why, so that clicking it never shows an empty report.
std::vector<std::string> CannotOpenLines(const std::string& path, int error) {
    return {"File name:  " + path, "Error: " + OpenErrorText(path, error)};
}

}  // namespace

FileReport ReportOnFile(const std::string& path) {
    FileReport report;
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) {
        report.lines = CannotOpenLines(path, file.error());
        return report;
    }
    const int64_t size = file.size();
    if (size < 0) return report;
    report.lines.push_back("File name:  " + path);
    report.lines.push_back("File size:  " + std::to_string(size));
    if (size < kFileHeaderBytes) {
        report.lines.push_back("Error: file is smaller than 3600 bytes");
        return report;
    }
    const FileLayout layout = ReadFileLayout(file, size);
    LayoutLines(layout, report.lines);
    if (!layout.ambiguity.empty()) report.lines.push_back("Error: " + layout.ambiguity);
    const SegyParameters p = ParametersOf(layout);
    if (!IntervalUsual(p.sampleInterval))
        report.lines.push_back("Error: incorrect sample interval");
    report.parameters = p;
    const std::string reason = LayoutFailureReason(file, size, layout);
    if (layout.sampleSize() == 0) {
        report.lines.push_back("Error: undefined sample code");
        if (!reason.empty()) report.lines.push_back("Note: " + reason);
        return report;
    }
    TraceSizeLines(size, p, layout, report.lines);
    if (!reason.empty()) report.lines.push_back("Note: " + reason);
    const LayoutReader read = [&file](int64_t offset, uint8_t* buffer, std::size_t count) {
        return file.readAt(offset, buffer, count);
    };
    if (layout.ambiguity.empty() && LayoutLeftoverBytes(layout, size) == 0) {
        const std::string problem = TraceHeaderProblem(layout, read, size);
        if (!problem.empty()) report.lines.push_back("Error: " + problem);
    }
    const std::string interval = TraceIntervalNote(layout, read, size);
    if (!interval.empty()) report.lines.push_back("Note: " + interval);
    return report;
}

std::vector<std::string> ReportWithParameters(const std::string& path, const SegyParameters& p) {
    std::vector<std::string> lines;
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) return CannotOpenLines(path, file.error());
    const int64_t size = file.size();
    if (size < 0) return lines;
    lines.push_back("File name:  " + path);
    lines.push_back("File size:  " + std::to_string(size));
    if (size < kFileHeaderBytes) {
        lines.push_back("Error: file is smaller than 3600 bytes");
        return lines;
    }
    const FileLayout layout = ReadFileLayout(file, size);
    if (!IntervalUsual(p.sampleInterval)) lines.push_back("Error: incorrect sample interval");
    if (SampleSizeForFormat(p.formatCode, layout.revisionMajor) == 0) {
        lines.push_back("Error: undefined sample code");
        return lines;
    }
    TraceSizeLines(size, p, layout, lines);
    return lines;
}

bool SaveParameters(const std::string& path, const SegyParameters& p, Interaction& ui) {
    FileHandle file(path, O_RDWR);
    if (!file.isOpen()) {
        ui.message(MessageKind::Error, OpenErrorText(path, file.error()));
        return false;
    }
    // Root may open a file marked read-only for writing; the mark still holds for us.
    if (!MayChangeFile(path)) {
        ui.message(MessageKind::Error, ReadOnlyWriteText(path));
        return false;
    }
    const auto change = FileChangeScope::Begin(path, file, FileChangeKind::HeadersInPlace, ui);
    if (!change) return false;
    uint8_t binary[kBinaryHeaderBytes];
    // Writing a binary header into a file too short to hold one would make up a file.
    if (file.size() < kFileHeaderBytes || !file.readAt(kTextHeaderBytes, binary, sizeof binary)) {
        ui.message(MessageKind::Error,
                   path + "\nThe file is smaller than 3600 bytes; nothing was written.");
        return false;
    }
    // In the file's own byte order; in a revision 2 file the extended words would override the
    // 16-bit ones, so they give way (or take a count too large for 16 bits).
    const FileLayout layout = ReadFileLayout(file, file.size());
    const ByteOrder order = layout.byteOrder;
    namespace bw = binary_word;
    WriteU16(uint32_t(p.sampleInterval), bw::kSampleInterval, binary, order);
    WriteU16(uint32_t(p.formatCode), bw::kFormatCode, binary, order);
    WriteU16(uint32_t(p.samplesPerTrace), bw::kSamplesPerTrace, binary, order);
    if (layout.revisionMajor >= 2) {
        WriteU32(0, bw::kExtendedSamples, binary, order);
        WriteU64(0, bw::kExtendedInterval, binary, order);
    }
    UndoJournal* journal = nullptr;
    try {
        journal = FileChangeScope::JournalFor(file.fd());
        if (journal) journal->Keep(file.fd(), kTextHeaderBytes, sizeof binary);
    } catch (const IoError& e) {
        ui.message(MessageKind::Error, e.what());
        return false;
    }
    if (journal) journal->Writing();
    if (::pwrite(file.fd(), binary, sizeof binary, kTextHeaderBytes) != ssize_t(sizeof binary)) {
        ui.message(MessageKind::Error,
                   "Cannot write to file \"" + path + "\". " + std::strerror(errno));
        return false;
    }
    if (journal) journal->Written(file.fd());
    change->Complete();
    return true;
}

ToolFields ValidationFields(ValidationRepairs& r) {
    std::string codes;
    const std::vector<int> storable = StorableFormatCodes();
    for (std::size_t i = 0; i < storable.size(); ++i)
        codes += (i == 0 ? "" : i + 1 == storable.size() ? " or " : ", ") +
                 std::to_string(storable[i]);
    return {
        SwitchField("fix-length", r.fixLength, "Fix variable trace length", "")
            .helpSays("Fix variable trace length: rewrite each file with every trace of the "
                      "length its binary header gives")
            .note("the Repair menu"),
        WholeField("fix-format", r.fixFormat, 0, storable.back(), "Set format code", "")
            .helpSays("store this format code (" + codes + ") in each binary header; 0: do not")
            .note("the Repair menu, with the code of the Format code field"),
    };
}

std::string StorableFormatProblem(int code) {
    const std::vector<int> storable = StorableFormatCodes();
    return std::find(storable.begin(), storable.end(), code) == storable.end()
               ? std::to_string(code) + " is not a sample format code"
               : std::string();
}

int SetFormatCode(const std::vector<std::string>& paths, int formatCode, Interaction& ui) {
    int changed = 0;
    for (const std::string& path : paths) {
        if (!FileExists(path)) continue;
        auto file = SegyFile::Open(path, ui);
        if (!file) continue;
        // In a revision 2 file some codes stand for samples of another size than in older files
        // (6: 8-byte IEEE floats): such a code would make a sound file unreadable.
        const int revision = file->layout.revisionMajor;
        const int newSize = SampleSizeForFormat(formatCode, revision);
        if (revision >= 2 && newSize != file->sampleSize && IsSegyFile(path)) {
            ui.message(MessageKind::Error,
                       "Format code " + std::to_string(formatCode) + " would make " + path +
                           " invalid: in a revision 2 file it stands for samples of " +
                           std::to_string(newSize) + " bytes, and the file's samples are " +
                           std::to_string(file->sampleSize) + " bytes" +
                           (formatCode == 6 && file->sampleSize == 4
                                ? " (the 4-byte IEEE float of revision 2 is code 5)"
                                : std::string()) +
                           ". Nothing was written.");
            continue;
        }
        const auto change = FileChangeScope::Begin(*file, FileChangeKind::HeadersInPlace, ui);
        if (!change) continue;
        auto binary = file->binaryHeader;
        WriteU16(uint32_t(formatCode), binary_word::kFormatCode, binary.data(), file->byteOrder());
        file->SetBinaryHeader(binary.data());
        try {
            file->WriteBinaryHeader();
            change->Complete();
            ++changed;
        } catch (const IoError& e) {
            ui.message(MessageKind::Error, e.what());
        }
        ui.pump();
    }
    return changed;
}

namespace {

// Reads a file front to back in large blocks; the repair walks traces whose lengths vary, so it
// cannot use SegyFile's trace numbering.
class BlockReader {
public:
    BlockReader(int fd, int64_t size, std::size_t blockBytes = std::size_t(1) << 20)
        : fd_(fd), size_(size), block_(blockBytes) {}

    // Copies up to `count` bytes from `offset` (clipped at the end of the file). Returns the
    // number copied; throws IoError on a read error.
    std::size_t read(int64_t offset, uint8_t* destination, std::size_t count,
                     const std::string& path) {
        std::size_t copied = 0;
        while (copied < count && offset + int64_t(copied) < size_) {
            const int64_t at = offset + int64_t(copied);
            if (at < blockOffset_ || at >= blockOffset_ + int64_t(blockLength_)) fill(at, path);
            const std::size_t available = blockLength_ - std::size_t(at - blockOffset_);
            const std::size_t take = std::min(available, count - copied);
            std::memcpy(destination + copied, block_.data() + (at - blockOffset_), take);
            copied += take;
        }
        return copied;
    }

    // Whether bytes offset..offset+count (clipped at the end of the file) lie in the block.
    bool holds(int64_t offset, std::size_t count) const {
        const int64_t end = std::min(offset + int64_t(count), size_);
        return offset >= blockOffset_ && end <= blockOffset_ + int64_t(blockLength_);
    }
    // Where bytes offset..offset+count (clipped at the end of the file, and no more than the
    // block holds) lie in the block, which is read afresh from `offset` when they are not all
    // in it: pointers into the block from before are then void. The bytes may be changed there.
    uint8_t* hold(int64_t offset, std::size_t count, const std::string& path) {
        if (!holds(offset, count)) fill(offset, path);
        return block_.data() + (offset - blockOffset_);
    }

private:
    void fill(int64_t offset, const std::string& path) {
        ssize_t got;
        do {
            got = ::pread(fd_, block_.data(), block_.size(), offset);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            throw IoError("Cannot read file \"" + path + "\". " +
                          (got < 0 ? std::strerror(errno) : "The file ends early."));
        blockOffset_ = offset;
        blockLength_ = std::size_t(got);
    }

    int fd_;
    int64_t size_;
    std::vector<uint8_t> block_;
    int64_t blockOffset_ = 0;
    std::size_t blockLength_ = 0;
};

enum class RepairResult { Repaired, NothingToRepair, Failed, StopRun };

// The repair's output, gathered: pieces of the reader's block (whole traces, the first bytes of
// longer ones, what a short one holds) and of a block of zeros (the padding of short traces),
// appended to the new file in one call for many traces. Neighbouring pieces join into one.
class GatheredTraces {
public:
    GatheredTraces(SegyFile& output, std::size_t traceBytes)
        : output_(output), zeros_(traceBytes, 0) {}

    void add(const uint8_t* bytes, std::size_t count) {
        if (count == 0) return;
        if (!pieces_.empty()) {
            iovec& last = pieces_.back();
            if (static_cast<const uint8_t*>(last.iov_base) + last.iov_len == bytes) {
                last.iov_len += count;
                return;
            }
        }
        pieces_.push_back({const_cast<uint8_t*>(bytes), count});
    }
    void addZeros(std::size_t count) { add(zeros_.data(), count); }
    // One more trace of the output's length is complete in the pieces.
    void endTrace() {
        ++traces_;
        if (pieces_.size() >= kMaxPieces) flush();
    }
    // Writes the gathered traces; the pieces may point anywhere again after it.
    void flush() {
        if (traces_ == 0) return;
        output_.AppendTracePieces(pieces_.data(), pieces_.size(), traces_);
        pieces_.clear();
        traces_ = 0;
    }

private:
    static constexpr std::size_t kMaxPieces = 4096;
    SegyFile& output_;
    std::vector<uint8_t> zeros_;
    std::vector<iovec> pieces_;
    int64_t traces_ = 0;
};


RepairResult RepairOneFile(const std::string& path, Interaction& ui) {
    FileHandle input(path, O_RDONLY);
    if (!input.isOpen()) {
        ui.message(MessageKind::Error, OpenErrorText(path, input.error()));
        return RepairResult::StopRun;
    }
    // Held from the first read to the rename: the new version is made from what was read.
    const auto change = FileChangeScope::Begin(path, input, FileChangeKind::Replacement, ui);
    if (!change) return RepairResult::Failed;
    const auto refuse = [&](const std::string& reason) {
        ui.message(MessageKind::Error,
                   "Cannot fix variable trace length of " + path + ":\n" + reason +
                       "\nThe file was not changed.");
        return RepairResult::Failed;
    };
    const int64_t size = input.size();
    uint8_t headers[kFileHeaderBytes] = {};
    if (size < kFileHeaderBytes || !input.readAt(0, headers, sizeof headers))
        return refuse("the file is smaller than 3600 bytes.");
    const uint8_t* binary = headers + kTextHeaderBytes;
    // Byte order, revision and the rest as the file's headers give them.
    FileLayout layout = ReadFileLayout(input, size);
    const ByteOrder order = layout.byteOrder;
    const int samplesPerTrace = layout.samplesPerTrace;
    const int formatCode = layout.formatCode;
    const int sampleInterval = layout.sampleInterval;
    const int sampleSize = DecodedSampleSize(formatCode, layout.revisionMajor);
    const int64_t headerBytes = layout.traceHeaderBytes();
    // A trailer after the last trace of a revision 2 file is kept, not taken for traces.
    const int64_t tracesEnd = size - int64_t(layout.trailerRecords) * kTextHeaderBytes;
    if (sampleSize == 0) {
        // Without a sample size no trace can be measured; the files after this one are not
        // touched either, so the user can sort the list out first.
        ui.message(MessageKind::Error,
                   "Cannot fix variable trace length of " + path + ":\nformat code " +
                       std::to_string(formatCode) +
                       " has no sample size this repair knows.\nThis file and the files after "
                       "it were not changed.");
        return RepairResult::StopRun;
    }

    FileReplacement replacement(path, input.fd());
    switch (replacement.start()) {
        case FileReplacement::Start::Ready: break;
        case FileReplacement::Start::ReadOnly:
            ui.message(MessageKind::Error, ReadOnlyWriteText(path));
            return RepairResult::Failed;
        case FileReplacement::Start::NoTemporary:
            ui.message(MessageKind::Error, TempFileErrorText(path));
            return RepairResult::Failed;
    }
    const std::string& temp = replacement.temporaryPath();

    int64_t tracesWritten = 0, tracesChanged = 0;
    try {
        // Blocks of a few megabytes, and at least two of the longest trace there can be.
        const std::size_t longestTrace =
            std::size_t(layout.traceHeaderBytes()) + std::size_t(65535) * std::size_t(sampleSize);
        BlockReader reader(input.fd(), size, std::max(std::size_t(8) << 20, 2 * longestTrace));
        // Where the layout puts the first trace: after the extended textual headers the file
        // announces and that read as text (in a revision 0 file too), or those that end with
        // the ((SEG: EndText)) record; a count over blocks of trace data is not followed.
        int64_t position = layout.firstTraceOffset;
        if (position + kTraceHeaderBytes > tracesEnd && size > kFileHeaderBytes)
            return refuse("bytes 3505-3506 give " +
                          std::to_string((position - kFileHeaderBytes) / kTextHeaderBytes) +
                          " extended textual headers, which would leave no trace of the file.");

        SilentInteraction quiet;  // the output's own messages would only repeat ours
        auto output = SegyFile::Create(temp, samplesPerTrace, formatCode, sampleInterval, quiet);
        if (!output) return refuse("the temporary file " + temp + " could not be created.");
        // The new file keeps the old one's layout, extended textual headers and trailer.
        std::vector<uint8_t> extended(std::size_t(position - kFileHeaderBytes));
        reader.read(kFileHeaderBytes, extended.data(), extended.size(), path);
        std::vector<uint8_t> trailer(std::size_t(size - tracesEnd));
        reader.read(tracesEnd, trailer.data(), trailer.size(), path);
        layout.firstTraceOffset = position;
        layout.trailerRecords = 0;
        layout.declaredTraceCount = 0;
        layout.notes.clear();
        output->layout = layout;
        output->SetFormat(samplesPerTrace, formatCode, sampleInterval);
        output->SetExtendedTextHeaders(std::move(extended));
        output->SetTrailer(std::move(trailer));
        output->SetTextHeader(headers);
        output->WriteTextHeader();
        // Without extended headers to keep, bytes 3505-3506 announce none (in a revision 0
        // file they often hold junk); with them, writing the header counts them.
        uint8_t newBinary[kBinaryHeaderBytes];
        std::memcpy(newBinary, binary, kBinaryHeaderBytes);
        if (position == kFileHeaderBytes)
            WriteU16(0, binary_word::kExtendedTextHeaders, newBinary, order);
        output->SetBinaryHeader(newBinary);
        output->WriteBinaryHeader();

        ui.setProgressRange(0, 100);
        ui.setStatus("Processing file: " + path);
        int shownPercent = -1;
        const auto showProgress = [&](int64_t at) {
            const int percent = int(RoundHalfAway(double(at) / double(size) * 100.0));
            if (percent == shownPercent) return;
            shownPercent = percent;
            ui.setProgress(percent);
            ui.pump();
        };
        // The output is made of byte ranges of the input, as they lie in the reader's block: a
        // trace of the output's length whole, a longer one up to the output's length, a shorter
        // one (or one cut short by the end of the file) followed by zero bytes. A trace whose
        // length changes gets its new length in its header, written into the block. Traces
        // that follow one another in the input join into one range, and the ranges of many
        // traces are written in one call.
        const int64_t outputTraceSize = output->traceSize;
        GatheredTraces gathered(*output, std::size_t(outputTraceSize));
        std::vector<uint8_t> shortTrace;  // a trace too short to hold its new length
        // The bytes of the input at `offset` in the block; what was gathered from the block
        // goes out first if the block must be read afresh.
        const auto hold = [&](int64_t offset, int64_t count) {
            if (!reader.holds(offset, std::size_t(count))) gathered.flush();
            return reader.hold(offset, std::size_t(count), path);
        };
        while (position < tracesEnd) {
            showProgress(position);
            if (ui.stopRequested()) return refuse("the run was stopped.");
            if (tracesWritten == kMaxTraceCount)
                return refuse("the file holds more traces than this program can address.");
            uint8_t header[kTraceHeaderBytes] = {};
            std::memcpy(header, hold(position, kTraceHeaderBytes),
                        std::size_t(std::min<int64_t>(kTraceHeaderBytes, size - position)));
            const int traceSamples = ReadU16(header, 114, order);
            if (traceSamples == 0)
                return refuse("trace " + std::to_string(tracesWritten + 1) +
                              " gives 0 samples in its header (bytes 115-116).");
            const int64_t traceSamplesBytes = int64_t(traceSamples) * sampleSize;
            // The input's bytes of the output trace: the whole trace, or as much of it as the
            // output's length and the end of the traces leave.
            const int64_t taken =
                std::min({headerBytes + traceSamplesBytes, outputTraceSize, tracesEnd - position});
            // A length that runs past the end of the file would swallow every trace after this
            // one into it and cut them off: not a trace the repair can explain.
            const int64_t dropped = tracesEnd - position - taken;
            if (headerBytes + traceSamplesBytes > tracesEnd - position && dropped > outputTraceSize)
                return refuse("trace " + std::to_string(tracesWritten + 1) + " (byte " +
                              std::to_string(position + 1) + ") gives " +
                              std::to_string(traceSamples) +
                              " samples in its header (bytes 115-116), which runs past the end "
                              "of the file; the repair would drop the last " +
                              std::to_string(dropped) + " bytes.");
            uint8_t* trace = hold(position, taken);
            if (traceSamples == samplesPerTrace && taken == outputTraceSize) {
                gathered.add(trace, std::size_t(taken));  // goes over as it is
            } else if (taken >= 116) {
                // Cut, padded or cut short by the end of the file: the trace's header must give
                // its new length, or any reader that walks traces by their own counts (this
                // repair among them, run a second time) would lose its way.
                WriteU16(uint32_t(samplesPerTrace), 114, trace, order);
                gathered.add(trace, std::size_t(taken));
                gathered.addZeros(std::size_t(outputTraceSize - taken));
                ++tracesChanged;
            } else {
                // Too short for the length word: the trace is built apart, and goes out at once.
                shortTrace.assign(std::size_t(outputTraceSize), 0);
                std::memcpy(shortTrace.data(), trace, std::size_t(taken));
                WriteU16(uint32_t(samplesPerTrace), 114, shortTrace.data(), order);
                gathered.add(shortTrace.data(), shortTrace.size());
                gathered.endTrace();
                gathered.flush();
                ++tracesChanged;
                ++tracesWritten;
                position += headerBytes + traceSamplesBytes;
                continue;
            }
            gathered.endTrace();
            if (ui.stopRequested()) return refuse("the run was stopped.");
            ++tracesWritten;
            position += headerBytes + traceSamplesBytes;
        }
        gathered.flush();
        if (ui.stopRequested()) return refuse("the run was stopped.");
        output->Finish();
    } catch (const IoError& e) {
        return refuse(e.what());
    }
    if (tracesWritten == 0 && size > kFileHeaderBytes)
        return refuse("the repair would leave no trace of the file.");
    // Every trace already had the binary header's length: the file is kept as it is (with its
    // extended textual headers), not rewritten.
    if (tracesChanged == 0) {
        replacement.discard();
        return RepairResult::NothingToRepair;
    }

    const std::string failure = replacement.commit();
    if (!failure.empty()) return refuse(failure);
    return RepairResult::Repaired;
}

}  // namespace

RepairOutcome FixVariableTraceLength(const std::vector<std::string>& paths, Interaction& ui) {
    RepairOutcome outcome;
    for (const std::string& path : paths) {
        if (!FileExists(path)) continue;
        const RepairResult result = RepairOneFile(path, ui);
        if (result == RepairResult::Repaired) outcome.repaired.push_back(path);
        if (result == RepairResult::NothingToRepair) outcome.unchanged.push_back(path);
        if (result == RepairResult::Failed) outcome.failed.push_back(path);
        if (result == RepairResult::StopRun || ui.stopRequested()) {
            outcome.stopped = true;
            break;
        }
    }
    ui.setProgress(0);
    ui.setStatus("Processing done ");
    return outcome;
}

std::vector<std::string> CopyFiles(const std::vector<std::string>& paths,
                                   const std::string& folder) {
    std::vector<std::string> notCopied;
    for (const std::string& path : paths) {
        if (!FileExists(path)) continue;
        const std::string target =
            (std::filesystem::path(folder) / std::filesystem::path(path).filename()).string();
        FileHandle source(path, O_RDONLY);
        if (!source.isOpen()) {
            notCopied.push_back(path + ": " + std::strerror(source.error()));
            continue;
        }
        // O_EXCL: a file already at the destination is never overwritten, not even by a race.
        struct stat info {};
        const mode_t mode = ::fstat(source.fd(), &info) == 0 ? (info.st_mode & 0777) : 0666;
        FileHandle destination(target, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (!destination.isOpen()) {
            notCopied.push_back(path + ": " +
                                (destination.error() == EEXIST
                                     ? std::string("a file of that name is already in the folder")
                                     : std::string(std::strerror(destination.error()))));
            continue;
        }
        try {
            const int64_t size = source.size();
            if (CopyFileBytes({source.fd(), path}, 0, {destination.fd(), target}, 0, size) < size)
                throw IoError("Cannot read file \"" + path + "\". The file ends early.");
        } catch (const IoError& e) {
            notCopied.push_back(path + ": " + e.what());
            ::unlink(target.c_str());  // no half copy left behind
        }
    }
    return notCopied;
}
