// Runs that end at trace 2147483647, the largest trace number a file may have: they end there
// instead of wrapping round to trace 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/header_graph.h"
#include "tools/headers/header_interpolation.h"

namespace {

// 2^31 - 1, the largest value of a 32-bit int.
constexpr int kLargest = 2147483647;

class LargestFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("largest.sgy");
        WriteSegy(path, SegyLayout{0, 8, 2000, 0});  // traces are bare 240-byte headers
        // truncate extends the file to 3600 + 2147483647 * 240 bytes of zeros without writing
        // them, so every trace header reads as zeros. The int64_t cast keeps the product from
        // overflowing int.
        ASSERT_EQ(::truncate(path.c_str(), 3600 + int64_t(kLargest) * 240), 0);
        file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->traceCount, kLargest);
    }
    int32_t WordOf(int trace) {
        uint8_t header[240];
        file->ReadTraceHeader(trace, header);
        // Bytes 21-24 of the header, the word every test here writes or reads.
        return ReadInt32BE(header, 20);
    }
    TempDir dir;
    std::string path;
    ScriptedInteraction ui;
    std::unique_ptr<SegyFile> file;
};

TEST_F(LargestFile, InterpolationEndsAtTheLastTrace) {
    HeaderInterpolation settings;
    settings.byteLocation = 21;
    settings.firstValue = 10;
    settings.lastValue = 30;
    // Traces kLargest - 2 to kLargest with a step of (30 - 10) / 2 = 10.
    settings.firstTrace = kLargest - 2;
    settings.lastTrace = kLargest;
    const InterpolationResult result = InterpolateHeaderWord(*file, settings, ui);
    EXPECT_TRUE(result.problem.empty()) << result.problem;
    EXPECT_EQ(result.tracesWritten, 3);
    EXPECT_EQ(WordOf(kLargest - 2), 10);
    EXPECT_EQ(WordOf(kLargest), 30);
    EXPECT_EQ(WordOf(1), 0) << "trace 1 is not rewritten";
}

TEST_F(LargestFile, GraphEndsAtTheLastTrace) {
    GraphSettings settings;
    settings.byteLocation = 21;
    settings.start = kLargest - 5;
    // A window of 10 from kLargest - 5 reaches past the file; the points must stop at the last
    // trace, 11 at most.
    settings.window = 10;
    const GraphDrawing drawing = DrawHeaderGraph(*file, settings, ui);
    ASSERT_FALSE(drawing.points.empty());
    EXPECT_EQ(drawing.points.back().trace, kLargest);
    EXPECT_LE(drawing.points.size(), 11u);
}

TEST_F(LargestFile, ReverseSwapsTheFirstAndLastTraces) {
    uint8_t header[240] = {};
    WriteInt32BE(111, 20, header);
    file->WriteTraceHeader(1, header);
    WriteInt32BE(222, 20, header);
    file->WriteTraceHeader(kLargest, header);
    ui.stopAfterPumps = 1;  // one pair is enough to show the arithmetic
    // One pair swapped: trace 1 and trace kLargest exchange headers, so 111 and 222 change places.
    EXPECT_EQ(ReverseTraces(*file, ui), 1);
    EXPECT_EQ(WordOf(1), 222);
    EXPECT_EQ(WordOf(kLargest), 111);
}

}  // namespace
