/*
 * Turns a GeometryReport into aligned text lines (GeometryReportLines) and into one compact JSON
 * object (GeometryJson). Both walk the report in the same order: file or problem, trace counts,
 * the inline, crossline and coordinate words found, then the 3D grid or else the 2D line, words
 * with one value, units, and the text-header claims. Counts of traces, missing values, holes and
 * duplicates appear only when report.complete() says every header was read; before that, ranges
 * are marked as coming from the sample. The JSON is assembled by hand: JsonObject appends key and
 * value pairs whose values are already-serialised JSON text.
 */
#include "tools/headers/geometry_report.h"

#include <cmath>
#include <cstdio>

namespace {

// Thirteen spaces, the width Line pads labels to, so continuation lines start under the values of
// labelled lines.
const char* const kIndent = "             ";  // under the values of the labelled lines

std::string Number(int64_t value) { return std::to_string(value); }

// A real number with at most `decimals` decimals and no trailing zeros.
std::string Fixed(double value, int decimals) {
    // NaN fails both comparisons and becomes "nan"; infinities keep their sign.
    if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
    char text[64];
    // For example, Fixed(12.5, 3) prints "12.500" and is trimmed to "12.5", and Fixed(3.0, 2)
    // prints "3.00" and becomes "3".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // Zeros are trimmed only after a decimal point, so Fixed(100, 0) stays "100".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative value rounds to "-0.00", which trims to "-0" and is shown as "0".
    if (s == "-0") s = "0";
    return s;
}

std::string Line(const std::string& label, const std::string& text) {
    std::string line = label;
    // Labels are padded with spaces to 13 columns; a longer label would be cut to 13 characters.
    line.resize(13, ' ');
    return line + text;
}

std::string Plural(int64_t count, const std::string& one, const std::string& many) {
    // Only a count of exactly 1 takes the singular form, so zero reads "0 holes".
    return Number(count) + " " + (count == 1 ? one : many);
}

std::string List(const std::vector<int64_t>& values, int64_t total) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Number(values[i]);
    // missingValues may list fewer values than the missing count; ", ..." marks the rest. For
    // example, values {4, 7} with a total of 5 give "4, 7, ...".
    if (total > int64_t(values.size())) text += ", ...";
    return text;
}

std::string NumbersText(const NumberStats& stats, const std::string& one, const std::string& many,
                        bool complete) {
    std::string text = Number(stats.first) + " to " + Number(stats.last) + ", step " +
                       Number(stats.step);
    // Before every trace is read, count and missing would describe only the sample, so only the
    // range and step are given.
    if (!complete) return text + " (from the sample)";
    text += ": " + Plural(stats.count, one, many);
    // Once complete, a full range reads like "100 to 500, step 2: 201 inlines, none missing".
    if (stats.missing == 0) return text + ", none missing";
    return text + ", " + Number(stats.missing) + " missing (" +
           List(stats.missingValues, stats.missing) + ")";
}

std::string Coordinates(double x, double y) { return "X " + Fixed(x, 2) + ", Y " + Fixed(y, 2); }

std::string CornerText(const GridCorner& corner, bool withCoordinates) {
    std::string text =
        "inline " + Number(corner.inlineNumber) + ", crossline " + Number(corner.xlineNumber);
    if (withCoordinates) text += ": " + Coordinates(corner.x, corner.y);
    return text;
}

std::string BytesList(const std::vector<int>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == bytes.size() ? " and " : ", ") + std::to_string(bytes[i]);
    return text;
}

std::string ScalarText(int scalar) {
    // A positive scalar multiplies the stored coordinates and a negative one divides them. For
    // example, -100 reads "scalar -100 (divided by 100)", while 0 and 1 get no explanation.
    if (scalar == 0 || scalar == 1) return "scalar " + std::to_string(scalar);
    if (scalar > 0) return "scalar " + std::to_string(scalar) + " (times " + std::to_string(scalar) + ")";
    return "scalar " + std::to_string(scalar) + " (divided by " + std::to_string(-scalar) + ")";
}

