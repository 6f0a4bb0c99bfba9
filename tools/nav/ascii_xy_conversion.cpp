/*
 * Converts X/Y held in fixed columns of a text file, and also one typed point, through the
 * coordinate engine. ConvertAsciiFile checks the column layout, prepares the engine for the two
 * coordinate sides and asks for an output path. It then counts the input lines for the progress
 * range and copies the skipped lines unchanged. For each later line it reads X and Y with
 * ReadField, converts them, and writes them back in place with FormatFixed and PutAtColumn. The
 * line ending of the whole output follows the ending of the first input line.
 */
#include "tools/nav/ascii_xy_conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/file_checks.h"
#include "core/interaction.h"

namespace {

// The answer given to the last failed point. It is kept across lines so that Ignore stops the
// questions for the rest of the run, while Retry makes the next failure ask again.
enum class Remembered { None, Retry, Ignore, Abort };

// A plain information box with one Ok button, used for the closing messages.
void Information(Interaction& ui, const std::string& text) {
    ui.message(MessageKind::Information, text, std::string(), MessageButtons::Ok);
}

// The spin boxes allow 0, so first columns and widths of 0 are turned away here, before any dialog
// is shown or any file is touched.
bool ColumnsUsable(const AsciiColumns& c) {
    return c.skipLines >= 0 && c.firstColumnX >= 1 && c.widthX >= 1 && c.decimalPlacesX >= 0 &&
           c.firstColumnY >= 1 && c.widthY >= 1 && c.decimalPlacesY >= 0;
}

// Counts lines as getline would read them, and tells how the first one ends.
int CountLines(std::istream& in, bool& lineFeedAlone) {
    std::string line;
    int count = 0;
    lineFeedAlone = false;
    while (std::getline(in, line)) {
        // A first line ended by a bare '\n' gives true and "ab\r\n" gives false. A file holding
        // one line with no line end also gives false, because getline reaches end of file, so that
        // output gets "\r\n".
        if (count == 0) lineFeedAlone = !in.eof() && (line.empty() || line.back() != '\r');
        ++count;
    }
    return count;
}

}  // namespace

std::string ExpandTabs(const std::string& line, int tabSize) {
    // Tab stops count from the start of the expanded line. With tabSize 8, "ab\tc" becomes "ab",
    // six blanks and "c", which puts c in column 9. A size below 1 falls back to 8.
    if (tabSize < 1) tabSize = 8;
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t') {
            // The do-while always adds at least one blank, so a tab met exactly on a stop still
            // moves on to the next stop.
            do out += ' ';
            while (out.size() % std::size_t(tabSize) != 0);
        } else {
            out += c;
        }
    }
    return out;
}

void PutAtColumn(std::string& line, int column, const std::string& text) {
    const std::size_t start = std::size_t(column - 1);
    // The line is padded with blanks when the field reaches past its end: "12" with "ab" at column
    // 5 becomes "12  ab". The column must be 1 or more, which ColumnsUsable ensures for the file
    // run.
    if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
}

std::string FormatFixed(double value, int width, int decimals) {
    // The first call only measures. The second writes into a buffer one longer for the NUL, which
    // pop_back then drops. The width is a minimum: 3.14159 with width 8 and 2 decimals gives "
    // 3.14", but 12345.678 with width 6 gives the 8 characters "12345.68".
    const int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, value);
    text.pop_back();
    return text;
}

