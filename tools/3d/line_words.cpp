/*
 * Keeps, per file, the header words last used with it, and proposes words for a newly chosen file:
 * the remembered ones first, otherwise words the geometry analysis of a header sample finds where
 * the current ones do not behave. It also asks the user before a command runs with line words
 * holding one value in every sampled trace, or before padding writes fewer traces than the input
 * has. The remembered words live in one map for the whole program, keyed by the normalized path,
 * shared by every window.
 */
#include "tools/3d/line_words.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_scan.h"

namespace {

GeometryWord Geometry(const HeaderWord& word) { return {word.byteLocation, word.format}; }
HeaderWord Header(const GeometryWord& word) { return {word.byteLocation, word.format}; }

// weakly_canonical also handles paths that do not wholly exist, so "d/../f.sgy" and "f.sgy" get
// one key; on error the path is used as given.
std::string Key(const std::string& path) {
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::map<std::string, LineWords>& Remembered() {
    // Created on first use and kept until ForgetLineWords or the end of the program.
    static std::map<std::string, LineWords> words;
    return words;
}

bool Same(const HeaderWord& a, const HeaderWord& b) {
    return a.byteLocation == b.byteLocation && a.format == b.format;
}

bool IsWholeNumberFormat(HeaderValueFormat format) {
    return format == HeaderValueFormat::Int32 || format == HeaderValueFormat::Int16;
}

std::string Bytes(int a, int b) {
    return "bytes " + std::to_string(a) + " and " + std::to_string(b);
}

// Join("a", "") gives "a" and Join("a", "b") gives "a; b".
std::string Join(const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + "; " + b;
}

// Count(1, "trace", "traces") gives "1 trace", Count(5, ...) gives "5 traces".
std::string Count(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void RememberLineWords(const std::string& path, const LineWords& words) {
    // operator[] creates an empty entry for a new file; the old X and Y are saved before the whole
    // entry is overwritten.
    LineWords& kept = Remembered()[Key(path)];
    const std::optional<HeaderWord> x = kept.x, y = kept.y;
    kept = words;
    if (!words.x) {  // a window that reads no coordinates keeps those another one used
        kept.x = x;
        kept.y = y;
    }
}

std::optional<LineWords> RememberedLineWords(const std::string& path) {
    const auto found = Remembered().find(Key(path));
    if (found == Remembered().end()) return std::nullopt;
    return found->second;
}

void ForgetLineWords() { Remembered().clear(); }

WordProposal ProposeWords(const std::string& path, const LineWords& current) {
    WordProposal proposal;
    const bool readsCoordinates = current.x && current.y;
    // Remembered words win and this branch returns without opening the file; all of them are
    // proposed, but the status names only those that differ from the fields.
    if (const auto last = RememberedLineWords(path)) {
        std::string lines, coordinates;
        if (!Same(last->inlineWord, current.inlineWord) || !Same(last->xlineWord, current.xlineWord))
            lines = "inline and crossline at " +
                    Bytes(last->inlineWord.byteLocation, last->xlineWord.byteLocation);
        proposal.inlineWord = last->inlineWord;
        proposal.xlineWord = last->xlineWord;
        if (readsCoordinates && last->x && last->y) {
            if (!Same(*last->x, *current.x) || !Same(*last->y, *current.y))
                coordinates = "X and Y at " + Bytes(last->x->byteLocation, last->y->byteLocation);
            proposal.x = last->x;
            proposal.y = last->y;
        }
        const std::string changed = Join(lines, coordinates);
        // When nothing differs the status stays empty.
        if (!changed.empty()) proposal.status = changed + ", as last used with this file";
        return proposal;
    }

    // Errors are not shown here: a file that does not open, has no traces or fails a read yields
    // an empty proposal.
    SilentInteraction silent;
    auto file = SegyFile::Open(path, silent);
    if (!file || file->traceCount == 0) return proposal;
    HeaderSample sample;
    GeometryReport report;
    try {
        sample = ReadHeaderSample(*file);
        report = AnalyseGeometry(*file, sample);
    } catch (const IoError&) {
        return proposal;
    }
    std::string lines, coordinates;
    // Line words are replaced only when the current ones do not behave and the analysis is not
    // Unsure.
    if (!LineWordsBehave(sample, Geometry(current.inlineWord), Geometry(current.xlineWord)) &&
        report.lines && report.lines->sureness != Sureness::Unsure) {
        const LineWordsFound& found = *report.lines;
        lines = "inline and crossline found at " +
                Bytes(found.inlineWord.byteLocation, found.xlineWord.byteLocation);
        // Only Int32 and Int16 words are proposed; found words in another format are named in the
        // status but left out of the fields.
        if (IsWholeNumberFormat(found.inlineWord.format) &&
            IsWholeNumberFormat(found.xlineWord.format)) {
            proposal.inlineWord = Header(found.inlineWord);
            proposal.xlineWord = Header(found.xlineWord);
        } else {
            lines += " as " + FormatText(found.inlineWord.format) +
                     " words, which the 3D tools do not read";
        }
    }
    if (readsCoordinates &&
        !CoordinateWordsBehave(sample, Geometry(*current.x), Geometry(*current.y)) &&
        report.coordinates && report.coordinates->sureness != Sureness::Unsure) {
        proposal.x = Header(report.coordinates->x);
        proposal.y = Header(report.coordinates->y);
        coordinates = "X and Y found at " +
                      Bytes(report.coordinates->x.byteLocation, report.coordinates->y.byteLocation);
    }
    // Without a sure replacement the status still tells that the current words form no grid.
    if (lines.empty() &&
        !LineWordsBehave(sample, Geometry(current.inlineWord), Geometry(current.xlineWord)))
        lines = "the words at " +
                Bytes(current.inlineWord.byteLocation, current.xlineWord.byteLocation) +
                " do not form a grid of inline and crossline numbers in this file";
    proposal.status = Join(lines, coordinates);
    return proposal;
}

bool ConfirmLineWords(SegyFile& file, const HeaderWord& inlineWord, const HeaderWord* xlineWord,
                      Interaction& ui) {
    HeaderSample sample;
    try {
        sample = ReadHeaderSample(file);
    } catch (const IoError&) {
        return true;  // the command itself says what is wrong with the file
    }
    // With fewer than two sampled traces a value shared by every trace says nothing, so no
    // question is asked.
    if (sample.size() < 2) return true;
    std::string text;
    const std::string traces =
        sample.whole() ? "Every trace of " + file.fileName
                       : "Each of the " + std::to_string(sample.size()) + " traces of " +
                             file.fileName + " read (spread over the file)";
    // Adds a line for each word whose value is the same in every sampled trace; a word whose value
    // varies adds nothing.
    const auto check = [&](const HeaderWord& word, const char* role, const char* meaning) {
        const auto value = SameInEveryTrace(sample, Geometry(word));
        if (!value) return;
        text += (text.empty() ? "" : "\n") + traces + " has " + role + " number " +
                FormatGeneral(*value) + " (" + WordText(Geometry(word)) + "): " + meaning;
    };
    check(inlineWord, "inline", "the command would take the whole file as one inline.");
    // xlineWord is null for a command that uses only the inline word.
    if (xlineWord)
        check(*xlineWord, "xline", "the command would take all traces of an inline as one xline.");
    if (text.empty()) return true;
    // The analysis runs only when a question will be asked, and its words are offered only where
    // they differ from those given.
    const GeometryReport report = AnalyseGeometry(file, sample);
    if (report.lines && (!Same(Header(report.lines->inlineWord), inlineWord) ||
                         (xlineWord && !Same(Header(report.lines->xlineWord), *xlineWord))))
        text += "\nThe inline and xline numbers of this file look to be at " +
                Bytes(report.lines->inlineWord.byteLocation, report.lines->xlineWord.byteLocation) +
                " (" + FormatText(report.lines->inlineWord.format) + ").";
    text += "\nGo on with these words?";
    return ui.message(MessageKind::Warning, text, std::string(), MessageButtons::YesNo) ==
           Answer::Yes;
}

bool ConfirmLineWords(const std::string& path, const HeaderWord& inlineWord,
                      const HeaderWord* xlineWord, Interaction& ui) {
    SilentInteraction silent;
    auto file = SegyFile::Open(path, silent);
    // A file that does not open counts as confirmed, as a failed read does above.
    return !file || ConfirmLineWords(*file, inlineWord, xlineWord, ui);
}

bool ConfirmPaddedTraceCount(const SegyFile& input, const Grid3D& grid, PadAction action,
                             int64_t written, Interaction& ui) {
    // Example: 900 written from an input of 1000 traces gives "would write 900 traces, fewer than
    // the 1000 traces of" the file name; 1000 or more asks nothing.
    if (written >= input.traceCount) return true;
    const char* name = action == PadAction::Rectangle ? "Pad to rectangle" : "Pad missing xlines";
    std::string text = std::string(name) + " would write " + Count(written, "trace", "traces") +
                       ", fewer than the " + Count(input.traceCount, "trace", "traces") + " of " +
                       input.fileName + ": ";
    if (action == PadAction::Rectangle)
        text += "traces off inlines " + std::to_string(grid.inlines.first) + " to " +
                std::to_string(grid.inlines.last) + " and xlines " +
                std::to_string(grid.xlines.first) + " to " + std::to_string(grid.xlines.last) +
                ", or on lines the increments pass over, are left out, and so is every trace "
                "after the first at one position.";
    else
        text += "traces on lines the ranges and increments pass over are left out, and so is "
                "every trace after the first at one position.";
    text += "\nWrite the padded file anyway?";
    return ui.message(MessageKind::Warning, text, std::string(), MessageButtons::YesNo) ==
           Answer::Yes;
}
