/*
 * Tests the interpolation of a header word across runs of repeated values: CollectNodes turns a
 * scanned word into nodes under the duplicate and zero options, CheckNodes refuses node sets that
 * cannot give every trace a value, and InterpolateHeaderValue draws straight lines between nodes
 * and extends the outer ones past the ends. InterpolateDuplicates then reads each file's input
 * word, writes one value per trace in the chosen output format with Int32 halves rounded away from
 * zero, and reports each file it skips by name. Byte locations outside the header refuse the run,
 * and a stop from the window either leaves the file as it was or names the traces written.
 */
#include "tools/nav/duplicate_interpolation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <numeric>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

// Found by argument-dependent lookup, so outside the unnamed namespace.
static bool operator==(const InterpolationNode& a, const InterpolationNode& b) {
    // EXPECT_EQ on node lists needs this; values compare exactly, since nodes hold the values
    // read.
    return a.traceNumber == b.traceNumber && a.value == b.value;
}

namespace {

using Nodes = std::vector<InterpolationNode>;

// Printed next to a failed case so the nodes actually found can be read.
std::string Show(const Nodes& nodes) {
    std::string text;
    for (const auto& n : nodes)
        text += "(" + std::to_string(n.traceNumber) + ", " + FormatGeneral(n.value) + ") ";
    return text;
}

// The nodes of values in traces 1..n, scanned forwards or backwards.
Nodes NodesOf(const std::vector<double>& values, bool duplicates, bool zeros,
              bool backwards = false) {
    std::vector<int32_t> traces(values.size());
    // Trace numbers count from 1; a backwards scan reverses numbers and values together, so each
    // value keeps its own trace.
    std::iota(traces.begin(), traces.end(), 1);
    std::vector<double> scanned = values;
    if (backwards) {
        std::reverse(traces.begin(), traces.end());
        std::reverse(scanned.begin(), scanned.end());
    }
    DuplicateSettings settings;
    settings.duplicates = duplicates;
    settings.zeros = zeros;
    return CollectNodes(traces, scanned, settings);
}

TEST(DuplicateNodes, TheRulesOfEachOption) {
    // With duplicates on, a node sits at the first trace of each new value after the first run:
    // 100,100,100,101,101,101,102,102,102 gives (4, 101) and (7, 102). With zeros on, zeros make
    // no node; with them off, a zero is an ordinary value. A negative value adds a node on the
    // trace before it holding the last value read, as (4, 11) ahead of the -1 at trace 5; one
    // value throughout gives no nodes.
    const struct {
        const char* what;
        std::vector<double> values;
        bool duplicates, zeros, backwards;
        Nodes nodes;
    } cases[] = {
        {"runs of three",
         {100, 100, 100, 101, 101, 101, 102, 102, 102},
         true,
         true,
         false,
         {{4, 101}, {7, 102}}},
        {"zeros alone", {5, 0, 0, 8}, false, true, false, {{1, 5}, {4, 8}}},
        {"zeros kept as values",
         {5, 0, 0, 8},
         false,
         false,
         false,
         {{1, 5}, {2, 0}, {3, 0}, {4, 8}}},
        {"zeros among duplicates", {5, 5, 0, 6, 6, 0, 7}, true, true, false, {{4, 6}, {7, 7}}},
        {"a zero is a change when zeros are not interpolated",
         {5, 5, 0, 5},
         true,
         false,
         false,
         {{3, 0}, {4, 5}}},
        {"falling values scanned backwards: nodes at the high end of each run",
         {300, 300, 200, 200, 100, 100},
         true,
         true,
         true,
         {{2, 300}, {4, 200}}},
        {"a negative value holds the value before on the trace before",
         {10, 10, 11, 11, -1, -1, 12},
         true,
         true,
         false,
         {{3, 11}, {4, 11}, {7, 12}}},
        {"a negative value without duplicates takes the last value read",
         {10, 0, -1, 12},
         false,
         true,
         false,
         {{1, 10}, {2, 10}, {4, 12}}},
        {"a first value that is negative makes no node without a value before",
         {-1, 3, 4},
         false,
         true,
         false,
         {{2, 3}, {3, 4}}},
        {"all equal", {7, 7, 7}, true, true, false, {}},
        {"all zero", {0, 0, 0}, true, true, false, {}},
    };
    for (const auto& c : cases) {
        const Nodes got = NodesOf(c.values, c.duplicates, c.zeros, c.backwards);
        EXPECT_EQ(got, c.nodes) << c.what << ": " << Show(got);
    }
}

TEST(DuplicateNodes, InterpolationBetweenAndBeyondTheNodes) {
    const Nodes nodes = {{4, 101}, {7, 102}, {10, 110}};
    // Between nodes the line is straight: from 101 at trace 4 to 102 at trace 7 is 1/3 per trace.
    // Before the first node the first segment extends back, so trace 1 is 101 - 3 * 1/3 = 100;
    // after the last, the last slope of 8/3 carries on to give trace 11 as 110 + 8/3.
    const double expected[] = {100,
                               100 + 1.0 / 3,
                               100 + 2.0 / 3,
                               101,
                               101 + 1.0 / 3,
                               101 + 2.0 / 3,
                               102,
                               102 + 8.0 / 3,
                               102 + 16.0 / 3,
                               110,
                               110 + 8.0 / 3};
    for (int i = 1; i <= 11; ++i)
        EXPECT_NEAR(InterpolateHeaderValue(nodes, i), expected[i - 1], 1e-12) << i;
    // An empty text from CheckNodes means the nodes are accepted.
    EXPECT_TRUE(CheckNodes(nodes, 11).empty());
}

TEST(DuplicateNodes, TooFewNodesOrNodesOfOneTraceAreRefused) {
    // The message uses "node" in the singular for one node.
    EXPECT_NE(CheckNodes({}, 5).find("0 interpolation nodes"), std::string::npos);
    EXPECT_NE(CheckNodes({{2, 1}}, 5).find("1 interpolation node;"), std::string::npos);
    // Two nodes of trace 2 bracket trace 1; the same pair inside the list brackets nothing.
    EXPECT_NE(CheckNodes({{2, 2}, {2, 2}, {3, -3}}, 4).find("Trace 1 "), std::string::npos);
    EXPECT_TRUE(CheckNodes({{1, 2}, {3, 5}, {3, 6}, {5, 1}}, 6).empty());
    // Two nodes on one trace make a segment of zero width, so the value there is not finite.
    EXPECT_FALSE(std::isfinite(InterpolateHeaderValue({{2, 1}, {2, 3}}, 2)));
}

// A file whose trace t holds values[t-1] at byte 9 in `format`.
std::string MakeFile(const std::string& path, const std::vector<double>& values,
                     HeaderValueFormat format = HeaderValueFormat::Int32, int byte = 9) {
    // byte counts from 1, so the word starts byte - 1 bytes into its trace, after the 3600 bytes
    // of file headers.
    SegyLayout layout;
    layout.traceCount = int(values.size());
    std::vector<uint8_t> bytes = MakeSegyBytes(layout);
    for (int t = 1; t <= layout.traceCount; ++t)
        WriteHeaderValue(
            values[std::size_t(t - 1)],
            format,
            Rounding::HalfEven,
            3600 + std::size_t(t - 1) * std::size_t(layout.traceSize()) + std::size_t(byte - 1),
            bytes.data(), ByteOrder::BigEndian);
    WriteBytes(path, bytes);
    return path;
}

std::vector<double> Words(const std::string& path, int byte, HeaderValueFormat format) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The stride is the default layout's trace size, the one MakeFile writes.
    const std::size_t traceSize = SegyLayout().traceSize();
    std::vector<double> values;
    for (std::size_t at = 3600; at < bytes.size(); at += traceSize)
        values.push_back(ReadHeaderValue(bytes.data(), at + std::size_t(byte - 1), format, ByteOrder::BigEndian));
    return values;
}

