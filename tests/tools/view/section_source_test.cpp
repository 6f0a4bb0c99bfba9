#include "tools/view/section_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/segy_fixture.h"
#include "tools/signal/trace_changes.h"
#include "tools/view/section_loader.h"

namespace {

std::shared_ptr<SegyFile> OpenFile(const std::string& path) {
    SilentInteraction quiet;
    return std::shared_ptr<SegyFile>(SegyFile::Open(path, quiet));
}

ReadPlan Plan(int64_t first, int64_t last, int64_t step, int firstRow, int lastRow, int rowStep) {
    ReadPlan plan;
    plan.firstColumn = first;
    plan.lastColumn = last;
    plan.columnStep = step;
    plan.firstRow = firstRow;
    plan.lastRow = lastRow;
    plan.rowStep = rowStep;
    return plan;
}

// A small cube sorted by inline: inlines 100, 102, ... (bytes 189-192), xlines 10, 15, ... (bytes
// 193-196) with some xlines missing in one inline; sample k of the trace at (il, xl) is
// il + xl / 1000 + k.
std::string WriteCube(const std::string& path, bool shuffled = false, int inlineByte = 189,
                      int xlineByte = 193) {
    SilentInteraction quiet;
    auto file = SegyFile::Create(path, 6, 5, 4000, quiet);
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (int i = 0; i < 5; ++i) {
        const int il = shuffled && i == 3 ? 101 : 100 + 2 * i;
        for (int x = 0; x < 8; ++x) {
            if (i == 2 && (x == 0 || x == 5)) continue;  // inline 104 lacks xlines 10 and 35
            const int xl = 10 + 5 * x;
            WriteInt32BE(il, std::size_t(inlineByte - 1), trace.data());
            WriteInt32BE(xl, std::size_t(xlineByte - 1), trace.data());
            for (int k = 1; k <= 6; ++k)
                file->SetSample(trace.data(), {k, il + xl / 1000.0 + k});
            file->AppendTrace(trace.data());
        }
    }
    file->Flush();
    return path;
}

}  // namespace

TEST(LineSource, ReadsSamplesInEveryLayout) {
    // Samples k + 10 * trace (k from 0) whatever the byte order, revision or extra headers.
    LayoutPlan layouts[5];
    layouts[1].order = ByteOrder::LittleEndian;
    layouts[2].order = ByteOrder::PairSwapped;
    layouts[3].revisionMajor = 2;
    layouts[3].marker = true;
    layouts[3].order = ByteOrder::LittleEndian;
    layouts[3].additionalTraceHeaders = 2;
    layouts[3].extendedTextHeaders = 1;
    layouts[3].formatCode = 3;
    layouts[4].formatCode = 1;
    layouts[4].trailerRecords = 1;
    layouts[4].revisionMajor = 2;
    for (LayoutPlan layout : layouts) {
        layout.traces = 7;
        layout.samples = 12;
        TempDir dir;
        auto file = OpenFile(WriteLayoutFile(dir.file("a.sgy"), layout));
        ASSERT_TRUE(file);
        auto source = MakeLineSource(file);
        EXPECT_EQ(source->columnCount(), 7);
        EXPECT_EQ(source->rowCount(), 12);
        // Traces 2, 4, 6 (columns 1, 3, 5), samples 3, 5, 7, 9.
        const ReadPlan plan = Plan(1, 5, 2, 3, 9, 2);
        std::vector<float> values(12);
        std::vector<uint8_t> headers(3 * 240);
        source->Read(plan, values.data(), headers.data());
        for (int c = 0; c < 3; ++c) {
            const int trace = 2 + 2 * c;
            for (int r = 0; r < 4; ++r)
                EXPECT_FLOAT_EQ(values[std::size_t(c * 4 + r)], float(3 + 2 * r + 10 * trace))
                    << "format " << layout.formatCode << " order " << int(layout.order);
            EXPECT_EQ(ReadI32(headers.data() + c * 240, 180, layout.order), 1000 + trace);
        }
    }
}

TEST(LineSource, APlanLongerThanTheFileReadsZerosPast) {
    // Comparing a file of fewer traces and samples: the plan of the longer one reads what is
    // there and zeros beyond, without reading past a trace.
    TempDir dir;
    LayoutPlan layout;
    layout.traces = 2;
    layout.samples = 4;
    auto source = MakeLineSource(OpenFile(WriteLayoutFile(dir.file("a.sgy"), layout)));
    std::vector<float> values(4 * 8, -1.0f);
    source->Read(Plan(0, 3, 1, 0, 7, 1), values.data(), nullptr);
    EXPECT_FLOAT_EQ(values[3], 3 + 10);
    EXPECT_FLOAT_EQ(values[4], 0);   // sample 5 of trace 1: none
    EXPECT_FLOAT_EQ(values[8], 20);  // trace 2
    EXPECT_FLOAT_EQ(values[16], 0);  // trace 3: none
    EXPECT_EQ(source->TraceAt(2, 0), 0);
    EXPECT_EQ(source->TraceAt(1, 0), 2);
}

