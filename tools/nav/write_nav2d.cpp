/*
 * Links SEG-Y files of a list to navigation lines, either by a line name found in the file name or
 * by hand. It then writes into each trace of the checked, linked files the easting and northing
 * interpolated at that trace's shotpoint. The links map a path to an index into the line list, so
 * they mean something only while that list stands, and every reader of them checks the index
 * against the list. NavWriteJobs turns the list and links into jobs. WriteNavigation2D then reads
 * each trace whole, fills its X and Y words and hands the record to an in-place writer that sends
 * runs of traces back to the file.
 */
#include "tools/nav/write_nav2d.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/trace_runs.h"
#include "core/interaction.h"
#include "core/segy_file.h"

namespace {

// Only '/' separates folders here; a path that ends in '/' gives an empty name.
std::string NameWithoutFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cast to unsigned char keeps bytes above 127 out of the negative range, which std::toupper
// does not accept.
std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The extension is everything from the last dot, and the name is then cut where that text first
// appears. So "x.tar.gz" gives "x.tar", and ".sgy" gives an empty stem.
std::string FileStem(const std::string& path) {
    const std::string name = NameWithoutFolder(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    const std::string extension = name.substr(dot);
    return name.substr(0, name.find(extension));
}

// The plain search comes first and covers exact matches; the upper-cased search then adds matches
// such as "l12" in "SURVEY_L12".
bool LineNameInStem(const std::string& lineName, const std::string& stem) {
    if (lineName.empty()) return false;
    return stem.find(lineName) != std::string::npos ||
           Upper(stem).find(Upper(lineName)) != std::string::npos;
}

// Stems and existence are worked out once per file before the line loop, so each file is looked up
// on disk once rather than once per line.
void AssociateAutomatically(const std::vector<LineRecord>& lines, SegyFileList& files,
                            NavLinks& links) {
    std::vector<std::string> stems;
    std::vector<bool> exists;
    for (const FileListItem& item : files.items()) {
        stems.push_back(FileStem(item.path));
        exists.push_back(FileExists(item.path));
    }
    for (int l = 0; l < int(lines.size()); ++l) {
        const std::string& name = lines[std::size_t(l)].lineName;
        for (int f = 0; f < files.size(); ++f) {
            // Every file that matches a name is checked, even when its link stays with a longer
            // name found earlier.
            if (!exists[std::size_t(f)] || !LineNameInStem(name, stems[std::size_t(f)])) continue;
            const std::string& path = files.item(f).path;
            const auto linked = links.find(path);
            // A link is replaced only by a strictly longer name, so of equal lengths the first
            // line keeps it. Example: lines "L1" then "L12" and stem "S_L12". "L1" links first,
            // then "L12" takes over because 3 > 2. A link set by hand to a longer name also
            // survives. A link whose index lies outside the list reads as an empty name and is
            // replaced.
            if (linked == links.end() || LinkedLineName(path, links, lines).size() < name.size())
                links[path] = l;
            files.SetChecked(f, true);
        }
    }
}

// Unlike the automatic association, this replaces an existing link whatever the length of its
// name; `lines` is used only for the range check.
bool AssociateManually(int fileIndex, int lineIndex, const std::vector<LineRecord>& lines,
                       SegyFileList& files, NavLinks& links, Interaction& ui) {
    if (fileIndex < 0 || fileIndex >= files.size() || lineIndex < 0 ||
        lineIndex >= int(lines.size())) {
        ui.message(MessageKind::Plain, "Unable to make association");
        return false;
    }
    links[files.item(fileIndex).path] = lineIndex;
    files.SetChecked(fileIndex, true);
    return true;
}

void ClearNavigation(SegyFileList& files, NavLinks& links) {
    links.clear();
    files.UncheckAll();
}

void ForgetRemovedFiles(const SegyFileList& files, NavLinks& links) {
    // erase returns the next entry, which keeps the loop valid while entries are removed from the
    // map.
    for (auto it = links.begin(); it != links.end();) {
        if (files.IndexOf(it->first) < 0)
            it = links.erase(it);
        else
            ++it;
    }
}

std::string LinkedLineName(const std::string& path, const NavLinks& links,
                           const std::vector<LineRecord>& lines) {
    const auto it = links.find(path);
    // A stale index, one outside the current line list, reads as unlinked instead of reaching past
    // the end.
    if (it == links.end() || it->second < 0 || it->second >= int(lines.size())) return {};
    return lines[std::size_t(it->second)].lineName;
}

// The fields are bound to the members of s, so reading them fills that settings object. Byte
// positions may go up to kLastByte; whether a word fits is checked later against each file's trace
// size. The scaler accepts the whole int32 range, 0 included, and a 0 is refused when the run
// starts.
ToolFields WriteNav2DFields(WriteNav2DSettings& s) {
    constexpr double kLastByte = 99999999;  // anywhere in the trace record
    const HeaderValueFormats spFormats = {HeaderValueFormat::IbmFloat,
                                          HeaderValueFormat::Int32,
                                          HeaderValueFormat::IeeeFloat,
                                          HeaderValueFormat::Int16};
    // The shotpoint word is offered in four formats only, while X and Y take every format. The
    // no-extrapolate switch turns extrapolate off when set, so by default extrapolation stays on.
    return {
        FormatField("sp-format", s.spFormat, spFormats, "sp format", "")
            .named("SpFormat")
            .helpSays("format of the shotpoint word"),
        WholeField("sp-byte", s.spByteLoc, 1, kLastByte, "sp byte loc", "sp byte loc")
            .named("SpByteLoc")
            .helpSays("byte position of the shotpoint word")
            .alias({"sp-byte-loc"}),
        WholeField("sp-scaler",
                   s.spScaler,
                   double(INT32_MIN),
                   double(INT32_MAX),
                   "sp scaler",
                   "scaler to divide sp header")
            .named("SpScaler")
            .helpSays("the shotpoint word is divided by it"),
        FormatField("xy-format",
                    s.xyFormat,
                    AllHeaderValueFormats(),
                    "XY format",
                    "format to write coordinates to trace headers")
            .named("XYFormat")
            .longTexts()
            .helpSays("format of X and Y"),
        WholeField("x-byte", s.xByteLoc, 1, kLastByte, "X byte loc", "easting byte location")
            .named("XByteLoc")
            .helpSays("byte position of X")
            .alias({"x-byte-loc"}),
        WholeField("y-byte", s.yByteLoc, 1, kLastByte, "Y byte loc", "northing byte location")
            .named("YByteLoc")
            .helpSays("byte position of Y")
            .alias({"y-byte-loc"}),
        SwitchField("no-extrapolate", s.extrapolate, "extrapolate coordinates", "")
            .named("CheckBox1")
            .turnsOff()
            .helpSays("no positions beyond the line's ends"),
    };
}

// The 1-based byte position becomes a 0-based offset. Example: a word holding 2500 with a scaler
// of 10 gives shotpoint 250. The caller must already have refused a scaler of 0 and checked that
// the word lies in the record.
double ReadShotpoint(const uint8_t* trace, const WriteNav2DSettings& settings, ByteOrder order) {
    const double value =
        ReadHeaderValue(trace, std::size_t(settings.spByteLoc - 1), settings.spFormat, order);
    return value / double(settings.spScaler);
}

// Unchecked files, unlinked files and links whose index lies outside the line list give no job.
// Each job carries its own copy of the line's record range.
std::vector<NavWriteJob> NavWriteJobs(const SegyFileList& files, const NavLinks& links,
                                      const std::vector<LineRecord>& lines) {
    std::vector<NavWriteJob> jobs;
    for (const FileListItem& item : files.items()) {
        if (!item.checked) continue;
        const auto it = links.find(item.path);
        if (it == links.end() || it->second < 0 || it->second >= int(lines.size())) continue;
        jobs.push_back(NavWriteJob{item.path, lines[std::size_t(it->second)]});
    }
    return jobs;
}

namespace {

// Empty when the three words lie in a trace record of `traceSize` bytes; else why not.
std::string CheckWords(const WriteNav2DSettings& s, int traceSize, const std::string& path) {
    const struct {
        const char* what;
        int byte;
        HeaderValueFormat format;
    } words[] = {{"shotpoint", s.spByteLoc, s.spFormat},
                 {"X", s.xByteLoc, s.xyFormat},
                 {"Y", s.yByteLoc, s.xyFormat}};
    for (const auto& word : words) {
        const int size = HeaderValueSize(word.format);
        // The sum is formed in 64 bits so that a byte position near the int maximum cannot
        // overflow. Example: a 4-byte word at byte 237 ends at 236 + 4 = 240 and fits a 240-byte
        // record; at byte 238 it does not.
        if (word.byte >= 1 && int64_t(word.byte) - 1 + size <= traceSize) continue;
        return path + "\nThe " + word.what + " word at byte " + std::to_string(word.byte) + " (" +
               std::to_string(size) + " bytes) does not lie within this file's trace " +
               "record of " + std::to_string(traceSize) +
               " bytes. Nothing was written to the file.";
    }
    return {};
}

}  // namespace

// Files are handled one at a time. A file that cannot be checked, opened, fitted with the three
// words, written or prepared for change is skipped, and the run goes on with the next.
WriteNav2DResult WriteNavigation2D(const std::vector<NavWriteJob>& jobs,
                                   const std::vector<NavRecord>& records,
                                   const WriteNav2DSettings& settings, Interaction& ui) {
    WriteNav2DResult result;
    // This is checked before any file is opened, since every shotpoint is divided by the scaler.
    if (settings.spScaler == 0) {
        ui.error("The sp scaler is 0, and shotpoints cannot be divided by 0. Nothing was written.");
        return result;
    }
    // One record buffer serves every file and is resized to each file's trace size.
    std::vector<uint8_t> record;
    for (const NavWriteJob& job : jobs) {
        if (!FileExists(job.path) || !CheckSegyFile(job.path, ui)) continue;
        std::unique_ptr<SegyFile> file = SegyFile::Open(job.path, ui);
        if (!file) continue;
        if (const std::string problem = CheckWords(settings, file->traceSize, job.path);
            !problem.empty()) {
            ui.error(problem);
            continue;
        }
        // Only once the words are known to lie in the trace: a position of the smallest int
        // would overflow before.
        const std::size_t xOffset = std::size_t(settings.xByteLoc - 1);
        const std::size_t yOffset = std::size_t(settings.yByteLoc - 1);
        if (!file->IsWritable()) {
            ui.error(ReadOnlyWriteText(job.path));
            continue;
        }
        const auto change = FileChangeScope::Begin(*file, FileChangeKind::HeadersInPlace, ui);
        // A falsy scope means the change could not begin, and the file is skipped.
        if (!change) continue;
        const int count = file->traceCount;
        // An empty file is skipped without a message and is not counted as written.
        if (count < 1) continue;
        ui.setStatus("Processing file: " + NameWithoutFolder(job.path));
        // Whole traces are read one after another, so the file object fetches many in one call,
        // and go back in runs: one write for many traces instead of one per trace header. The
        // samples go back as they were read.
        record.assign(std::size_t(file->traceSize), 0);
        InPlaceTraceWriter writer(*file);
        const auto read = [&](int n) { file->ReadTrace(n, record.data()); };
        int n = 1;
        try {
            read(1);
            // The first and last traces are read before the loop to compare their shotpoints. The
            // comparison is exact, and an equal pair skips the file before any trace is changed.
            const double firstSp = ReadShotpoint(record.data(), settings, file->byteOrder());
            read(count);
            const double lastSp = ReadShotpoint(record.data(), settings, file->byteOrder());
            if (firstSp == lastSp) {
                ui.message(MessageKind::Plain, "first sp equals last sp " + job.path);
                continue;
            }
            ui.setProgressRange(1, count);
            for (; n <= count; ++n) {
                ui.setProgress(n);
                read(n);
                const std::optional<NavPosition> position =
                    InterpolatePosition(ReadShotpoint(record.data(), settings, file->byteOrder()),
                                        job.line,
                                        records,
                                        settings.extrapolate);
                // A trace with no position, such as one beyond the line's ends with extrapolation
                // off, goes to the writer through pass, unchanged and not counted.
                if (position) {
                    WriteHeaderValue(position->easting,
                                     settings.xyFormat,
                                     Rounding::HalfEven,
                                     xOffset,
                                     record.data(),
                                     file->byteOrder());
                    WriteHeaderValue(position->northing,
                                     settings.xyFormat,
                                     Rounding::HalfEven,
                                     yOffset,
                                     record.data(),
                                     file->byteOrder());
                    writer.write(n, record.data());
                    ++result.tracesWritten;
                } else {
                    writer.pass(n);
                }
                ui.pump();
                // No stop is taken after the last trace, so a close at that point still lets the
                // file complete. On a stop, the buffered traces are flushed and the file is closed
                // before the message. The run then returns at once: later jobs are not touched and
                // "Writing coordinates done" is not shown.
                if (n < count && ui.stopRequested()) {
                    writer.flush();
                    file.reset();
                    result.stopped = true;
                    ui.setProgress(1);
                    ui.information("Writing coordinates stopped because the window was closed.\n" +
                                   job.path + ": traces 1 to " + std::to_string(n) + " of " +
                                   std::to_string(count) +
                                   " were written; the traces after them are unchanged.");
                    ui.setStatus(std::string());
                    return result;
                }
            }
            writer.complete();
            // filesWritten counts only files whose loop reached the last trace.
            ++result.filesWritten;
        } catch (const IoError& error) {
            // The traces before the failure keep their new coordinates, as the message says.
            try {
                // A second failure while flushing is swallowed, so the first error is the one
                // reported. through() gives the last trace that reached the file, and the message
                // starts from the one after it.
                writer.flush();
            } catch (const IoError&) {
            }
            ui.error(std::string(error.what()) + "\nThe coordinates of traces " +
                     std::to_string(writer.through() + 1) + " to " + std::to_string(count) +
                     " were not written.");
        }
    }
    // The done message is shown even when no file was written.
    ui.pump();
    ui.information("Writing coordinates done");
    ui.setProgress(1);
    ui.setStatus(std::string());
    return result;
}
