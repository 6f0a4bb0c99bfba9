/*
 * Reads a fixed-column navigation text file into records sorted by line name and shotpoint, groups
 * them into lines and interpolates positions along a line. ReadNavigationFile checks the layout
 * and reads the whole file. It splits the text into lines and cuts and parses the name, shotpoint,
 * easting and northing columns of each line after the skipped ones. It then stable-sorts by name,
 * ignoring case, and by shotpoint, warns of duplicate shotpoints and builds the line list. Lines
 * hold index ranges into the sorted records, so InterpolatePosition and the data form depend on
 * that order.
 */
#include "tools/nav/navigation_file.h"

#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "tools/nav/ascii_xy_conversion.h"

const NavigationPreset kNavigationPresets[2] = {
    {"UKOOA", {0, 1, 16, 17, 24, 45, 52, 53, 60, 8}},
    {"SEG P1 EN", {36, 2, 13, 20, 25, 47, 55, 56, 64, 8}},
};

namespace {

// Compares byte by byte ignoring case; when one name is a prefix of the other, the shorter sorts
// first, so "L1" comes before "l10" and "ab" equals "AB".
int CompareNames(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string Columns(int start, int end) {
    return std::to_string(start) + "-" + std::to_string(end);
}

}  // namespace

bool LineNamesEqual(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareNames(a, b) == 0;
}

bool LineNameLess(const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; }

namespace {
// Orders by name ignoring case, then by shotpoint. Records with the same name and shotpoint
// compare equal, which the stable sort relies on to keep them in file order.
bool RecordLess(const NavRecord& a, const NavRecord& b) {
    const int names = CompareNames(a.lineName, b.lineName);
    return names != 0 ? names < 0 : a.shotpoint < b.shotpoint;
}
}  // namespace

// Expects records grouped so that each name's records are consecutive; a name appearing in two
// separate runs gives two lines. Each line holds the inclusive first and last index of its run,
// and an empty input gives no lines.
std::vector<LineRecord> BuildLineList(const std::vector<NavRecord>& records) {
    std::vector<LineRecord> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0 && LineNamesEqual(records[i].lineName, records[i - 1].lineName)) {
            lines.back().lastIndex = int32_t(i);
            continue;
        }
        lines.push_back(LineRecord{records[i].lineName, int32_t(i), int32_t(i)});
    }
    return lines;
}

std::string CheckNavFileLayout(const NavFileLayout& layout) {
    if (layout.skipLines < 0) return "The number of lines to skip cannot be negative.";
    // The window offers these two; a stop every 2147483647 columns would make one tab a
    // line of gigabytes before the line is refused.
    if (layout.tabSize != 4 && layout.tabSize != 8)
        return "The tab size must be 4 or 8, not " + std::to_string(layout.tabSize) + ".";
    // Each range is 1-based and inclusive; a start beyond a line's length passes here, and
    // CutColumns then returns empty for it.
    const struct {
        const char* what;
        int start, end;
    } fields[] = {{"line name", layout.lineNameStart, layout.lineNameEnd},
                  {"shotpoint", layout.spStart, layout.spEnd},
                  {"easting", layout.eastingStart, layout.eastingEnd},
                  {"northing", layout.northingStart, layout.northingEnd}};
    for (const auto& field : fields) {
        if (field.start < 1 || field.end < field.start)
            return std::string("The ") + field.what + " columns " +
                   Columns(field.start, field.end) +
                   " are not a range of columns: the start must be 1 or more and the end at "
                   "least the start.";
    }
    return {};
}

// Columns are 1-based and inclusive: start 3 and end 5 on "abcdefg" give "cde". A range running
// past the line's end is cut at the end, and one starting past it gives empty.
std::string CutColumns(const std::string& line, int start, int end) {
    if (start < 1 || end < start) return {};
    const std::size_t from = std::size_t(start - 1);
    if (from >= line.size()) return {};
    return line.substr(from, std::size_t(end - start + 1));
}

std::optional<double> ParseNavNumber(const std::string& text) {
    const std::string number = Trim(text);
    if (number.empty()) return std::nullopt;
    // Decimal digits, a point, a sign and an exponent only: no hexadecimal, no "inf" or "nan".
    for (char c : number)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '-' &&
            c != 'e' && c != 'E')
            return std::nullopt;
    // from_chars does not take a leading '+', so one is skipped here. A second '+' is refused, and
    // a text that was only "+" is refused as well.
    const char* first = number.data();
    const char* last = first + number.size();
    if (*first == '+') ++first;
    if (first == last || *first == '+') return std::nullopt;
    double value = 0;
    // from_chars reads the same text whatever the locale says a decimal point is.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Range errors, trailing text such as "1-2", and infinite values all give no value: "  -12.5 "
    // gives -12.5, while "1e400" gives nothing.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

