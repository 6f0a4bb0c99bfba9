/*
 * Builds the option fields of the 3D windows and carries out their shared checks and header
 * searches over a SEG-Y file. The field builders bind each field to a member of a Grid3D or
 * HeaderWord, so edits made through the fields land in the same grid the other functions read. A
 * command checks the words, opens the file and checks the set ranges in that order, as
 * GetInlineRange and GetXlineRange do. The range getters and HeldInlines rely on halving searches
 * (FindFirstTrace, FindLastTrace, NextInlineAbove), which mis-read files that InlineOrderProblem
 * or XlineOrderProblem reject.
 */
#include "tools/3d/grid3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

// Returns exactly four fields in a fixed order; Grid3DFields counts on this four-field prefix when
// it names fields by index.
ToolFields LineWordFields(HeaderWord& inlineWord, HeaderWord& xlineWord,
                          const LineWordHints& hints) {
    const HeaderValueFormats& formats = LineNumberFormats();
    return {
        BytePositionField("inline-byte",
                          inlineWord.byteLocation,
                          formats,
                          "byte pos",
                          "inline number byte position in trace headers")
            .named("InlineByteLocField"),
        FormatField(
            "inline-format", inlineWord.format, formats, "inline number format", hints.inlineFormat)
            .named("InlineFormatCombo")
            .strict(),
        BytePositionField("xline-byte",
                          xlineWord.byteLocation,
                          formats,
                          "byte pos",
                          "xline number byte position in trace headers")
            .named("XlineByteLocField"),
        FormatField(
            "xline-format", xlineWord.format, formats, "xline number format", hints.xlineFormat)
            .named("XlineFormatCombo")
            .strict(),
    };
}

namespace {
// Appends three fields: first, last and nth. First and last span the whole int32 range and both
// are tied to range.set. The nth field's minimum of 1 keeps a zero or negative step from being
// entered through it.
void AddRangeFields(ToolFields& fields, const std::string& line, LineRange& range) {
    fields.push_back(WholeField("first-" + line,
                                range.first,
                                INT32_MIN,
                                INT32_MAX,
                                line + " min",
                                "minimum " + line + " number")
                         .marks(range.set, "all of them"));
    fields.push_back(WholeField("last-" + line,
                                range.last,
                                INT32_MIN,
                                INT32_MAX,
                                line + " max",
                                "maximum " + line + " number")
                         .marks(range.set, "all of them"));
    ToolField nth = WholeField(
        line + "-decimation", range.nth, 1, INT32_MAX, line + " number increment", std::string());
    nth.commandHelp = "take every n-th " + line;
    fields.push_back(nth.checked());
}
}  // namespace

// The indices assume four word fields followed by three range fields per line kind: inline first,
// last and nth at 4 to 6, xline at 7 to 9. Adding a field to either helper shifts every name here.
ToolFields Grid3DFields(Grid3D& grid, const LineWordHints& hints) {
    ToolFields fields = LineWordFields(grid.inlineWord, grid.xlineWord, hints);
    AddRangeFields(fields, "inline", grid.inlines);
    AddRangeFields(fields, "xline", grid.xlines);
    fields[4].named("FirstInlineField");
    fields[5].named("LastInlineField");
    fields[6].named("NthInlineField");
    fields[7].named("FirstXlineField");
    fields[8].named("LastXlineField");
    fields[9].named("NthXlineField");
    return fields;
}

ToolFields CoordinateWordFields(HeaderWord& x, HeaderWord& y, const std::string& xFormatHint,
                                const std::string& yFormatHint) {
    const HeaderValueFormats& formats = CoordinateFormats();
    return {
        BytePositionField("x-byte",
                          x.byteLocation,
                          formats,
                          "X byte pos",
                          "Easting byte position in trace headers")
            .named("XbyteLocField"),
        FormatField("x-format", x.format, formats, "X coord format", xFormatHint)
            .named("XFormatCombo"),
        BytePositionField("y-byte",
                          y.byteLocation,
                          formats,
                          "Y byte pos",
                          "Northing byte position in trace headers")
            .named("YbyteLocField"),
        FormatField("y-format", y.format, formats, "Y coord format", yFormatHint)
            .named("YFormatCombo"),
    };
}

