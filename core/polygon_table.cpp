#include "core/polygon_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>

#include "core/file_checks.h"
#include "core/number_formats.h"

void PolygonTable::SetRowCount(int count) {
    rows.resize(std::size_t(std::max(count, 0)), std::vector<PolygonCell>(columnNames.size()));
}

void PolygonTable::Empty() {
    for (auto& row : rows) std::fill(row.begin(), row.end(), PolygonCell{});
    decimals = 0;
}

namespace {

// Counts beyond these are not a polygon anyone drew by hand; they only come from damaged files.
constexpr long kMaxColumns = 1000;
constexpr long kMaxRows = 10000000;
// A polygon file is text a person can read; a larger one is not a polygon file.
constexpr int64_t kMaxFileBytes = int64_t(1) << 30;
const char* const kEmptyName = "(.;#;.)";

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool LeadingWholeNumber(const std::string& line, long& value) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const char* start = line.c_str() + i;
    if (!std::isdigit(static_cast<unsigned char>(*start)) && *start != '-' && *start != '+')
        return false;
    char* end = nullptr;
    value = std::strtol(start, &end, 10);
    return end != start;
}

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole item must be the number: a NUL byte inside it ends the C string early.
    return end == text.c_str() + text.size() && std::isfinite(value) &&
           !std::isspace(static_cast<unsigned char>(text.front()));
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits the records part of the file into items: bare words, or double-quoted strings in
// which a doubled quote stands for one quote. Blanks, tabs and line ends separate items.
bool Tokenize(const std::string& text, std::vector<std::string>& items) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        std::string item;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item += text[i++];
            }
            if (!closed) return false;
        } else {
            while (i < text.size() && !IsSeparator(text[i])) item += text[i++];
        }
        items.push_back(item);
    }
    return true;
}

// A name is written bare unless reading it back would split or unquote it.
std::string QuotedName(const std::string& name) {
    if (name.empty()) return kEmptyName;
    if (name.find_first_of(" \t\r\n") == std::string::npos && name.front() != '"') return name;
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A value right-aligned in 12 characters with `decimals` decimals; a larger value takes the
// room it needs, so every digit is written.
std::string FixedField(double value, int decimals) {
    const int length = std::snprintf(nullptr, 0, "%12.*f", decimals, value);
    std::string field(std::size_t(std::max(length, 0)) + 1, '\0');
    std::snprintf(field.data(), field.size(), "%12.*f", decimals, value);
    field.pop_back();
    return field;
}

bool GetLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

std::optional<PolygonTable> ReadPolygonFile(const std::string& path) {
    // Read through a handle that refuses pipes and devices: they could block or never end.
    std::string contents;
    {
        FileHandle file(path, O_RDONLY);
        if (!file.isOpen()) return std::nullopt;
        const int64_t size = file.size();
        if (size < 0 || size > kMaxFileBytes) return std::nullopt;
        contents.resize(std::size_t(size));
        if (!file.readAt(0, contents.data(), contents.size())) return std::nullopt;
    }
    std::istringstream in(contents);
    PolygonTable table;
    std::string line;
    long columns = 0, rows = 0;
    if (!GetLine(in, table.comment)) return std::nullopt;
    if (!GetLine(in, line) || !LeadingWholeNumber(line, columns)) return std::nullopt;
    if (!GetLine(in, line) || !LeadingWholeNumber(line, rows)) return std::nullopt;
    if (columns < 1 || columns > kMaxColumns || rows < 0 || rows > kMaxRows) return std::nullopt;
    if (!GetLine(in, line)) return std::nullopt;
    std::istringstream flagWords(line);
    std::string words[4];
    for (std::string& word : words) flagWords >> word;  // tabs count as blanks
    bool flags[4] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string flag = Upper(words[i]);
        if (flag != "TRUE" && flag != "FALSE") return std::nullopt;
        flags[i] = flag == "TRUE";
    }
    flags[3] = Upper(words[3]) == "TRUE";
    const bool rowAttributes = flags[0], columnNames = flags[1], rowNames = flags[2];

    std::stringstream rest;
    rest << in.rdbuf();
    std::vector<std::string> items;
    if (!Tokenize(rest.str(), items)) return std::nullopt;
    std::size_t next = 0;
    const auto take = [&](std::string& item) {
        if (next >= items.size()) return false;
        item = items[next++];
        return true;
    };

    table.columnNames.assign(std::size_t(columns), std::string());
    if (columnNames) {
        for (std::string& name : table.columnNames) {
            if (!take(name)) return std::nullopt;
            if (name == kEmptyName) name.clear();
        }
    }
    // Rows are added as their records are read: the count on line 3 may be far larger than
    // what the file holds, and is only believed once the records are there.
    table.rows.clear();
    for (long r = 0; r < rows; ++r) {
        if (next >= items.size()) return std::nullopt;
        auto& row = table.rows.emplace_back(std::size_t(columns));
        std::string item;
        double number = 0;
        if (rowAttributes && (!take(item) || !ParseNumber(item, number))) return std::nullopt;
        if (rowNames && !take(item)) return std::nullopt;
        for (PolygonCell& cell : row) {
            if (!take(item)) return std::nullopt;
            if (item == "###") {
                cell = {};
            } else if (Upper(item) == "NAN") {
                cell.kind = PolygonCell::Kind::NotNumber;
            } else if (ParseNumber(item, number)) {
                cell = PolygonCell::Of(number);
            } else {
                return std::nullopt;
            }
        }
    }
    // Anything after the records is only allowed as the nominal-variables section.
    if (next < items.size() && !(flags[3] && items[next] == "<VARTYPES>")) return std::nullopt;
    return table;
}