class DuplicateRunTest : public ::testing::Test {
protected:
    DuplicateSettings Settings(HeaderValueFormat out, int outByte = 9) {
        DuplicateSettings s;
        s.byteLoc = 9;
        s.byteLocOut = outByte;
        s.outputFormat = out;
        return s;
    }
    TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(DuplicateRunTest, EveryTraceReceivesTheInterpolatedValueInTheOutputFormat) {
    const std::vector<double> values = {100, 100, 100, 101, 101, 101, 102, 102, 102};
    // Float formats keep the thirds to single precision; Int32 rounds to nearest: 100.33 to 100,
    // 100.67 to 101, and trace 9, extended from the last segment to 102.67, to 103.
    const struct {
        HeaderValueFormat format;
        std::vector<double> stored;
    } cases[] = {
        {HeaderValueFormat::IbmFloat,
         {100, 100.33333f, 100.66667f, 101, 101.33333f, 101.66667f, 102, 102.33333f, 102.66667f}},
        {HeaderValueFormat::IeeeFloat,
         {100, 100.33333f, 100.66667f, 101, 101.33333f, 101.66667f, 102, 102.33333f, 102.66667f}},
        {HeaderValueFormat::Int32, {100, 100, 101, 101, 101, 102, 102, 102, 103}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kHeaderValueFormatTexts[int(c.format)]);
        const std::string path = MakeFile(dir.file("line.sgy"), values);
        const auto before = ReadBytes(path);
        const DuplicateRunResult result =
            InterpolateDuplicates({path}, Settings(c.format, 181), ui);
        EXPECT_EQ(result.filesWritten, 1);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ui.statusTexts.front(), "Processing file: line.sgy");
        // The status text is cleared once the file is done.
        EXPECT_EQ(ui.statusTexts.back(), "");
        const auto stored = Words(path, 181, c.format);
        for (std::size_t i = 0; i < stored.size(); ++i)
            EXPECT_NEAR(stored[i], c.stored[i], 1e-4) << i + 1;
        // The output goes to byte 181, so the input word at byte 9 keeps its values.
        EXPECT_EQ(Words(path, 9, HeaderValueFormat::Int32), values) << "the input word stays";
        // Nothing but the output word changed.
        auto expected = before;
        const std::size_t traceSize = SegyLayout().traceSize();
        const auto after = ReadBytes(path);
        // Copy the output word of each trace, at offset 180, into the expected bytes; every other
        // byte must match the original.
        for (std::size_t at = 3600 + 180; at < after.size(); at += traceSize)
            std::copy_n(after.begin() + long(at), 4, expected.begin() + long(at));
        EXPECT_EQ(after, expected);
        ui.clear();
    }
}

