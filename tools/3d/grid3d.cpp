#include "tools/3d/grid3d.h"

#include <algorithm>
#include <cmath>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

const char* const kInlineRangeReversed = "inline min greater than inline max";
const char* const kXlineRangeReversed = "xline min greater than xline max";
const char* const kNo3DFile = "No 3D segy file selected";
const char* const kOperationCompleted = "Operation completed";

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

bool CheckGridWords(const Grid3D& grid, Interaction& ui) {
    for (const std::string& problem : {CheckLineNumberWord(grid.inlineWord, "Inline number"),
                                       CheckLineNumberWord(grid.xlineWord, "Xline number")}) {
        if (problem.empty()) continue;
        ui.error(problem);
        return false;
    }
    return true;
}

std::unique_ptr<SegyFile> Open3DFile(const std::string& path, Interaction& ui) {
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file) ui.error(kNo3DFile);
    return file;
}

int64_t InlineOf(SegyFile& file, int trace, const Grid3D& grid) {
    return int64_t(std::trunc(ReadWord(file, trace, grid.inlineWord)));
}

int64_t XlineOf(SegyFile& file, int trace, const Grid3D& grid) {
    return int64_t(std::trunc(ReadWord(file, trace, grid.xlineWord)));
}

namespace {
int32_t Clamp32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
}  // namespace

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
    int64_t minimum = XlineOf(*file, count, grid), maximum = minimum;
    ui.setProgressRange(Clamp32(lo), Clamp32(hi));
    for (int64_t il = lo; il <= hi; ++il) {  // 64-bit: a range may end at the largest number
        ui.setProgress(Clamp32(il));
        for (const TraceSearch& found : {FindFirstTrace(*file, grid.inlineWord, 1, count, il),
                                         FindLastTrace(*file, grid.inlineWord, 1, count, il)}) {
            const int64_t xline = XlineOf(*file, found.trace, grid);
            minimum = std::min(minimum, xline);
            maximum = std::max(maximum, xline);
        }
        ui.pump();
        if (ui.stopRequested()) return std::nullopt;
    }
    file.reset();
    if (completedMessage) ui.information(kOperationCompleted);
    ui.setProgress(Clamp32(lo));
    return NumberRange{Clamp32(minimum), Clamp32(maximum)};
}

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

TraceSpan3D FindInline(SegyFile& file, const Grid3D& grid, int w, int a, int64_t il) {
    TraceSearch s = FindFirstTrace(file, grid.inlineWord, w, a, double(il));
    TraceSearch e = FindLastTrace(file, grid.inlineWord, w, a, double(il));
    if (!s.found()) return {};
    if (s.descending()) std::swap(s, e);
    return {std::min(s.trace, e.trace), std::max(s.trace, e.trace)};
}

FileDialogOptions Save3DOptions(const char* title) {
    FileDialogOptions options;
    options.title = title;
    options.filter = "*.sgy, *.segy|*.sgy;*.segy|all|*.*";
    options.defaultExtension = "sgy";
    options.askBeforeOverwrite = true;
    return options;
}

void TraceRunWriter::Keep(int trace) {
    if (last_ >= first_ && trace == last_ + 1) {
        last_ = trace;
        return;
    }
    Flush();
    first_ = last_ = trace;
}

void TraceRunWriter::Flush() {
    if (last_ >= first_) written_ += output_.AppendTracesFrom(input_, first_, last_);
    first_ = 1;
    last_ = 0;
}