std::string PolygonFileText(const PolygonTable& table, const std::string& path) {
    const std::string eol = "\r\n";
    // The comment is one line: a line break in it (a path may hold one) would end it early.
    std::string comment =
        table.comment.empty() ? "Exported by SDL DataTable component: " + path : table.comment;
    for (char& c : comment)
        if (c == '\r' || c == '\n') c = ' ';
    std::string text = comment + eol;
    text += std::to_string(table.columnCount()) + "\t;nr. of columns" + eol;
    text += std::to_string(table.rowCount()) + "\t;nr. of rows" + eol;
    text +=
        "TRUE TRUE TRUE FALSE\t;row attributes, column names, row names, nominal variables" + eol;
    for (const std::string& name : table.columnNames) text += "\t" + QuotedName(name);
    text += eol;
    for (const auto& row : table.rows) {
        text += std::string("0\t") + kEmptyName;
        for (const PolygonCell& cell : row) {
            text += "\t";
            if (cell.kind == PolygonCell::Kind::Empty) {
                text += "###";
            } else if (cell.kind == PolygonCell::Kind::NotNumber) {
                text += "NAN";
            } else {
                text += FixedField(cell.value, table.decimals);
            }
        }
        text += eol;
    }
    return text;
}

bool WritePolygonFile(const PolygonTable& table, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = PolygonFileText(table, path);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    return bool(out);
}

Polygon GatherPolygon(const PolygonTable& table) {
    Polygon polygon;
    if (table.columnCount() < 2) return polygon;
    for (const auto& row : table.rows) {
        if (!row[0].isNumber() || !row[1].isNumber()) break;
        polygon.x.push_back(float(row[0].value));
        polygon.y.push_back(float(row[1].value));
    }
    return polygon;
}

std::string CopyCells(const PolygonTable& table, int firstRow, int lastRow, int firstColumn,
                      int lastColumn) {
    std::string text;
    for (int r = std::max(firstRow, 0); r <= lastRow && r < table.rowCount(); ++r) {
        for (int c = std::max(firstColumn, 0); c <= lastColumn && c < table.columnCount(); ++c) {
            const PolygonCell& cell = table.rows[std::size_t(r)][std::size_t(c)];
            text += c == std::max(firstColumn, 0) ? " " : "\t";
            text += cell.isNumber() ? FormatGeneral(cell.value) : "####";
        }
        text += "\r\n";
    }
    return text;
}

bool PasteText(PolygonTable& table, const std::string& text, int row, int column, PasteRows rows) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; GetLine(in, line);) lines.push_back(line);
    if (lines.empty()) return false;
    const int needed = row + int(lines.size());
    table.SetRowCount(rows == PasteRows::FitRows ? needed : std::max(needed, table.rowCount()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::vector<double> numbers;
        bool started = false;
        for (std::string word; words >> word;) {
            double value = 0;
            if (ParseNumber(word, value)) {
                started = true;
                numbers.push_back(value);
            } else if (started) {
                break;
            }
        }
        auto& cells = table.rows[std::size_t(row) + i];
        for (std::size_t k = 0; k < numbers.size() && column + int(k) < table.columnCount(); ++k)
            cells[std::size_t(column) + k] = PolygonCell::Of(numbers[k]);
    }
    return true;
}