const char* const kInlineRangeReversed = "inline min greater than inline max";
const char* const kXlineRangeReversed = "xline min greater than xline max";
const char* const kNo3DFile = "No 3D segy file selected";
const char* const kOperationCompleted = "Operation completed";

// Only ranges the user set are checked, and equal first and last pass. The inline range is tested
// first, so when both are reversed only the inline message is shown.
bool CheckLineRanges(const Grid3D& grid, Interaction& ui) {
    if (grid.inlines.set && grid.inlines.last < grid.inlines.first) {
        ui.error(kInlineRangeReversed);
        return false;
    }
    if (grid.xlines.set && grid.xlines.last < grid.xlines.first) {
        ui.error(kXlineRangeReversed);
        return false;
    }
    return true;
}

// A problem from CheckHeaderWord is returned unchanged, ahead of the format test.
std::string CheckLineNumberWord(const HeaderWord& word, const std::string& what) {
    const std::string problem = CheckHeaderWord(word, what);
    if (!problem.empty()) return problem;
    // A float word could hold NaN, infinity or a number far beyond any line number, which no
    // whole number can take; the windows offer the integer formats only.
    if (word.format != HeaderValueFormat::Int32 && word.format != HeaderValueFormat::Int16)
        return what + ": line numbers are read as \"32 bit ibm int\" or \"16 bit ibm int\" "
               "words only.";
    return {};
}

// Both messages are built before the loop, but only the first non-empty one is shown, so a bad
// inline word hides a bad xline word.
bool CheckGridWords(const Grid3D& grid, Interaction& ui) {
    for (const std::string& problem : {CheckLineNumberWord(grid.inlineWord, "Inline number"),
                                       CheckLineNumberWord(grid.xlineWord, "Xline number")}) {
        if (problem.empty()) continue;
        ui.error(problem);
        return false;
    }
    return true;
}

// A null result has two causes: CheckSegyFile failed, and reports its own problem, or the open
// gave no file object, which shows kNo3DFile.
std::unique_ptr<SegyFile> Open3DFile(const std::string& path, Interaction& ui) {
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file) ui.error(kNo3DFile);
    return file;
}

// Traces are numbered from 1, as the callers' use of 1 and traceCount shows. Truncation goes
// toward zero: 12.9 gives 12 and -3.7 gives -3.
int64_t InlineOf(SegyFile& file, int trace, const Grid3D& grid) {
    return int64_t(std::trunc(ReadWord(file, trace, grid.inlineWord)));
}

int64_t XlineOf(SegyFile& file, int trace, const Grid3D& grid) {
    return int64_t(std::trunc(ReadWord(file, trace, grid.xlineWord)));
}

namespace {
// Saturates instead of wrapping: 3000000000 becomes INT32_MAX.
int32_t Clamp32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
}  // namespace

// Reads only the first and last trace headers; min and max order them, so a file running from
// inline 500 down to 100 gives {100, 500}. The range check runs after the open, so a missing file
// is reported before a reversed range.
std::optional<NumberRange> GetInlineRange(const Grid3D& grid, bool rangeCheck, Interaction& ui) {
    if (!CheckGridWords(grid, ui)) return std::nullopt;
    auto file = Open3DFile(grid.path, ui);
    if (!file) return std::nullopt;
    if (rangeCheck && !CheckLineRanges(grid, ui)) return std::nullopt;
    const int64_t first = InlineOf(*file, 1, grid);
    const int64_t last = InlineOf(*file, file->traceCount, grid);
    return NumberRange{Clamp32(std::min(first, last)), Clamp32(std::max(first, last))};
}