TEST(LineSource, AShortenedFileIsAnErrorNotACrash) {
    TempDir dir;
    LayoutPlan layout;
    layout.traces = 5;
    const std::string path = WriteLayoutFile(dir.file("a.sgy"), layout);
    auto source = MakeLineSource(OpenFile(path));
    ASSERT_EQ(::truncate(path.c_str(), 3600 + 240), 0);
    std::vector<float> values(5 * 10);
    EXPECT_THROW(source->Read(Plan(0, 4, 1, 0, 9, 1), values.data(), nullptr), IoError);
}

TEST(CubeSource, InlinesCrosslinesAndTimeSlices) {
    TempDir dir;
    const std::string path = WriteCube(dir.file("cube.sgy"));
    auto file = OpenFile(path);
    ASSERT_TRUE(file);
    const CubeWords words = FindCubeWords(path).words;
    EXPECT_EQ(words.inlineWord.byteLocation, 189);
    EXPECT_EQ(words.xlineWord.byteLocation, 193);
    auto cube = std::make_shared<CubeIndex>(IndexCube(*file, words));
    ASSERT_EQ(cube->problem, "");
    ASSERT_EQ(cube->inlines.size(), 5u);
    EXPECT_EQ(cube->inlines[2].number, 104);
    EXPECT_EQ(cube->inlines[2].first, 17);
    EXPECT_EQ(cube->inlines[2].last, 22);
    EXPECT_EQ(cube->inlines[4].last, 38);
    EXPECT_EQ(cube->xlineFirst, 10);
    EXPECT_EQ(cube->xlineLast, 45);
    EXPECT_EQ(cube->xlineStep, 5);
    EXPECT_EQ(cube->FindInline(106), 3);
    EXPECT_EQ(cube->FindInline(105), -1);

    // Inline 104: its six traces.
    auto inline104 = MakeInlineSource(file, cube, 2);
    EXPECT_EQ(inline104->columnCount(), 6);
    std::vector<float> values(6 * 6);
    inline104->Read(Plan(0, 5, 1, 0, 5, 1), values.data(), nullptr);
    EXPECT_FLOAT_EQ(values[0], 104 + 0.015f + 1);  // its first xline is 15
    EXPECT_FLOAT_EQ(values[5 * 6 + 5], 104 + 0.045f + 6);

    // Crossline 35: one trace an inline, none in inline 104.
    auto crossline = MakeCrosslineSource(file, cube, words, 35);
    EXPECT_EQ(crossline->columnCount(), 5);
    std::vector<float> column(5 * 6);
    crossline->Read(Plan(0, 4, 1, 0, 5, 1), column.data(), nullptr);
    const float expected[] = {100, 102, 0, 106, 108};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(column[std::size_t(i * 6)], expected[i] ? expected[i] + 0.035f + 1 : 0)
            << "inline " << i;
    EXPECT_EQ(crossline->TraceAt(2, 0), 0);
    EXPECT_EQ(crossline->TraceAt(3, 0), 23 + 5);

    // The time slice at sample 3: an inline a column, an xline a row; holes stay zero.
    auto slice = MakeTimeSliceSource(file, cube, words, 3);
    EXPECT_EQ(slice->columnCount(), 5);
    EXPECT_EQ(slice->rowCount(), 8);
    EXPECT_EQ(slice->ColumnNumber(4), 108);
    EXPECT_DOUBLE_EQ(slice->RowValue(2), 20);
    std::vector<float> sliceValues(5 * 8);
    slice->Read(Plan(0, 4, 1, 0, 7, 1), sliceValues.data(), nullptr);
    EXPECT_FLOAT_EQ(sliceValues[1 * 8 + 7], 102 + 0.045f + 3);
    EXPECT_FLOAT_EQ(sliceValues[2 * 8 + 0], 0);  // inline 104 has no xline 10
    EXPECT_FLOAT_EQ(sliceValues[2 * 8 + 1], 104 + 0.015f + 3);
}

TEST(CubeSource, AFileNotSortedByInlineIsSaidSo) {
    TempDir dir;
    const std::string path = WriteCube(dir.file("cube.sgy"), true);
    auto file = OpenFile(path);
    const CubeIndex cube = IndexCube(*file, FindCubeWords(path).words);
    EXPECT_NE(cube.problem.find("not sorted by inline"), std::string::npos) << cube.problem;
    // Words past the header are refused before anything is read.
    CubeWords bad;
    bad.inlineWord.byteLocation = 239;
    EXPECT_FALSE(IndexCube(*file, bad).problem.empty());
    // A 2D line's words do not change from trace to trace: one inline, not a cube to step through.
    TempDir other;
    LayoutPlan layout;
    const std::string linePath = WriteLayoutFile(other.file("line.sgy"), layout);
    auto line = OpenFile(linePath);
    EXPECT_LE(IndexCube(*line, FindCubeWords(linePath).words).inlines.size(), 1u);
}