// The whole file, or empty with `error` set.
bool ReadWholeFile(const std::string& path, std::string& text, int& error) {
    // The whole text is read at offset 0 in one call; a negative size or a failed read is reported
    // as EIO.
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) {
        error = file.error();
        return false;
    }
    const int64_t size = file.size();
    if (size < 0) {
        error = EIO;
        return false;
    }
    text.resize(std::size_t(size));
    if (size > 0 && !file.readAt(0, text.data(), text.size())) {
        error = EIO;
        return false;
    }
    return true;
}

// The lines of the text: each ends at LF, CR LF or a CR alone (files from old Macintosh
// programs), which is dropped; a last line without an end counts too.
std::vector<std::pair<std::size_t, std::size_t>> SplitLines(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    // Example: "a\r\nb\rc\n" gives "a", "b" and "c", and "a\n\nb" gives an empty line between; a
    // final line end adds no empty line.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

// Two messages: first the bad text, its columns and the file line number, then an Abort message;
// the caller stops reading after it.
void ShowUnreadableNumber(int lineNumber, const char* what, const std::string& text, int start,
                          int end, Interaction& ui) {
    ui.message(MessageKind::Error,
               "\"" + Trim(text) + "\" in the " + what + " columns " + Columns(start, end) +
                   " is not a number.",
               "Navigation line number " + std::to_string(lineNumber),
               MessageButtons::Ok);
    ui.message(MessageKind::Error, "Unable to continue", std::string(), MessageButtons::Abort);
}

}  // namespace

NavReadResult ReadNavigationFile(const std::string& path, const NavFileLayout& layout,
                                 Interaction& ui) {
    NavReadResult result;
    // A missing file or an empty path returns the result as constructed, with no message.
    if (path.empty() || !FileExists(path)) return result;
    if (const std::string problem = CheckNavFileLayout(layout); !problem.empty()) {
        ui.error(problem);
        return result;
    }
    std::string text;
    int error = 0;
    if (!ReadWholeFile(path, text, error)) {
        ui.error(OpenErrorText(path, error));
        return result;
    }
    // From here every early return reports Failed. No records are in result.navigation then, since
    // records move there only after the whole file has parsed.
    result.outcome = NavReadOutcome::Failed;
    const auto lines = SplitLines(text);
    // Counts and line numbers are capped at 2147483647 to fit the int the progress calls take.
    const int lineCount = int(std::min<std::size_t>(lines.size(), 2147483647));
    ui.setProgressRange(1, std::max(lineCount, 1));

    std::vector<NavRecord> records;
    std::vector<int> lineNumbers;  // of each record, for warnings in the order of the file
    // skipLines was checked to be non-negative, so the cast is exact; skipping at least as many
    // lines as the file has gives no records and still a Read result.
    const std::size_t skip = std::size_t(layout.skipLines);
    records.reserve(lines.size() > skip ? lines.size() - skip : 0);
    lineNumbers.reserve(records.capacity());
    std::string line;
    for (std::size_t i = skip; i < lines.size(); ++i) {
        line.assign(text, lines[i].first, lines[i].second);
        // Tabs are expanded at the layout's tab size before the columns are cut; lines without
        // tabs are used as they are.
        if (line.find('\t') != std::string::npos) line = ExpandTabs(line, layout.tabSize);
        const int lineNumber = int(std::min<std::size_t>(i + 1, 2147483647));
        ui.setProgress(lineNumber);
        NavRecord record;
        // The line name is not parsed and may be empty; only the three numbers must read.
        record.lineName = Trim(CutColumns(line, layout.lineNameStart, layout.lineNameEnd));
        const struct {
            const char* what;
            int start, end;
            double* value;
        } numbers[] = {{"shotpoint", layout.spStart, layout.spEnd, &record.shotpoint},
                       {"easting", layout.eastingStart, layout.eastingEnd, &record.easting},
                       {"northing", layout.northingStart, layout.northingEnd, &record.northing}};
        for (const auto& field : numbers) {
            const std::string cut = CutColumns(line, field.start, field.end);
            const std::optional<double> value = ParseNavNumber(cut);
            // The first unreadable number ends the whole read, so no partial navigation is
            // returned.
            if (!value) {
                ShowUnreadableNumber(lineNumber, field.what, cut, field.start, field.end, ui);
                return result;
            }
            *field.value = *value;
        }
        records.push_back(std::move(record));
        lineNumbers.push_back(lineNumber);
        // Lets the interface handle events after each record, so a stop request is seen between
        // lines; it also ends with Failed.
        ui.pump();
        if (ui.stopRequested()) return result;
    }

    // Sorting once, stably, keeps same-name, same-shotpoint records in the order of the file.
    std::vector<uint32_t> order(records.size());
    // Indices are sorted rather than records, so each record moves only once, into
    // navigation.records, and lineNumbers stays aligned with the unsorted records.
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return RecordLess(records[a], records[b]);
    });
    std::vector<std::pair<int, std::size_t>> duplicates;  // line number, sorted index
    Navigation& navigation = result.navigation;
    navigation.records.reserve(records.size());
    // After sorting, a duplicate sits right after a record with the same name and shotpoint.
    // Comparing with the last record moved makes three equal records give two warnings.
    for (std::size_t k = 0; k < order.size(); ++k) {
        NavRecord& record = records[order[k]];
        if (k > 0) {
            const NavRecord& before = navigation.records.back();
            if (before.shotpoint == record.shotpoint &&
                LineNamesEqual(before.lineName, record.lineName))
                duplicates.emplace_back(lineNumbers[order[k]], k);
        }
        navigation.records.push_back(std::move(record));
    }
    // Sorting by file line number gives the warnings in the file's order rather than in sorted
    // order.
    std::sort(duplicates.begin(), duplicates.end());
    for (const auto& [lineNumber, index] : duplicates) {
        const NavRecord& record = navigation.records[index];
        ui.warning("Duplicate shotpoint " + FormatGeneral(record.shotpoint) + " for line " +
                   record.lineName);
    }
    navigation.lines = BuildLineList(navigation.records);
    // Progress goes back to 1 once the read is complete.
    ui.setProgress(1);
    result.outcome = NavReadOutcome::Read;
    return result;
}

