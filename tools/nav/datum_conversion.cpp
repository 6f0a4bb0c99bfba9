/*
 * Converts trace-header coordinates file by file. ConversionFields describes the twelve
 * header-word fields of the two sides. ConvertTraceHeaders checks the byte positions, prepares the
 * engine once through PrepareConversion and runs a FileConversion on each checked file.
 * FileConversion::Run checks that the words fit the trace and that the file can be written, then
 * walks the traces in blocks. RunBlock reads a block, converts all its points with one engine
 * call, falls back to ConvertPoint for points that come back non-finite and writes the converted
 * traces back in runs; the converted total and the user's last answer reach the caller through a
 * reference and public fields.
 */
#include "tools/nav/datum_conversion.h"

#include <algorithm>
#include <memory>
#include <cmath>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"

namespace {
// The fields of one side, "input" or "output".
void AddSideFields(ToolFields& fields, const std::string& side, int& xByte, int& yByte,
                   HeaderValueFormat& format, double& scaler, double& xBias, double& yBias) {
    // Upper bound of the byte fields only; the real limit, each file's trace size, is checked in
    // FileConversion::Run.
    constexpr double kLastByte = 1000000;  // anywhere in the trace record
    const bool in = side == "input";
    const std::string older = in ? "-in" : "-out";  // the older spellings: --x-byte-in
    const std::string words = in ? "read" : "written";
    // Each field keeps a window name (XByteIn or XByteOut) and one alias of the older form, so
    // x-byte-in reaches the same setting as input-x-byte.
    fields.push_back(WholeField(side + "-x-byte",
                                xByte,
                                1,
                                kLastByte,
                                "X location",
                                "Byte position for easting (" + side + ")")
                         .named(in ? "XByteIn" : "XByteOut")
                         .helpSays("byte position of the X " + words)
                         .alias({("x-byte" + older).c_str()}));
    fields.push_back(WholeField(side + "-y-byte",
                                yByte,
                                1,
                                kLastByte,
                                "Y location",
                                "Byte position for northing (" + side + ")")
                         .named(in ? "YByteIn" : "YByteOut")
                         .helpSays("byte position of the Y " + words)
                         .alias({("y-byte" + older).c_str()}));
    // Both sides offer the same choice of formats, the list from CoordinateFormats.
    fields.push_back(FormatField(side + "-format",
                                 format,
                                 CoordinateFormats(),
                                 "Format",
                                 in ? "Format used for reading trace coordinates"
                                    : "Format used for writing trace coordinates")
                         .named(in ? "XYFormatIn" : "XYFormatOut")
                         .helpSays(in ? "format of the words read (int32, ibm or ieee)"
                                      : "format of the words written")
                         .alias({("format" + older).c_str()}));
    // The window's own misspelling of "output" stays in its hint.
    fields.push_back(AnyRealField(side + "-scaler",
                                  scaler,
                                  "Scaler",
                                  std::string("Scaler to multiply trace coordinates (") +
                                      (in ? "input" : "otput") + ")")
                         .helpSays("scaler of the words " + words)
                         .alias({("scaler" + older).c_str()}));
    // In RunBlock a bias is added after its side's scaler multiplies: x = word × scaler + bias on
    // reading, word = x × scaler + bias on writing.
    fields.push_back(AnyRealField(
                         side + "-x-bias", xBias, "X bias", "Bias added to X coordinate (" + side + ")")
                         .helpSays("X bias of the words " + words)
                         .alias({("x-bias" + older).c_str()}));
    fields.push_back(AnyRealField(
                         side + "-y-bias", yBias, "Y bias", "Bias added to Y coordinate (" + side + ")")
                         .helpSays("Y bias of the words " + words)
                         .alias({("y-bias" + older).c_str()}));
}
}  // namespace