std::optional<NumberRange> GetXlineRange(const Grid3D& grid, bool completedMessage,
                                         Interaction& ui) {
    if (!CheckGridWords(grid, ui)) return std::nullopt;
    auto file = Open3DFile(grid.path, ui);
    if (!file) return std::nullopt;
    if (!CheckLineRanges(grid, ui)) return std::nullopt;
    const int count = file->traceCount;
    const int64_t firstInline = InlineOf(*file, 1, grid);
    const int64_t lastInline = InlineOf(*file, count, grid);
    // A descending file is visited like its ascending counterpart; a range the user set is kept.
    int64_t lo = std::min(firstInline, lastInline), hi = std::max(firstInline, lastInline);
    if (grid.inlines.set) {
        lo = grid.inlines.first;
        hi = grid.inlines.last;
    }
    // Both bounds start from the last trace's xline, so every value folded in is one read from the
    // file.
    int64_t minimum = XlineOf(*file, count, grid), maximum = minimum;
    ui.setProgressRange(Clamp32(lo), Clamp32(hi));
    // Progress takes int32, so the 64-bit bounds are clamped for display only.
    for (int64_t il = lo; il <= hi;) {  // 64-bit: a range may end at the largest number
        ui.setProgress(Clamp32(il));
        // When il is absent the searches still land on neighbouring traces, and their xlines are
        // folded in too; these are real traces of the file.
        const TraceSearch first = FindFirstTrace(*file, grid.inlineWord, 1, count, il);
        const TraceSearch last = FindLastTrace(*file, grid.inlineWord, 1, count, il);
        for (const TraceSearch& found : {first, last}) {
            const int64_t xline = XlineOf(*file, found.trace, grid);
            minimum = std::min(minimum, xline);
            maximum = std::max(maximum, xline);
        }
        // Example: with inlines 100 and 110 held and il = 101 absent, NextInlineAbove returns 110
        // and the numbers 102 to 109 are never searched. With no held inline above il the walk
        // ends.
        if (first.found()) {
            ++il;
        } else {
            // Every number up to the next inline the file holds finds these same two traces:
            // the walk goes on from that inline, not through each number between.
            const std::optional<int64_t> held = NextInlineAbove(*file, grid, 1, count, il);
            if (!held) break;
            il = *held;
        }
        // Events are processed once per inline; a stop request returns no range, with no
        // completion box and no progress reset.
        ui.pump();
        if (ui.stopRequested()) return std::nullopt;
    }
    // The file is closed before the information box is shown.
    file.reset();
    if (completedMessage) ui.information(kOperationCompleted);
    ui.setProgress(Clamp32(lo));
    return NumberRange{Clamp32(minimum), Clamp32(maximum)};
}

// Samples evenly spaced traces 1 + (count - 1) * k / 64; with 129 traces, k = 1 gives trace 3 and
// k = 64 gives trace 129. Equal neighbours are ignored, the first change fixes the direction, and
// a later change the other way returns the message. Disorder between two samples goes unseen, and
// a single-trace file skips the loop.
std::string InlineOrderProblem(SegyFile& file, const Grid3D& grid) {
    constexpr int kSamples = 65;
    const int64_t count = file.traceCount;
    int direction = 0;
    int64_t previous = InlineOf(file, 1, grid);
    for (int k = 1; k < kSamples && count > 1; ++k) {
        const int64_t trace = 1 + (count - 1) * k / (kSamples - 1);
        const int64_t value = InlineOf(file, int(trace), grid);
        const int step = value > previous ? 1 : value < previous ? -1 : 0;
        if (step != 0 && direction != 0 && step != direction)
            return "The file " + file.fileName + " is not sorted by inline number (trace " +
                   std::to_string(trace) + " has inline " + std::to_string(value) +
                   "); the traces of an inline cannot be found in it.";
        if (step != 0) direction = step;
        previous = value;
    }
    return {};
}

