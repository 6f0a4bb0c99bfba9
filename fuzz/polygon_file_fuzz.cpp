// The polygon file loader on any bytes: it ends, and what it loads saves and loads back the
// same.
#include "fuzz/fuzz_support.h"
#include "core/polygon_table.h"

namespace {
bool SameTable(const PolygonTable& a, const PolygonTable& b) {
    if (a.columnNames != b.columnNames || a.rows.size() != b.rows.size()) return false;
    for (std::size_t r = 0; r < a.rows.size(); ++r)
        for (std::size_t c = 0; c < a.rows[r].size(); ++c) {
            const PolygonCell& x = a.rows[r][c];
            const PolygonCell& y = b.rows[r][c];
            if (x.kind != y.kind || (x.isNumber() && x.value != y.value)) return false;
        }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile("polygon.txt", data, size);
    auto loaded = ReadPolygonFile(path);
    if (!loaded) return 0;
    Require(loaded->columnCount() >= 1, "a loaded table has a column");
    GatherPolygon(*loaded);
    // Saving rounds values to the shown decimals once; from then on a save loads back unchanged.
    const std::string saved = FuzzFolder() + "/saved.txt";
    Require(WritePolygonFile(*loaded, saved), "a loaded table saves");
    auto first = ReadPolygonFile(saved);
    Require(first.has_value(), "a saved table loads");
    Require(first->columnNames == loaded->columnNames, "column names load as saved");
    Require(WritePolygonFile(*first, saved), "a loaded table saves again");
    auto second = ReadPolygonFile(saved);
    Require(second.has_value() && SameTable(*first, *second), "a saved table loads back the same");
    return 0;
}