// The input side is added first, so the list holds the six input fields and then the six output
// fields, each side in AddSideFields' order.
ToolFields ConversionFields(HeaderConversionSettings& s) {
    ToolFields fields;
    AddSideFields(fields, "input", s.xByteIn, s.yByteIn, s.formatIn, s.scalerIn, s.xBiasIn, s.yBiasIn);
    AddSideFields(
        fields, "output", s.xByteOut, s.yByteOut, s.formatOut, s.scalerOut, s.xBiasOut, s.yBiasOut);
    return fields;
}

namespace {

// Each coordinate word is four bytes long whatever its format; Run uses this to find the last byte
// a word reaches.
constexpr int kWordBytes = 4;
// Traces converted with one engine call: enough to make the call's cost vanish, little memory.
constexpr std::size_t kBlockBytes = 8u << 20;
// Cap on traces per block, reached when traces are short: 8 MiB over 240-byte records would
// otherwise give 34952 traces.
constexpr int kMaxBlockTraces = 8192;

// Keeps what follows the last '/', or the whole path when there is none; only forward slashes are
// looked for.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The user's last answer to the failure question, None until asked. Retry has nothing to repeat:
// it behaves like None, and the next failure asks again.
enum class Remembered { None, Retry, Ignore, Abort };

// One file of the run. Returns false when the run must end (Abort, a stop, a write failure
// does not end the run).
class FileConversion {
public:
    // Every argument is held by reference: the engine, setup, settings, ui and file must outlive
    // the object, and converted is the caller's running total across files.
    FileConversion(CoordinateEngine& engine, const ConversionSetup& setup,
                   const HeaderConversionSettings& settings, Interaction& ui, SegyFile& file,
                   int64_t& converted)
        : engine_(engine),
          setup_(setup),
          s_(settings),
          ui_(ui),
          file_(file),
          converted_(converted) {}

    // Read by ConvertTraceHeaders after Run, where Abort ends the walk over files. Each file gets
    // a fresh object starting at None, so an Ignore lasts one file.
    Remembered answer = Remembered::None;
    // Set only when a stop request is seen inside RunBlock.
    bool stopped = false;

    void Run() {
        // In 64 bits: a position near the largest int would wrap past it and pass the test.
        const int64_t highest = std::max({s_.xByteIn, s_.yByteIn, s_.xByteOut, s_.yByteOut});
        // Example: a word at byte 237 ends at 240, inside a 240-byte header; at byte 238 it
        // reaches 241 and needs the whole trace.
        const int64_t lastByte = highest + kWordBytes - 1;
        // Each early return leaves answer None and stopped false, so the walk goes on to the next
        // file.
        if (lastByte > file_.traceSize) {
            ui_.message(MessageKind::Error,
                        "The coordinate words (bytes up to " + std::to_string(lastByte) +
                            ") do not fit in the " + std::to_string(file_.traceSize) +
                            "-byte traces of " + file_.fileName + "; the file was not changed.",
                        "Error",
                        MessageButtons::Ok);
            return;
        }
        if (!file_.IsWritable()) {
            ui_.error(ReadOnlyWriteText(file_.fileName));
            return;
        }
        // Words inside the 240-byte header: only the headers are written. Whole traces are read,
        // a block of them in one call.
        headerOnly_ = lastByte <= kTraceHeaderBytes;
        // The change kind follows headerOnly_; an empty scope means the change was refused and the
        // file is left as it is.
        const auto change = FileChangeScope::Begin(
            file_, headerOnly_ ? FileChangeKind::HeadersInPlace : FileChangeKind::InPlace, ui_);
        if (!change) return;
        // Made anew for each file; complete() is reached only when every block runs to its end.
        count_ = std::make_unique<TraceCount>(file_);
        recordBytes_ = file_.traceSize;
        ui_.setStatus("Processing file: " + BaseName(file_.fileName));
        ui_.setProgressRange(1, file_.traceCount);
        // Traces per block: 8 MiB divided by the record size, held between 1 and 8192. Example:
        // 4240-byte traces give 8388608 / 4240 = 1978; records over 8 MiB give 0, raised to 1.
        const int block = int(
            std::clamp<std::size_t>(kBlockBytes / std::size_t(recordBytes_), 1, kMaxBlockTraces));
        records_.resize(std::size_t(block) * std::size_t(recordBytes_));
        x_.resize(std::size_t(block));
        y_.resize(std::size_t(block));
        try {
            // Example: 5000 traces in blocks of 1978 start at 1, 1979 and 3957, the last block
            // holding 5000 - 3957 + 1 = 1044 traces.
            for (int first = 1; first <= file_.traceCount; first += block) {
                const int count = std::min(block, file_.traceCount - first + 1);
                // A false return, from Abort or a stop, leaves the file without complete().
                if (!RunBlock(first, count)) return;
            }
            count_->complete(file_.traceCount);
        } catch (const IoError& error) {
            ui_.error(error.what());
        }
    }

private:
    // Start of the k-th record, counted from 0 within the block, in the block buffer.
    uint8_t* Record(int k) { return records_.data() + std::size_t(k) * std::size_t(recordBytes_); }