std::string SortText(const GridStats& grid) {
    const char* inlines = grid.inlinesAscending ? "ascending" : "descending";
    const char* xlines = grid.xlinesAscending ? "ascending" : "descending";
    const std::string offsets = grid.offsetsAscending ? "offsets ascending" : "offsets descending";
    // In the pre-stack texts below, only this flag picks between the two line orders, so any order
    // other than InlineMajor is worded crossline by crossline.
    const bool byInline = grid.order == SortOrder::InlineMajor;
    const std::string lines = byInline ? "inline by inline" : "crossline by crossline";
    const std::string outer = byInline ? std::string("inlines ") + inlines
                                       : std::string("crosslines ") + xlines;
    const std::string inner = byInline ? std::string("crosslines ") + xlines
                                       : std::string("inlines ") + inlines;
    // A pre-stack file names where its offsets come in.
    switch (grid.offsetPlace) {
        case OffsetPlace::None: break;
        case OffsetPlace::WithinGathers:
            return "sorted " + lines + " (" + outer + ", " + inner + " within each, " + offsets +
                   " within each gather)";
        case OffsetPlace::Outermost:
            return "sorted offset by offset, then " + lines + " (" + offsets + "; " + outer +
                   ", " + inner + " within each)";
        case OffsetPlace::Between:
            return "sorted " + lines + ", then offset by offset (" + outer + ", " + offsets +
                   " within each, " + inner + " within each offset)";
        case OffsetPlace::Unsorted: return "not sorted by inline, crossline and offset";
    }
    switch (grid.order) {
        case SortOrder::InlineMajor:
            return std::string("sorted inline by inline (inlines ") + inlines + ", crosslines " +
                   xlines + " within each)";
        case SortOrder::CrosslineMajor:
            return std::string("sorted crossline by crossline (crosslines ") + xlines +
                   ", inlines " + inlines + " within each)";
        case SortOrder::Unsorted: break;
    }
    // Reached for SortOrder::Unsorted after the second switch breaks out.
    return "not sorted by inline or by crossline";
}

const char* OffsetPlaceName(OffsetPlace place) {
    switch (place) {
        case OffsetPlace::None: break;
        case OffsetPlace::WithinGathers: return "within-gathers";
        case OffsetPlace::Outermost: return "outermost";
        case OffsetPlace::Between: return "between-lines";
        case OffsetPlace::Unsorted: return "unsorted";
    }
    // OffsetPlace::None breaks out of the switch and is named "none".
    return "none";
}

const char* SortName(SortOrder order) {
    switch (order) {
        case SortOrder::InlineMajor: return "inline-major";
        case SortOrder::CrosslineMajor: return "crossline-major";
        case SortOrder::Unsorted: break;
    }
    return "unsorted";
}

const char* VerdictText(TextClaim::Verdict verdict) {
    switch (verdict) {
        case TextClaim::Verdict::Agrees: return "agrees with the words";
        case TextClaim::Verdict::Disagrees: return "that word does not behave as one";
        case TextClaim::Verdict::NotUsed: break;
    }
    return "not used";
}

const char* VerdictName(TextClaim::Verdict verdict) {
    switch (verdict) {
        case TextClaim::Verdict::Agrees: return "agrees";
        case TextClaim::Verdict::Disagrees: return "disagrees";
        case TextClaim::Verdict::NotUsed: break;
    }
    return "not used";
}

std::string UnitsText(const GeometryReport& report) {
    std::string text;
    // A measurement system of 1 or 2 names metres or feet, and angular coordinate units override
    // it. With neither, the text is empty and the caller writes no Units line.
    if (report.measurementSystem == 1) text = "metres";
    if (report.measurementSystem == 2) text = "feet";
    switch (report.coordinateUnits) {
        case 2: return "seconds of arc";
        case 3: return "decimal degrees";
        case 4: return "degrees, minutes, seconds";
        default: break;
    }
    return text.empty() ? std::string() : text + " (binary header bytes 55-56)";
}

