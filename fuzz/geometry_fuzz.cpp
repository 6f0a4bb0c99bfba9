// The geometry scan on odd files and odd words: it ends, reads only inside the 240-byte trace
// headers, and its report holds together (no more positions than traces, every trace read at
// the end of the full pass).
#include "core/interaction.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/headers/geometry_grid.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const int inlineByte = input.take<uint8_t>();
    const auto inlineFormat = HeaderValueFormat(input.take<uint8_t>() % 4);
    const int xlineByte = input.take<uint8_t>();
    const auto xlineFormat = HeaderValueFormat(input.take<uint8_t>() % 4);
    const std::string path = FuzzFile("geometry.sgy", input.rest(), input.restSize());

    SilentInteraction ui;
    auto file = SegyFile::Open(path, ui);
    if (!file) return 0;
    try {
        const GeometryReport quick = QuickGeometry(*file);
        Require(quick.tracesRead <= quick.traceCount || quick.traceCount == 0,
                "the sample holds no more traces than the file");
        const auto full = CompleteGeometry(*file, quick, nullptr);
        Require(full && full->complete(), "the full pass reads every trace");
        if (full->grid) {
            const GridStats& grid = *full->grid;
            Require(grid.positions + grid.extraTraces == full->traceCount,
                    "every trace is at one position");
            Require(grid.positions <= grid.rectangle,
                    "the positions lie in the rectangle of the ranges");
        }
        GeometryReportLines(*full);
        GeometryJson(*full);
        const HeaderSample sample = ReadHeaderSample(*file, 64);
        const GeometryWord il{inlineByte, inlineFormat}, xl{xlineByte, xlineFormat};
        LineWordsBehave(sample, il, xl);
        CoordinateWordsBehave(sample, il, xl);
        SameInEveryTrace(sample, il);
    } catch (const IoError&) {
    }
    return 0;
}