    // Writes the converted traces first+from .. first+to-1 of the block: their headers, or
    // whole traces when a word lies past the header.
    void WriteConverted(int first, int from, int to) {
        // An empty run, as after a failing first trace or a stop just after a skipped trace,
        // writes nothing.
        if (to <= from) return;
        if (headerOnly_)
            file_.WriteTraceHeaders(first + from, to - from, Record(from));
        else
            file_.WriteTraces(first + from, to - from, Record(from));
        // Only traces actually written add to the converted total.
        converted_ += to - from;
        count_->through(first + to - 1);
    }

    bool RunBlock(int first, int count) {
        // The whole traces of the block in one read; the converted ones go back in runs, each
        // ended by a trace that is not converted (which is never written), a question or a stop.
        file_.ReadTracesDirect(first, count, records_.data());
        for (int k = 0; k < count; ++k) {
            const uint8_t* record = Record(k);
            // The input scaler serves both coordinates; the 1-based byte position less one is the
            // word's offset in the record.
            x_[std::size_t(k)] =
                ReadHeaderValue(record, std::size_t(s_.xByteIn - 1), s_.formatIn,
                                file_.byteOrder()) * s_.scalerIn +
                s_.xBiasIn;
            y_[std::size_t(k)] =
                ReadHeaderValue(record, std::size_t(s_.yByteIn - 1), s_.formatIn,
                                file_.byteOrder()) * s_.scalerIn +
                s_.yBiasIn;
        }
        // The batch call leaves its results in x_ and y_, read back below, so the input points are
        // copied first for the single-point conversion of failures.
        std::vector<double> xIn(x_.begin(), x_.begin() + count);
        std::vector<double> yIn(y_.begin(), y_.begin() + count);
        engine_.ConvertPoints(x_.data(), y_.data(), std::size_t(count));
        int run = 0;  // the first converted trace not yet written
        for (int k = 0; k < count; ++k) {
            const int n = first + k;
            ui_.setProgress(n);
            PointConversion point;
            // A non-finite result marks a point the batch could not convert.
            if (std::isfinite(x_[std::size_t(k)]) && std::isfinite(y_[std::size_t(k)])) {
                point.done = true;
                point.x = x_[std::size_t(k)];
                point.y = y_[std::size_t(k)];
            } else {
                // The single conversion says why, and decides as the status rules say.
                point = ConvertPoint(engine_, setup_, xIn[std::size_t(k)], yIn[std::size_t(k)]);
            }
            // The output words go into the block's record in memory; they reach the file only
            // through WriteConverted.
            if (point.done) {
                uint8_t* record = Record(k);
                WriteHeaderValue(point.x * s_.scalerOut + s_.xBiasOut,
                                 s_.formatOut,
                                 Rounding::HalfEven,
                                 std::size_t(s_.xByteOut - 1),
                                 record,
                                 file_.byteOrder());
                WriteHeaderValue(point.y * s_.scalerOut + s_.yBiasOut,
                                 s_.formatOut,
                                 Rounding::HalfEven,
                                 std::size_t(s_.yByteOut - 1),
                                 record,
                                 file_.byteOrder());
            } else {
                // Trace k ends the pending run: traces run to k-1 are written and the next run
                // starts after k, so k itself is never written.
                WriteConverted(first, run, k);
                run = k + 1;
                count_->through(n);  // left as it was, as the run leaves it
            }
            // A point neither done nor failed is skipped without a question; only a failure asks.
            if (!point.done && point.failed) {
                // After Abort no question is shown again: the file's clean traces go on being
                // written until this next failure, which ends the file.
                if (answer == Remembered::Abort) return false;
                // After Ignore every later failure in this file passes silently.
                if (answer != Remembered::Ignore) {
                    const Answer a = ui_.message(MessageKind::Error,
                                                 "Error: " + BaseName(file_.fileName) +
                                                     " trace number: " + std::to_string(n) + "\n" +
                                                     point.errorText,
                                                 "Error",
                                                 MessageButtons::AbortRetryIgnore);
                    // Any answer other than Abort or Ignore is taken as Retry.
                    answer = a == Answer::Abort    ? Remembered::Abort
                             : a == Answer::Ignore ? Remembered::Ignore
                                                   : Remembered::Retry;
                }
            }
            ui_.pump();
            // On a stop, trace k joins the run if it was converted; if not, run is already k + 1
            // and nothing more is written.
            if (ui_.stopRequested()) {
                WriteConverted(first, run, k + 1);
                stopped = true;
                return false;
            }
        }
        // The block's trailing run; a block without failures is written in this one call.
        WriteConverted(first, run, count);
        return true;
    }

