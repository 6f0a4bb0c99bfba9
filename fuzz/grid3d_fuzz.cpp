// The 3D subset and padding against a brute-force model: a small cube made from the input
// (inlines in order, either way; within an inline xlines either way, with gaps, repeats, or out
// of order), ranges and a polygon from the input, and the output compared trace by trace with
// what reading every trace gives. A tool either writes exactly the model's traces, or refuses
// an inline whose xlines it would have to search and which do not run one way, having written
// exactly the model's traces of the inlines before it. Get xline range gives what the walk over
// every inline number of a small range gives.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/polygon_table.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/3d/grid3d.h"
#include "tools/3d/pad3d.h"
#include "tools/3d/subset3d.h"

namespace {

constexpr int kSamples = 2;
constexpr int kTraceSize = kTraceHeaderBytes + 4 * kSamples;

struct Trace {
    int64_t il = 0, xl = 0;
    float x = 0, y = 0;
};

// Answers the save dialog with the output path and every question with No.
class FuzzInteraction : public SilentInteraction {
public:
    explicit FuzzInteraction(std::string output) : output_(std::move(output)) {}
    std::optional<std::string> saveFile(const FileDialogOptions&) override { return output_; }
    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override {
        if (kind == MessageKind::Error) errors.push_back(text);
        // The question before an output of 100 times the input is answered No and counted;
        // the others (a line word of one number, padding into fewer traces) are answered Yes,
        // so that the run goes on to what the model checks.
        if (buttons == MessageButtons::YesNo) {
            if (text.find("more than 100 times") == std::string::npos) return Answer::Yes;
            ++questions;
        }
        return SilentInteraction::message(kind, text, title, buttons);
    }
    std::vector<std::string> errors;
    int questions = 0;

private:
    std::string output_;
};

// An output trace as the model sees it: the input trace it copies (1-based, 0 for a padded
// trace), its position, and whether its samples are zero.
struct OutTrace {
    int source = 0;
    int64_t il = 0, xl = 0;
    bool zeroed = false;
    bool operator==(const OutTrace& o) const {
        return source == o.source && il == o.il && xl == o.xl && zeroed == o.zeroed;
    }
};

std::vector<OutTrace> ReadOutput(const std::string& path, const Grid3D& grid) {
    std::vector<OutTrace> traces;
    const std::string bytes = ReadWholeFile(path);
    for (std::size_t o = kFileHeaderBytes; o + kTraceSize <= bytes.size(); o += kTraceSize) {
        const auto* h = reinterpret_cast<const uint8_t*>(bytes.data() + o);
        OutTrace t;
        t.source = ReadInt32BE(h, 0);
        t.il = int64_t(ReadHeaderValue(h, std::size_t(grid.inlineWord.byteLocation - 1),
                                       grid.inlineWord.format, ByteOrder::BigEndian));
        t.xl = int64_t(ReadHeaderValue(h, std::size_t(grid.xlineWord.byteLocation - 1),
                                       grid.xlineWord.format, ByteOrder::BigEndian));
        t.zeroed = std::all_of(h + kTraceHeaderBytes, h + kTraceSize, [](uint8_t b) { return b == 0; });
        traces.push_back(t);
    }
    return traces;
}

bool RunsOneWay(const std::vector<int64_t>& values) {
    int direction = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const int step = values[i] > values[i - 1] ? 1 : values[i] < values[i - 1] ? -1 : 0;
        if (step && direction && step != direction) return false;
        if (step) direction = step;
    }
    return true;
}