// The binary search keeps records[lo].shotpoint <= s < records[hi].shotpoint within the line,
// relying on the rising shotpoints the sort leaves. With extrapolate set, a point before the line
// uses the first two records and one after it uses the last two, extending the segment through
// them.
std::optional<NavPosition> InterpolatePosition(double s, const LineRecord& line,
                                               const std::vector<NavRecord>& records,
                                               bool extrapolate) {
    if (!std::isfinite(s) || line.firstIndex < 0 || line.lastIndex < line.firstIndex ||
        std::size_t(line.lastIndex) >= records.size())
        return std::nullopt;
    const auto sp = [&](int32_t i) { return records[std::size_t(i)].shotpoint; };
    if (!extrapolate && (s < sp(line.firstIndex) || s > sp(line.lastIndex))) return std::nullopt;
    int32_t lo = line.firstIndex, hi = line.lastIndex;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (s >= sp(mid))
            lo = mid;
        else
            hi = mid;
    }
    const NavRecord& a = records[std::size_t(lo)];
    const NavRecord& b = records[std::size_t(hi)];
    // Equal shotpoints, including a line of one record where lo equals hi, give the first record's
    // position instead of dividing by zero.
    if (a.shotpoint == b.shotpoint) return NavPosition{a.easting, a.northing};
    // Example: shotpoints 100 and 110 at eastings 5000 and 5100, with s = 104, give t = 0.4 and an
    // easting of 5040.
    const double t = (s - a.shotpoint) / (b.shotpoint - a.shotpoint);
    return NavPosition{a.easting + t * (b.easting - a.easting),
                       a.northing + t * (b.northing - a.northing)};
}

// The name is followed directly by three right-aligned 15-character columns: the shotpoint to 11
// significant digits, the easting and northing to 12; a longer number widens its column.
std::string NavDataRow(const NavRecord& record) {
    char numbers[128];
    std::snprintf(numbers,
                  sizeof numbers,
                  "%15.11g %15.12g %15.12g",
                  record.shotpoint,
                  record.easting,
                  record.northing);
    return record.lineName + numbers;
}