// The view starts with the words the geometry scan finds, wherever the cube keeps them, and
// says so; a cube at the 3D windows' own words keeps them without a word.
TEST(CubeSource, TheWordsAreThoseTheScanFinds) {
    struct Case {
        int inlineByte, xlineByte;
    } cases[] = {{189, 193}, {9, 21}, {197, 201}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inlineByte) + "/" + std::to_string(c.xlineByte));
        TempDir dir;
        const std::string path = WriteCube(dir.file("cube.sgy"), false, c.inlineByte, c.xlineByte);
        const CubeWordsFound found = FindCubeWords(path);
        EXPECT_EQ(found.words.inlineWord.byteLocation, c.inlineByte);
        EXPECT_EQ(found.words.xlineWord.byteLocation, c.xlineByte);
        EXPECT_EQ(found.status.empty(), c.inlineByte == 197) << found.status;
        auto file = OpenFile(path);
        const CubeIndex cube = IndexCube(*file, found.words);
        EXPECT_EQ(cube.inlines.size(), 5u) << cube.problem;
        EXPECT_EQ(cube.xlineStep, 5);
    }
}

TEST(RenderRequest, AChangeOfTheDisplayAloneReadsNothing) {
    TempDir dir;
    LayoutPlan layout;
    layout.traces = 20;
    layout.samples = 50;
    const std::string path = WriteLayoutFile(dir.file("a.sgy"), layout);
    ViewRequest request;
    request.sources[0] = MakeLineSource(OpenFile(path));
    request.view = WholeSection(request.sources[0]->extent());
    request.width = 40;
    request.height = 100;
    ReadCache cache[2];
    const ViewResult first = RenderRequest(request, cache);
    EXPECT_EQ(first.panes[0].error, "");
    EXPECT_EQ(first.plan.columnCount(), 20);
    EXPECT_FLOAT_EQ(first.panes[0].raw[1 * 50 + 7], 7 + 20);
    // The file shortened behind the view's back: the cached samples still serve a new gain...
    ASSERT_EQ(::truncate(path.c_str(), 3600), 0);
    request.display.gainDb = 20;
    const ViewResult second = RenderRequest(request, cache);
    EXPECT_EQ(second.panes[0].error, "");
    EXPECT_FLOAT_EQ(second.panes[0].values[1 * 50 + 7], 270);
    EXPECT_FLOAT_EQ(second.clip, 10 * first.clip);
    // ...and a new view reads, and says what went wrong.
    request.view = Viewport{0, 10, 0, 50};
    const ViewResult third = RenderRequest(request, cache);
    EXPECT_NE(third.panes[0].error.find("ends early"), std::string::npos) << third.panes[0].error;
}

TEST(RenderRequest, TheSecondPaneIsDrawnOnTheFirstPanesScale) {
    // The second pane doubles every sample (a scaling by 0.5): it must look twice as strong,
    // not be scaled to its own amplitudes.
    TempDir dir;
    LayoutPlan a;
    a.traces = 4;
    auto file = OpenFile(WriteLayoutFile(dir.file("a.sgy"), a));
    ScaleSettings doubling;
    doubling.use = ScalerChoice::SetValue;
    doubling.scaler = 0.5;
    ViewRequest request;
    request.sources[0] = MakeLineSource(file);
    request.sources[1] = MakeLineSource(file, MakeScaleChange(doubling));
    request.view = WholeSection(request.sources[0]->extent());
    request.width = 8;
    request.height = 20;
    request.display.clipPercentile = 100;
    ReadCache cache[2];
    const ViewResult result = RenderRequest(request, cache);
    EXPECT_FLOAT_EQ(result.clip, 9 + 40);  // the largest sample of the first pane
    ASSERT_EQ(result.panes[1].raw.size(), result.panes[0].raw.size());
    for (std::size_t i = 0; i < result.panes[0].raw.size(); ++i)
        EXPECT_FLOAT_EQ(result.panes[1].raw[i], 2 * result.panes[0].raw[i]);
    EXPECT_NE(result.panes[0].picture.pixels, result.panes[1].picture.pixels);
}

TEST(SectionLoader, TheNewestRequestIsDrawnAndTaken) {
    TempDir dir;
    LayoutPlan layout;
    layout.traces = 50;
    auto source = MakeLineSource(OpenFile(WriteLayoutFile(dir.file("a.sgy"), layout)));
    std::mutex mutex;
    std::condition_variable done;
    int ready = 0;
    SectionLoader loader([&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++ready;
        done.notify_all();
    });
    for (uint64_t g = 1; g <= 5; ++g) {
        ViewRequest request;
        request.generation = g;
        request.sources[0] = source;
        request.view = Viewport{double(g), double(g) + 10, 0, 10};
        request.width = 100;
        request.height = 50;
        loader.Request(request);
    }
    std::shared_ptr<const ViewResult> last;
    for (int i = 0; i < 500 && (!last || last->generation != 5); ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        if (auto taken = loader.Take()) last = taken;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->generation, 5u);
    EXPECT_DOUBLE_EQ(last->view.left, 5);
    EXPECT_FALSE(loader.Take()) << "taken once";
}