void AddGrid(const GeometryReport& report, std::vector<std::string>& lines) {
    // Only called when report.grid holds a value.
    const GridStats& grid = *report.grid;
    const bool complete = report.complete();
    lines.push_back(Line("Geometry:", "3D volume, " + SortText(grid)));
    lines.push_back(Line("Inlines:", NumbersText(grid.inlines, "inline", "inlines", complete)));
    lines.push_back(
        Line("Crosslines:", NumbersText(grid.xlines, "crossline", "crosslines", complete)));
    if (grid.offsets) {
        lines.push_back(Line("Offsets:", NumbersText(*grid.offsets, "offset", "offsets", complete)));
        // For example, fewest 3 and most 3 give "3 offsets at a position", and fewest 1 and most 4
        // give "1 to 4 offsets at a position".
        std::string gathers = Plural(grid.gathers, "position holds", "positions hold") +
                              " traces of several offsets, " +
                              (grid.fewestOffsets == grid.mostOffsets
                                   ? Number(grid.mostOffsets)
                                   : Number(grid.fewestOffsets) + " to " + Number(grid.mostOffsets)) +
                              (grid.mostOffsets == 1 ? " offset" : " offsets") + " at a position";
        if (!complete) gathers += " (from the sample)";
        lines.push_back(Line("Gathers:", gathers));
    }
    // Positions, holes and duplicates are written only when every header was read, because a
    // sample cannot show them.
    if (complete) {
        std::string positions = Number(grid.positions) + " of the " + Number(grid.rectangle) +
                                " of the rectangle of these ranges";
        positions += grid.holes == 0 ? "; no holes inside inlines"
                                     : "; " + Plural(grid.holes, "hole", "holes") +
                                           " inside inlines";
        lines.push_back(Line("Positions:", positions));
        if (grid.duplicatedPositions == 0) {
            lines.push_back(Line("Duplicates:", "none"));
        } else {
            lines.push_back(Line("Duplicates:",
                                 Plural(grid.duplicatedPositions, "position", "positions") +
                                     (grid.offsets ? " and offsets" : "") +
                                     " with more than one trace (" +
                                     Plural(grid.extraTraces, "extra trace", "extra traces") +
                                     ")"));
            // Each duplicate is listed on an indented line; CornerText is given zero coordinates,
            // which are not printed because withCoordinates is false.
            for (const DuplicatePosition& d : grid.duplicates)
                lines.push_back(kIndent + CornerText({d.inlineNumber, d.xlineNumber, 0, 0}, false) +
                                (grid.offsets ? ", offset " + Number(d.offset) : std::string()) +
                                ": " + Number(d.traces) + " traces");
        }
    } else {
        lines.push_back(Line("Positions:", "holes and duplicates are counted once every trace "
                                           "has been read"));
    }
    if (!grid.fit) return;
    const GridFit& fit = *grid.fit;
    if (!fit.fits) {
        std::string why;
        // When the fit fails, one reason is given, tested in this order: the two grid directions
        // less than 5 degrees apart, then traces lying off the grid, and otherwise the bin sizes
        // themselves.
        if (fit.angle < 5.0)
            why = "along inlines and along crosslines they move the same way (" +
                  Fixed(fit.angle, 2) + " degrees apart)";
        else if (fit.outliers > 0)
            why = Plural(fit.outliers, "trace lies", "traces lie") +
                  " farther than a quarter bin from it";
        else
            why = "its bins would be " + Fixed(fit.inlineBin, 6) + " by " + Fixed(fit.xlineBin, 6);
        lines.push_back(Line("Grid:", "X and Y do not fit one grid: " + why));
        return;
    }
    lines.push_back(Line("Bin size:", Fixed(fit.inlineBin, 3) + " between inlines, " +
                                          Fixed(fit.xlineBin, 3) + " between crosslines"));
    lines.push_back(Line("Rotation:", "inlines run at azimuth " + Fixed(fit.inlineAzimuth, 2) +
                                          " degrees (towards higher crosslines), crosslines at " +
                                          Fixed(fit.xlineAzimuth, 2) +
                                          " degrees (towards higher inlines)"));
    lines.push_back(kIndent + std::string("the two directions are ") + Fixed(fit.angle, 2) +
                    " degrees apart; azimuths clockwise from grid north");
    std::string misfit = "every trace within " + Fixed(fit.maxMisfit, 3) + " of its grid position";
    // With outliers, the largest misfit given is that of the other traces, those within a quarter
    // bin.
    if (fit.outliers > 0)
        misfit = Plural(fit.outliers, "trace lies", "traces lie") +
                 " farther than a quarter bin from its grid position; the others within " +
                 Fixed(fit.maxMisfit, 3);
    lines.push_back(Line("Fit:", misfit + " (rms " + Fixed(fit.rmsMisfit, 3) + ")"));
    // The origin line repeats the first corner, which the Corners lines list again.
    lines.push_back(Line("Origin:", CornerText(grid.corners[0], true)));
    // The first of the four corners carries the "Corners:" label; the other three are indented
    // under it.
    for (int i = 0; i < 4; ++i)
        lines.push_back(i == 0 ? Line("Corners:", CornerText(grid.corners[i], true))
                               : kIndent + CornerText(grid.corners[i], true));
}