TEST_F(DuplicateRunTest, HalvesAreRoundedAwayFromZero) {
    // Nodes (1, 100), (3, 101), (5, 102) put halves at traces 2 and 4; a negative half comes
    // from the line below the first node.
    const std::string path = MakeFile(dir.file("h.sgy"), {100, 0, 101, 0, 102});
    DuplicateSettings settings = Settings(HeaderValueFormat::Int32, 181);
    // With duplicates off, each non-zero value is a node and the zeros between them get
    // interpolated.
    settings.duplicates = false;
    InterpolateDuplicates({path}, settings, ui);
    EXPECT_EQ(Words(path, 181, HeaderValueFormat::Int32),
              (std::vector<double>{100, 101, 101, 102, 102}));
    const std::string down = MakeFile(dir.file("d.sgy"), {0, 1, 0, 2});
    InterpolateDuplicates({down}, settings, ui);
    // Nodes (2, 1), (4, 2): trace 1 gets 0.5 -> 1, trace 3 1.5 -> 2.
    EXPECT_EQ(Words(down, 181, HeaderValueFormat::Int32), (std::vector<double>{1, 1, 2, 2}));
    const std::string negative = MakeFile(dir.file("n.sgy"), {0, 0, 0, 1, 0, 2});
    InterpolateDuplicates({negative}, settings, ui);
    // Nodes (4, 1), (6, 2): trace 1 gets -0.5 -> -1.
    EXPECT_EQ(Words(negative, 181, HeaderValueFormat::Int32).front(), -1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DuplicateRunTest, FallingValuesAreScannedFromTheEnd) {
    // The values fall along the file, and the output byte is 9, so the input word itself is
    // overwritten.
    const std::string path =
        MakeFile(dir.file("f.sgy"), {300, 300, 200, 200, 100, 100}, HeaderValueFormat::IbmFloat);
    DuplicateSettings settings = Settings(HeaderValueFormat::IbmFloat);
    settings.inputFormat = HeaderValueFormat::IbmFloat;
    InterpolateDuplicates({path}, settings, ui);
    // Nodes (2, 300), (4, 200): a line of -50 per trace through the whole file.
    EXPECT_EQ(Words(path, 9, HeaderValueFormat::IbmFloat),
              (std::vector<double>{350, 300, 250, 200, 150, 100}));
}

TEST_F(DuplicateRunTest, FilesThatCannotBeInterpolatedAreSkippedWithTheirName) {
    const std::string flat = MakeFile(dir.file("flat.sgy"), {7, 7, 7, 7});
    const std::string oneChange = MakeFile(dir.file("one.sgy"), {7, 7, 8, 8});
    // Nodes (2, 2), (2, 2), (3, -3), (5, 5): the first two bracket trace 1.
    const std::string pair = MakeFile(dir.file("pair.sgy"), {1, 2, -3, -4, 5});
    const std::string good = MakeFile(dir.file("good.sgy"), {1, 1, 2, 2, 3, 3});
    const std::string locked = MakeFile(dir.file("locked.sgy"), {1, 1, 2, 2, 3, 3});
    ::chmod(locked.c_str(), 0444);
    std::vector<std::vector<uint8_t>> before;
    for (const auto& p : {flat, oneChange, pair, locked}) before.push_back(ReadBytes(p));
    const DuplicateRunResult result =
        InterpolateDuplicates({flat, dir.file("missing.sgy"), oneChange, pair, locked, good},
                              Settings(HeaderValueFormat::Int32, 181),
                              ui);
    // The missing file adds no message: four messages for the four files that fail.
    EXPECT_EQ(result.filesWritten, 1);
    ASSERT_EQ(ui.messages.size(), 4u);
    for (const auto& [index, path] :
         {std::pair{0, flat}, std::pair{1, oneChange}, std::pair{2, pair}, std::pair{3, locked}}) {
        EXPECT_EQ(ui.messages[std::size_t(index)].kind, MessageKind::Error);
        EXPECT_NE(ui.messages[std::size_t(index)].text.find(path), std::string::npos) << index;
    }
    EXPECT_NE(ui.messages[0].text.find("0 interpolation nodes"), std::string::npos);
    EXPECT_NE(ui.messages[1].text.find("1 interpolation node"), std::string::npos);
    EXPECT_NE(ui.messages[2].text.find("Trace 1 lies between"), std::string::npos);
    int k = 0;
    for (const auto& p : {flat, oneChange, pair, locked}) EXPECT_EQ(ReadBytes(p), before[k++]);
    // With nodes (3, 2), (5, 3), trace 2 is 1.5, rounded to 2, and trace 6 is 3.5, rounded to 4.
    EXPECT_EQ(Words(good, 181, HeaderValueFormat::Int32), (std::vector<double>{1, 2, 2, 3, 3, 4}))
        << "nodes (3, 2), (5, 3); halves away from zero";
}

TEST_F(DuplicateRunTest, WordsOutsideTheHeaderRefuseTheRun) {
    const std::string path = MakeFile(dir.file("a.sgy"), {1, 1, 2, 2, 3, 3});
    const auto before = ReadBytes(path);
    // A word at 238 runs to byte 241, past the 240-byte header; 0 lies before it.
    for (auto [in, out] : {std::pair{238, 9}, std::pair{9, 238}, std::pair{0, 9}}) {
        DuplicateSettings settings = Settings(HeaderValueFormat::Int32, out);
        settings.byteLoc = in;
        ui.clear();
        InterpolateDuplicates({path}, settings, ui);
        ASSERT_EQ(ui.messages.size(), 1u);
        // The message starts with the location that is wrong, the input one checked first.
        EXPECT_EQ(ui.messages[0].text.rfind(in == 9 ? "Output byte loc" : "Input byte loc", 0), 0u);
        EXPECT_EQ(ReadBytes(path), before);
    }
}

TEST_F(DuplicateRunTest, ClosingTheWindowStopsTheRun) {
    const std::vector<double> values = {1, 1, 2, 2, 3, 3, 4, 4};
    for (int pumps : {3, 8 + 1 + 3}) {  // in the scan, then after the third trace written
        SCOPED_TRACE(pumps);
        const std::string path = MakeFile(dir.file("s.sgy"), values);
        const auto before = ReadBytes(path);
        ScriptedInteraction stopping;
        stopping.stopAfterPumps = pumps;
        const DuplicateRunResult result =
            InterpolateDuplicates({path, path}, Settings(HeaderValueFormat::Int32, 181), stopping);
        EXPECT_TRUE(result.stopped);
        ASSERT_EQ(stopping.messages.size(), 1u);
        const auto words = Words(path, 181, HeaderValueFormat::Int32);
        if (pumps == 3) {
            EXPECT_NE(stopping.messages[0].text.find("the file is unchanged"), std::string::npos);
            EXPECT_EQ(ReadBytes(path), before);
        } else {
            EXPECT_NE(stopping.messages[0].text.find("traces 1 to 3 of 8"), std::string::npos);
            // Nodes (3, 2), (5, 3), (7, 4): trace 3, the last written before the stop, holds 2.
            EXPECT_EQ(words[2], 2);
            const std::size_t traceSize = SegyLayout().traceSize();
            EXPECT_TRUE(std::equal(before.begin() + long(3600 + 3 * traceSize),
                                   before.end(),
                                   ReadBytes(path).begin() + long(3600 + 3 * traceSize)))
                << "traces 4 to 8 are as they were";
        }
    }
}

}  // namespace
