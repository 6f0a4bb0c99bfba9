// The navigation file reader on any bytes, in either column layout: it ends, and what it reads
// is one sorted collection whose lines each hold a run of records of one name, and each record's
// own shotpoint has a position on its line.
#include "core/interaction.h"
#include "fuzz/fuzz_support.h"
#include "tools/nav/navigation_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t choice = input.take<uint8_t>();
    NavFileLayout layout = kNavigationPresets[choice & 1].layout;
    layout.tabSize = (choice & 2) ? 4 : 8;
    if (choice & 4) layout.skipLines = 0;
    const std::string path = FuzzFile("line.nav", input.rest(), input.restSize());
    SilentInteraction ui;
    const NavReadResult read = ReadNavigationFile(path, layout, ui);
    if (read.outcome != NavReadOutcome::Read) return 0;
    const Navigation& nav = read.navigation;
    int32_t next = 0;
    for (const LineRecord& line : nav.lines) {
        Require(line.firstIndex == next && line.lastIndex >= line.firstIndex &&
                    line.lastIndex < int32_t(nav.records.size()),
                "the lines cover the records in order, each a run of its own");
        for (int32_t i = line.firstIndex; i <= line.lastIndex; ++i) {
            const NavRecord& record = nav.records[std::size_t(i)];
            Require(LineNamesEqual(record.lineName, line.lineName), "a line holds one name");
            if (i > line.firstIndex)
                Require(!(record.shotpoint < nav.records[std::size_t(i - 1)].shotpoint),
                        "the records of a line rise in shotpoint");
            for (bool extrapolate : {false, true}) {
                const auto at =
                    InterpolatePosition(record.shotpoint, line, nav.records, extrapolate);
                Require(at.has_value(), "a shotpoint of the line has a position on it");
                InterpolatePosition(record.shotpoint + 0.5, line, nav.records, extrapolate);
            }
            NavDataRow(record);
        }
        next = line.lastIndex + 1;
    }
    Require(next == int32_t(nav.records.size()), "every record is on a line");
    return 0;
}