void AddLine(const GeometryReport& report, std::vector<std::string>& lines) {
    const LineStats& line = *report.line;
    lines.push_back(Line("Geometry:", "2D line, " + Plural(line.traces, "trace", "traces")));
    if (line.spacing)
        lines.push_back(Line("Spacing:", Fixed(*line.spacing, 3) + " between neighbouring traces"));
    // A number range is written only when both its word and its stats are present.
    const auto numbers = [&](const char* label, const std::optional<GeometryWord>& word,
                             const std::optional<NumberStats>& stats) {
        if (!word || !stats) return;
        lines.push_back(Line(label, Number(stats->first) + " to " + Number(stats->last) + " (" +
                                        WordText(*word) + ")"));
    };
    numbers("Shotpoints:", line.shotpointWord, line.shotpoints);
    numbers("CDPs:", line.cdpWord, line.cdps);
    // The end coordinates are written only when both the first and the last trace have them.
    if (line.start && line.end) {
        lines.push_back(Line("First trace:", Coordinates(line.start->x, line.start->y)));
        lines.push_back(Line("Last trace:", Coordinates(line.end->x, line.end->y)));
    }
}

// ---- JSON -----------------------------------------------------------------------------------

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    // The byte is below 0x20 here and so not negative, and unsigned(c) is its
                    // plain value.
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string Real(double value) {
    // JSON has no NaN or infinity, so non-finite values are written as null.
    if (!std::isfinite(value)) return "null";
    return FormatGeneral(value);
}

class JsonObject {
public:
    // rawValue is inserted as given, so callers pass valid JSON: a quoted string, number, literal,
    // object or array. A comma precedes every pair after the first.
    JsonObject& add(const std::string& key, const std::string& rawValue) {
        text_ += (text_.empty() ? "" : ",") + Quoted(key) + ":" + rawValue;
        return *this;
    }
    std::string str() const { return "{" + text_ + "}"; }

private:
    std::string text_;
};

std::string WordJson(const GeometryWord& word) {
    return JsonObject()
        .add("byte", std::to_string(word.byteLocation))
        .add("format", Quoted(FormatText(word.format)))
        .str();
}

std::string NumbersJson(const NumberStats& stats, bool complete) {
    JsonObject o;
    // first, last and step are always written. count, missing and missing_values follow only when
    // every header was read, matching the text output.
    o.add("first", Number(stats.first)).add("last", Number(stats.last)).add("step", Number(stats.step));
    if (complete) {
        std::string missing;
        for (int64_t v : stats.missingValues) missing += (missing.empty() ? "" : ",") + Number(v);
        o.add("count", Number(stats.count))
            .add("missing", Number(stats.missing))
            .add("missing_values", "[" + missing + "]");
    }
    return o.str();
}

std::string BytesJson(const std::vector<int>& bytes) {
    std::string text;
    for (int b : bytes) text += (text.empty() ? "" : ",") + std::to_string(b);
    return "[" + text + "]";
}

std::string CornerJson(const GridCorner& corner, bool withCoordinates) {
    JsonObject o;
    o.add("inline", Number(corner.inlineNumber)).add("crossline", Number(corner.xlineNumber));
    if (withCoordinates) o.add("x", Real(corner.x)).add("y", Real(corner.y));
    return o.str();
}