// Found is tested on the first search only. For a descending file the two results are swapped, and
// min and max then give the lowest trace first either way.
TraceSpan3D FindInline(SegyFile& file, const Grid3D& grid, int w, int a, int64_t il) {
    TraceSearch s = FindFirstTrace(file, grid.inlineWord, w, a, double(il));
    TraceSearch e = FindLastTrace(file, grid.inlineWord, w, a, double(il));
    if (!s.found()) return {};
    if (s.descending()) std::swap(s, e);
    return {std::min(s.trace, e.trace), std::max(s.trace, e.trace)};
}

std::optional<int64_t> NextInlineAbove(SegyFile& file, const Grid3D& grid, int w, int a,
                                       int64_t il) {
    // An empty trace span has nothing above il.
    if (w > a) return std::nullopt;
    // In either direction the search lands on a trace of the smallest number at or above il + 1
    // when there is one, and on a smaller number when there is none.
    const TraceSearch found = FindFirstTrace(file, grid.inlineWord, w, a, double(il + 1));
    const int64_t held = InlineOf(file, found.trace, grid);
    // A landing trace whose number is not above il means no larger inline exists.
    if (held > il) return held;
    return std::nullopt;
}

// Step is raised to at least 1 so a zero or negative step cannot stall the walk.
HeldInlines::HeldInlines(SegyFile& file, const Grid3D& grid, int w, int a, int64_t first,
                         int64_t last, int64_t step)
    : file_(file),
      grid_(grid),
      w_(w),
      a_(a),
      first_(first),
      last_(last),
      step_(std::max<int64_t>(step, 1)),
      next_(first) {}

// The walk stops on an empty span w_ > a_, on passing last_, or when no held inline lies at or
// below last_.
bool HeldInlines::Next(int64_t& il, TraceSpan3D& span) {
    while (w_ <= a_ && next_ <= last_) {  // 64-bit: no wrap at the top
        span = FindInline(file_, grid_, w_, a_, next_);
        if (!span.empty()) {
            il = next_;
            next_ += step_;
            return true;
        }
        const std::optional<int64_t> held = NextInlineAbove(file_, grid_, w_, a_, next_);
        if (!held || *held > last_) return false;
        // The first number of the walk at or above the one held.
        next_ = first_ + (*held - first_ + step_ - 1) / step_ * step_;
    }
    return false;
}

// When e < s the reserve size is clamped to 0 and the result is empty. The words are kept
// unrounded; XlineOrderProblem truncates them itself.
std::vector<double> XlinesOf(SegyFile& file, const Grid3D& grid, int s, int e) {
    std::vector<double> values;
    values.reserve(std::size_t(std::max(e - s + 1, 0)));
    for (int t = s; t <= e; ++t) values.push_back(ReadWord(file, t, grid.xlineWord));
    return values;
}

// Neighbours are compared after truncation, so 10.2 and 10.9 count as equal. The trace number s +
// i is formed in 64 bits so it cannot overflow int.
std::string XlineOrderProblem(const std::string& path, int64_t il, int s,
                              const std::vector<double>& xlines) {
    int direction = 0;
    for (std::size_t i = 1; i < xlines.size(); ++i) {
        const double step = std::trunc(xlines[i]) - std::trunc(xlines[i - 1]);
        const int sign = step > 0 ? 1 : step < 0 ? -1 : 0;
        if (sign != 0 && direction != 0 && sign != direction)
            return "The file " + path + " is not sorted by xline number within inline " +
                   std::to_string(il) + " (trace " + std::to_string(int64_t(s) + int64_t(i)) +
                   " has xline " + std::to_string(int64_t(std::trunc(xlines[i]))) +
                   "); the traces of an xline cannot be found in it.";
        if (sign != 0) direction = sign;
    }
    return {};
}

// The filter is a list of description|pattern pairs: SEG-Y extensions first, then all files; an
// existing file needs confirmation before it is replaced.
FileDialogOptions Save3DOptions(const char* title) {
    FileDialogOptions options;
    options.title = title;
    options.filter = "*.sgy, *.segy|*.sgy;*.segy|all|*.*";
    options.defaultExtension = "sgy";
    options.askBeforeOverwrite = true;
    return options;
}