    CoordinateEngine& engine_;
    const ConversionSetup& setup_;
    const HeaderConversionSettings& s_;
    Interaction& ui_;
    SegyFile& file_;
    int64_t& converted_;
    std::unique_ptr<TraceCount> count_;  // how far the run has got
    bool headerOnly_ = true;
    // Replaced by the file's trace size in Run before any record is used.
    int recordBytes_ = kTraceHeaderBytes;
    std::vector<uint8_t> records_;
    std::vector<double> x_, y_;
};

}  // namespace

// Returns with started false, and without the closing message, when a byte position is below 1 or
// PrepareConversion fails; the engine is set up once for all files.
HeaderConversionResult ConvertTraceHeaders(CoordinateEngine& engine,
                                           const std::vector<std::string>& checkedPaths,
                                           const HeaderConversionSettings& settings,
                                           Interaction& ui) {
    HeaderConversionResult result;
    if (std::min({settings.xByteIn, settings.yByteIn, settings.xByteOut, settings.yByteOut}) < 1) {
        ui.message(MessageKind::Error,
                   "Byte positions start at 1; nothing was converted.",
                   "Error",
                   MessageButtons::Ok);
        return result;
    }
    const auto setup = PrepareConversion(engine, settings.input, settings.output, ui);
    if (!setup) return result;
    result.started = true;
    Remembered last = Remembered::None;
    // The lambda's return decides whether the walk goes on: it ends after a stop request or an
    // Abort answer.
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        FileConversion conversion(engine, *setup, settings, ui, file, result.tracesConverted);
        conversion.Run();
        last = conversion.answer;
        // Overwritten for each file, but the walk ends at the file that sets it, so it survives to
        // the result.
        result.stopped = conversion.stopped;
        return !result.stopped && last != Remembered::Abort;
    });
    const std::string title = std::to_string(result.tracesConverted) + " traces converted";
    // An Abort also ends with "Conversion completed", since only a stop changes the text; the
    // title carries the total over all files.
    ui.message(MessageKind::Plain,
               result.stopped ? "Conversion stopped" : "Conversion completed",
               title,
               MessageButtons::Ok);
    return result;
}