std::string GridJson(const GeometryReport& report) {
    const GridStats& grid = *report.grid;
    const bool complete = report.complete();
    JsonObject o;
    o.add("sort_order", Quoted(SortName(grid.order)))
        .add("inlines_ascending", grid.inlinesAscending ? "true" : "false")
        .add("crosslines_ascending", grid.xlinesAscending ? "true" : "false")
        .add("inlines", NumbersJson(grid.inlines, complete))
        .add("crosslines", NumbersJson(grid.xlines, complete));
    // The offset keys appear only for a pre-stack grid, and offsets_at_a_position nests the fewest
    // and most counts as an object.
    if (grid.offsets)
        o.add("offset_order", Quoted(OffsetPlaceName(grid.offsetPlace)))
            .add("offsets_ascending", grid.offsetsAscending ? "true" : "false")
            .add("offsets", NumbersJson(*grid.offsets, complete))
            .add("gathers", Number(grid.gathers))
            .add("offsets_at_a_position", JsonObject()
                                              .add("fewest", Number(grid.fewestOffsets))
                                              .add("most", Number(grid.mostOffsets))
                                              .str());
    // As in the text output, positions, holes and duplicates need a complete read. The offset of a
    // duplicate is included only in a pre-stack file.
    if (complete) {
        std::string duplicates;
        for (const DuplicatePosition& d : grid.duplicates) {
            JsonObject duplicate;
            duplicate.add("inline", Number(d.inlineNumber)).add("crossline", Number(d.xlineNumber));
            if (grid.offsets) duplicate.add("offset", Number(d.offset));
            duplicates += (duplicates.empty() ? "" : ",") +
                          duplicate.add("traces", Number(d.traces)).str();
        }
        o.add("positions", Number(grid.positions))
            .add("rectangle", Number(grid.rectangle))
            .add("holes", Number(grid.holes))
            .add("duplicated_positions", Number(grid.duplicatedPositions))
            .add("extra_traces", Number(grid.extraTraces))
            .add("duplicates", "[" + duplicates + "]");
    }
    // Corners get x and y only when the fit holds. Otherwise only their inline and crossline
    // numbers are written.
    const bool fits = grid.fit && grid.fit->fits;
    if (grid.fit) {
        const GridFit& fit = *grid.fit;
        o.add("fit", JsonObject()
                         .add("fits", fit.fits ? "true" : "false")
                         .add("inline_bin", Real(fit.inlineBin))
                         .add("crossline_bin", Real(fit.xlineBin))
                         .add("inline_azimuth", Real(fit.inlineAzimuth))
                         .add("crossline_azimuth", Real(fit.xlineAzimuth))
                         .add("angle", Real(fit.angle))
                         .add("rms_misfit", Real(fit.rmsMisfit))
                         .add("max_misfit", Real(fit.maxMisfit))
                         .add("outliers", Number(fit.outliers))
                         .str());
    }
    std::string corners;
    // Every entry of grid.corners is written, whether or not a fit exists.
    for (const GridCorner& c : grid.corners)
        corners += (corners.empty() ? "" : ",") + CornerJson(c, fits);
    o.add("corners", "[" + corners + "]");
    return o.str();
}

}  // namespace

std::string FormatText(HeaderValueFormat format) {
    return HeaderValueFormatText(format);
}

std::string WordText(const GeometryWord& word) {
    // The end byte is the start plus the word's size minus one. For example, a word at byte 189
    // whose format is four bytes long reads "bytes 189-192".
    return "bytes " + std::to_string(word.byteLocation) + "-" +
           std::to_string(word.byteLocation + HeaderValueSize(word.format) - 1) + ", " +
           FormatText(word.format);
}