std::optional<double> ReadField(const std::string& line, int column, int width) {
    const std::size_t start = std::size_t(column - 1);
    // Column and width are tested before start is used, and a start beyond the end of the line
    // means there is no field. substr then clamps the width at the end of the line.
    if (column < 1 || width < 1 || start >= line.size()) return std::nullopt;
    std::string field = line.substr(start, std::size_t(width));
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // Only blanks are trimmed here, which is enough because the caller has already expanded tabs.
    // For example, "  12.5 " becomes "12.5".
    field = field.substr(first, field.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(field.c_str(), &end);
    // The whole trimmed text must be the number. "12.5x" leaves end on 'x' and is refused, and so
    // are overflowing values, which set errno, as well as infinities and NaN.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool ConvertAsciiFile(CoordinateEngine& engine, const AsciiConversionSettings& settings,
                      Interaction& ui) {
    const AsciiColumns& c = settings.columns;
    if (!ColumnsUsable(c)) {
        ui.error(
            "The first column and the width of X and Y must be 1 or more, and lines to skip and "
            "decimal places 0 or more.");
        return false;
    }
    // The column check and the preparation both come before the save dialog, so a bad layout or
    // bad coordinate settings end the command without asking for a file.
    const auto setup = PrepareConversion(engine, settings.input, settings.output, ui);
    if (!setup) return false;

    FileDialogOptions options;
    options.title = "Save converted ascii file as";
    options.askBeforeOverwrite = true;
    const auto chosen = ui.saveFile(options);
    if (!chosen) return false;
    const std::string& outputPath = *chosen;
    // A plain comparison of the names catches the obvious case before the input is checked for
    // existence.
    if (outputPath == settings.inputPath) {
        ui.error("input and output files must have different names");
        return false;
    }
    if (settings.inputPath.empty() || !FileExists(settings.inputPath)) {
        ui.error("input and output files must be selected");
        return false;
    }
    // Another spelling of the same file would be emptied before it is read.
    if (SameFile(outputPath, settings.inputPath)) {
        ui.error("input and output files must have different names");
        return false;
    }

    // Binary mode keeps '\r' in every line, so the ending is stripped by hand below and one ending
    // is chosen for the whole output.
    std::ifstream in(settings.inputPath, std::ios::binary);
    if (!in) {
        ui.error(OpenErrorText(settings.inputPath, errno));
        return false;
    }
    bool lineFeedAlone = false;
    const int lineCount = CountLines(in, lineFeedAlone);
    // CountLines read to end of file and left the eof and fail bits set. Without clear() the seekg
    // back to the start would fail and no line would be converted.
    in.clear();
    in.seekg(0);
    // The output is truncated only after the input has been opened and counted.
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        ui.error(CreateErrorText(outputPath, std::strerror(errno)));
        return false;
    }
    const char* const lineEnd = lineFeedAlone ? "\n" : "\r\n";
    // max keeps the range valid for an empty input file.
    ui.setProgressRange(1, std::max(lineCount, 1));

    std::string line;
    int counter = 0;
    for (; counter < c.skipLines && std::getline(in, line); ++counter) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << line << lineEnd;
    }

    Remembered answer = Remembered::None;
    bool unreadable = false;
    bool stopped = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = ExpandTabs(line, settings.tabSize);
        ++counter;
        ui.setProgress(counter);
        const auto x = ReadField(line, c.firstColumnX, c.widthX);
        const auto y = ReadField(line, c.firstColumnY, c.widthY);
        // A line where either field is missing or is not a number ends the whole run. The lines
        // already written stay in the output.
        if (!x || !y) {
            unreadable = true;
            break;
        }
        // Input coordinates are scaled before the conversion and output coordinates after it; for
        // example, scalerIn 0.3048 turns feet into meters.
        const PointConversion point =
            ConvertPoint(engine, *setup, *x * settings.scalerIn, *y * settings.scalerIn);
        if (point.done) {
            PutAtColumn(line,
                        c.firstColumnX,
                        FormatFixed(point.x * settings.scalerOut, c.widthX, c.decimalPlacesX));
            PutAtColumn(line,
                        c.firstColumnY,
                        FormatFixed(point.y * settings.scalerOut, c.widthY, c.decimalPlacesY));
            out << line << lineEnd;
        } else if (point.failed) {
            if (answer == Remembered::Abort) break;
            if (answer != Remembered::Ignore) {
                const Answer a = ui.message(
                    MessageKind::Error,
                    "Error: line number " + std::to_string(counter) + "\n" + point.errorText,
                    "Error",
                    MessageButtons::AbortRetryIgnore);
                answer = a == Answer::Abort    ? Remembered::Abort
                         : a == Answer::Ignore ? Remembered::Ignore
                                               : Remembered::Retry;
            }
        }
        ui.pump();
        if (ui.stopRequested()) {
            stopped = true;
            break;
        }
    }
    // The stream is flushed before its state is read, so that a failed final write is counted in
    // written.
    out.flush();
    const bool written = bool(out);
    out.close();
    if (unreadable) ui.error("unable to read data at line number: " + std::to_string(counter));
    if (!written)
        ui.error(CreateErrorText(outputPath, "the converted lines could not all be written"));
    if (stopped)
        Information(ui,
                    "conversion stopped after line number: " + std::to_string(counter) +
                        "; the output holds the lines converted before it");
    else
        Information(ui, "conversion completed");
    // Puts the progress bar back at its start once the messages have been shown.
    ui.setProgress(1);
    return written;
}

std::optional<std::pair<double, double>> ConvertAsciiPoint(CoordinateEngine& engine,
                                                           const CoordinateSideSettings& input,
                                                           const CoordinateSideSettings& output,
                                                           double easting, double northing,
                                                           Interaction& ui) {
    const auto setup = PrepareConversion(engine, input, output, ui);
    if (!setup) return std::nullopt;
    const PointConversion point = ConvertPoint(engine, *setup, easting, northing);
    // The error is shown when the point failed, and "conversion completed" is shown in every case
    // once the preparation has passed.
    if (point.failed) ui.message(MessageKind::Error, point.errorText, "Error", MessageButtons::Ok);
    Information(ui, "conversion completed");
    if (!point.done) return std::nullopt;
    return std::make_pair(point.x, point.y);
}