// Whether `value` is on the walk start, start + step, ...
bool OnWalk(int64_t value, int64_t start, int64_t step) {
    return value >= start && (value - start) % step == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t shape = input.take<uint8_t>();
    const int inlineCount = 1 + shape % 6;
    const bool inlinesDown = shape & 0x08;
    const bool shortWords = shape & 0x10;
    const int64_t inlineBase = input.take<int8_t>();
    const int inlineGap = 1 + input.take<uint8_t>() % 3;

    // The cube: the traces of each inline together, inlines in increasing (or decreasing) number.
    std::vector<Trace> cube;
    std::vector<int> inlineIndexes;
    for (int i = 0; i < inlineCount; ++i) inlineIndexes.push_back(inlinesDown ? inlineCount - 1 - i : i);
    for (int i : inlineIndexes) {
        const uint8_t form = input.take<uint8_t>();
        const int count = form % 7;
        const int64_t xlineBase = input.take<int8_t>();
        const int xlineGap = 1 + (form >> 3) % 3;
        std::vector<int64_t> xlines;
        for (int k = 0; k < count; ++k) xlines.push_back(xlineBase + k * xlineGap);
        if (form & 0x20) std::reverse(xlines.begin(), xlines.end());
        if ((form & 0x40) && count > 1) xlines.insert(xlines.begin() + 1, xlines[1]);  // a repeat
        if ((form & 0x80) && count > 2)  // out of order
            std::rotate(xlines.begin(), xlines.begin() + long(xlines.size() / 2), xlines.end());
        for (std::size_t k = 0; k < xlines.size(); ++k) {
            Trace t;
            t.il = inlineBase + i * inlineGap;
            t.xl = xlines[k];
            // Eastings rise along the inline in file order, with fractions; northings by inline.
            t.x = float(1000.25 + 10.5 * double(k));
            t.y = float(5000.5 + 20 * i);
            cube.push_back(t);
        }
    }
    if (cube.empty()) return 0;

    Grid3D grid;
    if (shortWords) {
        grid.inlineWord = {9, HeaderValueFormat::Int16};
        grid.xlineWord = {13, HeaderValueFormat::Int16};
    }
    const HeaderWord xWord{73, HeaderValueFormat::IeeeFloat}, yWord{77, HeaderValueFormat::IeeeFloat};
    grid.path = FuzzFolder() + "/cube.sgy";
    {
        SilentInteraction quiet;
        auto file = SegyFile::Create(grid.path, kSamples, 5, 4000, quiet);
        if (!file) return 0;
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        uint8_t trace[kTraceSize];
        for (std::size_t t = 0; t < cube.size(); ++t) {
            std::memset(trace, 0, sizeof trace);
            WriteInt32BE(int32_t(t + 1), 0, trace);
            WriteHeaderValue(double(cube[t].il), grid.inlineWord.format, Rounding::HalfEven,
                             std::size_t(grid.inlineWord.byteLocation - 1), trace,
                             ByteOrder::BigEndian);
            WriteHeaderValue(double(cube[t].xl), grid.xlineWord.format, Rounding::HalfEven,
                             std::size_t(grid.xlineWord.byteLocation - 1), trace,
                             ByteOrder::BigEndian);
            WriteIeeeBE(cube[t].x, 72, trace);
            WriteIeeeBE(cube[t].y, 76, trace);
            WriteIeeeBE(1.0f + float(t), kTraceHeaderBytes, trace);
            WriteIeeeBE(-1.0f, kTraceHeaderBytes + 4, trace);
            file->AppendTrace(trace);
        }
        file->Flush();
    }
    const int64_t inputBytes = int64_t(kFileHeaderBytes) + int64_t(cube.size()) * kTraceSize;

    // The settings.
    const uint8_t ranges = input.take<uint8_t>();
    grid.inlines.set = ranges & 1;
    grid.inlines.first = int32_t(inlineBase + input.take<int8_t>() % 8);
    grid.inlines.last = (ranges & 2) ? 2147483647 : int32_t(grid.inlines.first + input.take<uint8_t>() % 24);
    grid.inlines.nth = 1 + input.take<uint8_t>() % 4;
    grid.xlines.set = ranges & 4;
    grid.xlines.first = input.take<int8_t>();
    grid.xlines.last = (ranges & 8) ? 2147483647 : int32_t(grid.xlines.first + input.take<uint8_t>() % 24);
    grid.xlines.nth = 1 + input.take<uint8_t>() % 3;
    Polygon polygon;
    const int vertices = input.take<uint8_t>() % 5;
    for (int v = 0; v < vertices; ++v) {
        polygon.x.push_back(float(990 + input.take<uint8_t>() * 0.5 + 0.3));
        polygon.y.push_back(float(4990 + input.take<uint8_t>() * 0.75 + 0.1));
    }
    const std::string output = FuzzFolder() + "/out.sgy";

    // The inlines the file holds, each with its traces in file order.
    std::map<int64_t, std::vector<int>> byInline;
    for (std::size_t t = 0; t < cube.size(); ++t) byInline[cube[t].il].push_back(int(t));
    const auto xlinesOf = [&](const std::vector<int>& traces) {
        std::vector<int64_t> xlines;
        for (int t : traces) xlines.push_back(cube[std::size_t(t)].xl);
        return xlines;
    };
    const int64_t firstTraceInline = cube.front().il, lastTraceInline = cube.back().il;

    if (ranges & 0x10) {
        // Get xline range over a small set range: the walk over every number of it.
        if (grid.inlines.set && int64_t(grid.inlines.last) - grid.inlines.first <= 64 &&
            grid.inlines.last >= grid.inlines.first) {
            SilentInteraction ui;
            auto file = SegyFile::Open(grid.path, ui);
            const int count = file->traceCount;
            int64_t minimum = XlineOf(*file, count, grid), maximum = minimum;
            for (int64_t il = grid.inlines.first; il <= grid.inlines.last; ++il)
                for (const TraceSearch& found : {FindFirstTrace(*file, grid.inlineWord, 1, count, double(il)),
                                                 FindLastTrace(*file, grid.inlineWord, 1, count, double(il))}) {
                    minimum = std::min(minimum, XlineOf(*file, found.trace, grid));
                    maximum = std::max(maximum, XlineOf(*file, found.trace, grid));
                }
            const auto range = GetXlineRange(grid, false, ui);
            Require(range && range->min == minimum && range->max == maximum,
                    "Get xline range gives the walk over every inline number");
        }
        return 0;
    }

    // The inlines the tools visit: held, within the range, on the walk from its first.
    int64_t first = grid.inlines.first, last = grid.inlines.last;
    if (!grid.inlines.set) {
        first = std::min(firstTraceInline, lastTraceInline);
        last = std::max(firstTraceInline, lastTraceInline);
    }
    const int64_t nth = grid.inlines.nth;
    std::vector<int64_t> visited;
    for (const auto& [il, traces] : byInline)
        if (il <= last && OnWalk(il, first, nth)) visited.push_back(il);

    if (!(ranges & 0x20)) {
        // The subset: Extract (with or without the polygon) or Blank.
        Subset3DSettings settings;
        settings.grid = grid;
        settings.setXYPolygon = ranges & 0x40;
        settings.xWord = xWord;
        settings.yWord = yWord;
        settings.polygon = polygon;
        const bool blank = ranges & 0x80;
        if (!blank && settings.setXYPolygon && polygon.size() < 3) return 0;  // refused up front
        std::vector<OutTrace> expected;
        bool refused = false;
        const bool usePolygon = blank ? polygon.size() >= 3 : settings.setXYPolygon;
        for (int64_t il : visited) {
            const std::vector<int>& traces = byInline[il];
            if (grid.xlines.set && !RunsOneWay(xlinesOf(traces))) {
                refused = true;
                break;
            }
            for (int t : traces) {
                const Trace& c = cube[std::size_t(t)];
                if (grid.xlines.set &&
                    (c.xl < grid.xlines.first || c.xl > grid.xlines.last ||
                     (c.xl - grid.xlines.first) % grid.xlines.nth != 0))
                    continue;
                const bool inside =
                    usePolygon && PointInPolygon(polygon.size(), polygon.x.data(), polygon.y.data(), c.x, c.y);
                if (!blank && settings.setXYPolygon && !inside) continue;
                expected.push_back({t + 1, c.il, c.xl, blank && inside});
            }
        }
        FuzzInteraction ui(output);
        std::remove(output.c_str());
        const Subset3DResult result =
            Subset3D(settings, blank ? SubsetAction::Blank : SubsetAction::Extract, ui);
        Require((result.outcome == RunOutcome::Finished) == !refused,
                "the subset refuses exactly the inlines whose xlines it cannot search");
        Require(ReadOutput(output, grid) == expected, "the subset writes the model's traces");
        return 0;
    }

    // Padding: to a rectangle (with ranges set) or the missing xlines.
    const bool rectangle = ranges & 0x40;
    Pad3DSettings settings;
    settings.grid = grid;
    if (rectangle) settings.grid.inlines.set = settings.grid.xlines.set = true;
    const Grid3D& g = settings.grid;
    if (g.inlines.set && g.inlines.last < g.inlines.first) return 0;
    if (g.xlines.set && g.xlines.last < g.xlines.first) return 0;
    const int64_t xStep = g.xlines.nth;
    // The output's size first: a file of more than 100 times the input is asked about (No).
    double count = 0;
    if (rectangle) {
        count = double((int64_t(g.inlines.last) - g.inlines.first) / nth + 1) *
                double((int64_t(g.xlines.last) - g.xlines.first) / xStep + 1);
    } else {
        for (int64_t il : visited) {
            const auto xlines = xlinesOf(byInline[il]);
            int64_t from = std::min(xlines.front(), xlines.back()), to = std::max(xlines.front(), xlines.back());
            if (g.xlines.set) {
                from = std::max<int64_t>(from, g.xlines.first);
                to = std::min<int64_t>(to, g.xlines.last);
            }
            for (int64_t xl = from; xl <= to; ++xl) count += (xl - g.xlines.first) % xStep == 0;
        }
    }
    // One no SEG-Y file can hold or that does not fit on the disk is refused without a question.
    std::remove(output.c_str());
    const double bytes = double(kFileHeaderBytes) + count * kTraceSize;
    const std::optional<int64_t> room = RoomForFile(output);
    const bool refusedOutright = count > double(kMaxTraceCount) || (room && bytes > double(*room));
    const bool asked = !refusedOutright && bytes > 100.0 * double(inputBytes);
    const bool tooLarge = refusedOutright || asked;
    std::vector<OutTrace> expected;
    bool refused = tooLarge;
    const auto copyOrPad = [&](int64_t il, int64_t xl, const std::vector<int>& traces, bool padBetween) {
        const auto xlines = xlinesOf(traces);
        for (std::size_t k = 0; k < traces.size(); ++k)
            if (xlines[k] == xl) {
                expected.push_back({traces[k] + 1, il, xl, false});
                return;
            }
        const int64_t lo = *std::min_element(xlines.begin(), xlines.end());
        const int64_t hi = *std::max_element(xlines.begin(), xlines.end());
        if (padBetween && !(xl > lo && xl < hi)) return;
        expected.push_back({0, il, xl, true});
    };
    if (!tooLarge) {
        if (rectangle) {
            for (int64_t il = g.inlines.first; il <= g.inlines.last && !refused; il += nth) {
                const auto held = byInline.find(il);
                if (held != byInline.end() && !RunsOneWay(xlinesOf(held->second))) {
                    refused = true;
                    break;
                }
                for (int64_t xl = g.xlines.first; xl <= g.xlines.last; xl += xStep) {
                    if (held == byInline.end())
                        expected.push_back({0, il, xl, true});
                    else
                        copyOrPad(il, xl, held->second, false);
                }
            }
        } else {
            for (int64_t il : visited) {
                const std::vector<int>& traces = byInline[il];
                const auto xlines = xlinesOf(traces);
                if (!RunsOneWay(xlines)) {
                    refused = true;
                    break;
                }
                // Positions beyond the inline's own xlines give nothing.
                int64_t from = std::min(xlines.front(), xlines.back());
                int64_t to = std::max(xlines.front(), xlines.back());
                if (g.xlines.set) {
                    from = std::max<int64_t>(from, g.xlines.first);
                    to = std::min<int64_t>(to, g.xlines.last);
                }
                for (int64_t xl = from; xl <= to; ++xl)
                    if ((xl - g.xlines.first) % xStep == 0) copyOrPad(il, xl, traces, true);
            }
        }
    }
    FuzzInteraction ui(output);
    std::remove(output.c_str());
    const Pad3DResult result =
        Pad3D(settings, rectangle ? PadAction::Rectangle : PadAction::MissingXlines, ui);
    Require(result.finished == !refused, "padding refuses exactly what the model refuses");
    Require(asked == (ui.questions > 0), "padding asks before an output of 100 times the input");
    if (tooLarge) {
        Require(!FileExists(output), "an output refused by its size is not created");
        return 0;
    }
    Require(ReadOutput(output, g) == expected, "padding writes the model's traces");
    return 0;
}