std::vector<std::string> GeometryReportLines(const GeometryReport& report) {
    std::vector<std::string> lines;
    lines.push_back(Line("File:", report.path));
    // A problem ends the report right after the file line.
    if (!report.problem.empty()) {
        lines.push_back(Line("Geometry:", report.problem));
        return lines;
    }
    // There are three cases: every header read; the pass still going, with the sampled count; or
    // the pass ended with the reason in unfinished.
    if (report.complete())
        lines.push_back(Line("Traces:", Number(report.traceCount) + ", every trace header read"));
    else if (report.unfinished.empty())
        lines.push_back(Line("Traces:", Number(report.traceCount) + "; " +
                                            Number(report.tracesRead) +
                                            " trace headers read so far, spread over the file"));
    else
        lines.push_back(Line("Traces:", Number(report.traceCount) + "; " +
                                            Number(report.tracesRead) +
                                            " trace headers read, spread over the file; the "
                                            "others could not be read: " + report.unfinished));
    if (report.lines) {
        const LineWordsFound& found = *report.lines;
        std::string how = SurenessText(found.sureness);
        // The sureness is followed by its reasons, the first after a colon and the rest after
        // semicolons.
        for (std::size_t i = 0; i < found.reasons.size(); ++i)
            how += (i == 0 ? ": " : "; ") + found.reasons[i];
        std::string inlineText = WordText(found.inlineWord) + " (" + how + ")";
        if (!found.inlineAlsoAt.empty())
            inlineText += "; the same numbers at byte " + BytesList(found.inlineAlsoAt);
        lines.push_back(Line("Inline:", inlineText));
        std::string xlineText = WordText(found.xlineWord);
        if (!found.xlineAlsoAt.empty())
            xlineText += "; the same numbers at byte " + BytesList(found.xlineAlsoAt);
        lines.push_back(Line("Crossline:", xlineText));
        if (found.offsetWord)
            lines.push_back(Line("Offset:", WordText(*found.offsetWord) +
                                                " (tells apart the traces of one position)"));
    }
    if (report.coordinates) {
        const CoordinatesFound& xy = *report.coordinates;
        std::string text = "X " + WordText(xy.x) + "; Y bytes " + std::to_string(xy.y.byteLocation) +
                           "-" + std::to_string(xy.y.byteLocation + 3) + "; " +
                           ScalarText(xy.scalar) + " at bytes 71-72" +
                           (xy.scalarVaries ? " in most traces" : "") + " (" +
                           SurenessText(xy.sureness) + ")";
        // alsoAt lists other bytes found to hold the same coordinates as the chosen words.
        if (!xy.alsoAt.empty()) text += "; the same coordinates at byte " + BytesList(xy.alsoAt);
        lines.push_back(Line("X, Y:", text));
    }
    // A 3D grid takes precedence over a 2D line. With neither, the message depends on whether the
    // caller gave byte hints.
    if (report.grid) {
        AddGrid(report, lines);
    } else if (report.line) {
        AddLine(report, lines);
    } else if (report.hints.any()) {
        std::string given;
        // A hint byte of 0 means no hint for that role. For example, a crossline hint of 193 alone
        // reads "byte 193 for the crossline".
        if (report.hints.inlineByte != 0)
            given = "byte " + std::to_string(report.hints.inlineByte) + " for the inline";
        if (report.hints.xlineByte != 0)
            given += (given.empty() ? "byte " : " and byte ") +
                     std::to_string(report.hints.xlineByte) + " for the crossline";
        lines.push_back(Line("Geometry:", "none found: with " + given +
                                              ", no words hold inline and crossline numbers"));
    } else {
        lines.push_back(Line("Geometry:", "none found: no word of the trace header holds "
                                          "inline and crossline numbers, CDP numbers or "
                                          "coordinates"));
    }
    if (!report.constantWords.empty()) {
        std::string text;
        for (const ConstantWord& w : report.constantWords)
            text += (text.empty() ? "" : ", ") + std::string("byte ") +
                    std::to_string(w.byteLocation) + " (" + FormatGeneral(w.value) + ")";
        lines.push_back(Line("One value:", text + " in every trace read"));
    }
    const std::string units = UnitsText(report);
    // Units are written only when there is a grid or a line for them to apply to.
    if (!units.empty() && (report.grid || report.line)) lines.push_back(Line("Units:", units));
    for (std::size_t i = 0; i < report.claims.size(); ++i) {
        const TextClaim& c = report.claims[i];
        // The first claim carries the "Text header:" label and each later claim is indented under
        // it.
        lines.push_back((i == 0 ? Line("Text header:", "") : std::string(kIndent)) + "line " +
                        std::to_string(c.line) + " names byte " + std::to_string(c.byteLocation) +
                        " for the " + RoleText(c.role) + ": " + VerdictText(c.verdict));
    }
    return lines;
}

