// What the 3D windows share: the file, the inline and xline words and ranges, the range check,
// "Get inline range" and "Get xline range", and the walk over the traces of one inline.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/tool_fields.h"
#include "tools/3d/halving_search.h"

class Interaction;
class SegyFile;
struct FileDialogOptions;

// A range of inline or xline numbers, each taken every n-th. `set` is the "Set ... range"
// choice; without it the tool takes the file's own range.
struct LineRange {
    bool set = false;
    int32_t first = 1, last = 1, nth = 1;
};

struct Grid3D {
    std::string path;
    HeaderWord inlineWord{default_words::kInline, HeaderValueFormat::Int32};
    HeaderWord xlineWord{default_words::kXline, HeaderValueFormat::Int32};
    LineRange inlines, xlines;
};

// The hints of the inline and xline format lists, which say what each window does with the
// words; the other hints are the same in every 3D window.
struct LineWordHints {
    std::string inlineFormat, xlineFormat;
};
// The inline and xline words: inline-byte, inline-format, xline-byte, xline-format.
ToolFields LineWordFields(HeaderWord& inlineWord, HeaderWord& xlineWord,
                          const LineWordHints& hints);
// The words and then the ranges: first-inline, last-inline, inline-decimation and the same for
// xlines. A first or last line given on the command line sets the range.
ToolFields Grid3DFields(Grid3D& grid, const LineWordHints& hints);
// The X and Y words of the windows that read coordinates: x-byte, x-format, y-byte, y-format.
ToolFields CoordinateWordFields(HeaderWord& x, HeaderWord& y, const std::string& xFormatHint,
                                const std::string& yFormatHint);

extern const char* const kInlineRangeReversed;  // "inline min greater than inline max"
extern const char* const kXlineRangeReversed;   // "xline min greater than xline max"
extern const char* const kNo3DFile;             // "No 3D segy file selected"
extern const char* const kOperationCompleted;   // "Operation completed"

// The range check: a set range whose max lies below its min stops the command with its box.
bool CheckLineRanges(const Grid3D& grid, Interaction& ui);
// Empty when an inline or xline word lies inside the trace header and is a whole-number word
// ("32 bit ibm int" or "16 bit ibm int"); otherwise why not, with `what` in front.
std::string CheckLineNumberWord(const HeaderWord& word, const std::string& what);
// Refuses, with a message, inline or xline words that CheckLineNumberWord refuses.
bool CheckGridWords(const Grid3D& grid, Interaction& ui);
// CheckSegyFile, then opens the file; "No 3D segy file selected" when no file object results.
std::unique_ptr<SegyFile> Open3DFile(const std::string& path, Interaction& ui);

// The inline word of a trace as a whole number.
int64_t InlineOf(SegyFile& file, int trace, const Grid3D& grid);
int64_t XlineOf(SegyFile& file, int trace, const Grid3D& grid);

struct NumberRange {
    int32_t min = 0, max = 0;
};

// "Get inline range": the smaller and the larger inline number of the first and the last trace.
// `rangeCheck`: whether the range check runs first (the subset window's button runs it).
std::optional<NumberRange> GetInlineRange(const Grid3D& grid, bool rangeCheck, Interaction& ui);
// "Get xline range": the smallest and largest xline numbers of the first and last trace of each
// inline from the file's smaller to its larger inline number (with "Set inline range", of the
// range set), found by halving. Progress per inline; a closed window stops it (no range then).
// `completedMessage`: whether it ends with the "Operation completed" box.
std::optional<NumberRange> GetXlineRange(const Grid3D& grid, bool completedMessage,
                                         Interaction& ui);

// Empty when the inline numbers of the file run one way at the traces sampled (the first, the
// last and 63 between them, only their headers read); otherwise the message for a file that
// is not sorted by inline number, which the halving searches would mis-read.
std::string InlineOrderProblem(SegyFile& file, const Grid3D& grid);

// The traces of one inline: the span of traces s..e carrying inline number `il` inside the
// traces w..a, lowest trace first. Empty when the inline is not in the file.
struct TraceSpan3D {
    int first = 1, last = 0;
    bool empty() const { return last < first; }
};
TraceSpan3D FindInline(SegyFile& file, const Grid3D& grid, int w, int a, int64_t il);

// The smallest inline number above `il` that traces w..a hold (one search), if any.
std::optional<int64_t> NextInlineAbove(SegyFile& file, const Grid3D& grid, int w, int a,
                                       int64_t il);

// The inline numbers first, first + step, ... up to last that traces w..a hold, in increasing
// number, each with its traces. The numbers between two held inlines are not visited one by
// one: from one that the file does not hold the walk searches for the next one it does, so a
// range far beyond the file's own costs a few searches, not one per number.
class HeldInlines {
public:
    HeldInlines(SegyFile& file, const Grid3D& grid, int w, int a, int64_t first, int64_t last,
                int64_t step);
    // The next inline of the walk; false when none is left.
    bool Next(int64_t& il, TraceSpan3D& span);

private:
    SegyFile& file_;
    const Grid3D& grid_;
    int w_, a_;
    int64_t first_, last_, step_, next_;
};

// The xline numbers of traces s..e, in file order (headers only).
std::vector<double> XlinesOf(SegyFile& file, const Grid3D& grid, int s, int e);
// Empty when the xline numbers of an inline's traces run one way (equal neighbours allowed);
// otherwise the message for a file that is not sorted by xline number within inline `il`,
// naming the first trace against the order (xlines[0] is trace `s`).
std::string XlineOrderProblem(const std::string& path, int64_t il, int s,
                              const std::vector<double>& xlines);

// The save dialog of the 3D tools' new files.
FileDialogOptions Save3DOptions(const char* title);

