// The XY polygon table and its text file: the table the batch cut and 3D subset windows edit,
// read and written in the data-table file format (comment, counts, flags, names, records).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PolygonCell {
    enum class Kind { Empty, NotNumber, Number };
    Kind kind = Kind::Empty;
    double value = 0.0;

    static PolygonCell Of(double v) { return {Kind::Number, v}; }
    bool isNumber() const { return kind == Kind::Number; }
};

struct PolygonTable {
    std::string comment;  // first line of the file loaded last; empty: none
    std::vector<std::string> columnNames{"Easting", "Northing"};
    int decimals = 0;  // decimals shown, and written
    std::vector<std::vector<PolygonCell>> rows;

    PolygonTable() : rows(4, std::vector<PolygonCell>(2)) {}
    int columnCount() const { return int(columnNames.size()); }
    int rowCount() const { return int(rows.size()); }
    void SetRowCount(int count);  // new rows are empty
    void Empty();                 // every cell empty, 0 decimals
};

// Reads a polygon file; an empty result means the file breaks a rule of the format ("Not valid
// data file"), and nothing of it is used.
std::optional<PolygonTable> ReadPolygonFile(const std::string& path);
// The file's text, lines ending in CR LF.
std::string PolygonFileText(const PolygonTable& table, const std::string& path);
// Writes the file; false when it could not be written completely.
bool WritePolygonFile(const PolygonTable& table, const std::string& path);

// The polygon: rows from the top down to (not including) the first whose easting or northing
// holds no number.
struct Polygon {
    std::vector<float> x, y;
    int size() const { return int(x.size()); }
};
Polygon GatherPolygon(const PolygonTable& table);

// Clipboard text of the cells rows [firstRow, lastRow] x columns [firstColumn, lastColumn]:
// a line per row ending in CR LF, the first value after a blank, the others after a tab,
// full precision, "####" for a cell without a number.
std::string CopyCells(const PolygonTable& table, int firstRow, int lastRow, int firstColumn,
                      int lastColumn);
// Fills the table from text at (row, column), 0-based: in each line the text before the first
// number is skipped and the numbers fill successive columns. With FitRows the table gets
// exactly the rows down to the last line (as pasting from the clipboard does); with GrowOnly
// it only grows when the block reaches past its end. Returns false (table unchanged) when the
// text has no line.
enum class PasteRows { FitRows, GrowOnly };
bool PasteText(PolygonTable& table, const std::string& text, int row, int column, PasteRows rows);