std::string GeometryJson(const GeometryReport& report) {
    JsonObject o;
    o.add("file", Quoted(report.path));
    // With a problem, the object holds only the file and the problem.
    if (!report.problem.empty()) return o.add("problem", Quoted(report.problem)).str();
    o.add("traces", Number(report.traceCount))
        .add("traces_read", Number(report.tracesRead))
        .add("complete", report.complete() ? "true" : "false");
    if (!report.unfinished.empty()) o.add("unfinished", Quoted(report.unfinished));
    // The kind follows the same precedence as the text output: a grid first, then a line.
    const char* kind = report.grid ? "3d" : report.line ? "2d" : "none";
    o.add("geometry", Quoted(kind));
    if (report.lines) {
        const LineWordsFound& found = *report.lines;
        std::string reasons;
        for (const std::string& r : found.reasons) reasons += (reasons.empty() ? "" : ",") + Quoted(r);
        o.add("inline_word", WordJson(found.inlineWord))
            .add("crossline_word", WordJson(found.xlineWord));
        if (found.offsetWord) o.add("offset_word", WordJson(*found.offsetWord));
        // The also-at and reasons arrays are always written when line words were found, even if
        // empty.
        o
            .add("inline_also_at", BytesJson(found.inlineAlsoAt))
            .add("crossline_also_at", BytesJson(found.xlineAlsoAt))
            .add("sureness", Quoted(SurenessText(found.sureness)))
            .add("reasons", "[" + reasons + "]");
    }
    if (report.coordinates) {
        const CoordinatesFound& xy = *report.coordinates;
        o.add("coordinates", JsonObject()
                                 .add("x", WordJson(xy.x))
                                 .add("y", WordJson(xy.y))
                                 .add("scalar", std::to_string(xy.scalar))
                                 .add("scalar_varies", xy.scalarVaries ? "true" : "false")
                                 .add("sureness", Quoted(SurenessText(xy.sureness)))
                                 .add("also_at", BytesJson(xy.alsoAt))
                                 .str());
    }
    if (report.grid) o.add("grid", GridJson(report));
    if (report.line) {
        const LineStats& line = *report.line;
        JsonObject l;
        l.add("traces", Number(line.traces));
        // Spacing goes through Real, so a non-finite spacing becomes null.
        if (line.spacing) l.add("spacing", Real(*line.spacing));
        if (line.shotpointWord && line.shotpoints)
            l.add("shotpoint_word", WordJson(*line.shotpointWord))
                .add("shotpoints", NumbersJson(*line.shotpoints, report.complete()));
        if (line.cdpWord && line.cdps)
            l.add("cdp_word", WordJson(*line.cdpWord))
                .add("cdps", NumbersJson(*line.cdps, report.complete()));
        if (line.start && line.end)
            l.add("first_trace", JsonObject().add("x", Real(line.start->x)).add("y", Real(line.start->y)).str())
                .add("last_trace", JsonObject().add("x", Real(line.end->x)).add("y", Real(line.end->y)).str());
        o.add("line", l.str());
    }
    // one_value is always present, as an empty array when no word held one value; the text output
    // omits that line instead.
    std::string constants;
    for (const ConstantWord& w : report.constantWords)
        constants += (constants.empty() ? "" : ",") +
                     JsonObject().add("byte", std::to_string(w.byteLocation)).add("value", Real(w.value)).str();
    o.add("one_value", "[" + constants + "]");
    // The raw binary-header codes are written, unlike the text output, which names them.
    o.add("measurement_system", std::to_string(report.measurementSystem))
        .add("coordinate_units", std::to_string(report.coordinateUnits));
    std::string claims;
    // Each claim also records whether it was explicit, which the text output leaves out.
    for (const TextClaim& c : report.claims)
        claims += (claims.empty() ? "" : ",") + JsonObject()
                                                    .add("line", std::to_string(c.line))
                                                    .add("role", Quoted(RoleText(c.role)))
                                                    .add("byte", std::to_string(c.byteLocation))
                                                    .add("explicit", c.explicitly ? "true" : "false")
                                                    .add("verdict", Quoted(VerdictName(c.verdict)))
                                                    .str();
    o.add("text_header", "[" + claims + "]");
    return o.str();
}
