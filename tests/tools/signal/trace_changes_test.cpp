// A preview shows what a run writes: the traces changed for the section view are compared,
// sample for sample, with a run of the same command on a copy of the file.
#include "tools/signal/trace_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/segy_fixture.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/scale_amp.h"
#include "tools/view/section_source.h"

namespace {

// Every sample of every trace of a file, as the section view reads it (with a change: as the
// change writes it).
std::vector<float> AllSamples(const std::string& path, std::shared_ptr<TraceChange> change) {
    SilentInteraction quiet;
    std::shared_ptr<SegyFile> file(SegyFile::Open(path, quiet));
    EXPECT_TRUE(file);
    if (!file) return {};
    auto source = MakeLineSource(file, std::move(change));
    ReadPlan plan;
    plan.firstColumn = 0;
    plan.lastColumn = source->columnCount() - 1;
    plan.firstRow = 0;
    plan.lastRow = source->rowCount() - 1;
    std::vector<float> values(std::size_t(plan.columnCount() * plan.rowCount()));
    source->Read(plan, values.data(), nullptr);
    return values;
}

// A file whose traces differ in strength and shape, so that statistics, filters and clips all
// have work to do: a spike train under a slow wave, trace t scaled by 1 + t % 5.
std::string WriteVaried(const std::string& path, const LayoutPlan& layout) {
    std::vector<uint8_t> bytes = MakeLayoutFile(layout);
    SilentInteraction quiet;
    WriteBytes(path, bytes);
    auto file = SegyFile::Open(path, quiet);
    std::vector<float> values(std::size_t(layout.samples));
    for (int t = 1; t <= layout.traces; ++t) {
        for (int k = 0; k < layout.samples; ++k)
            values[std::size_t(k)] = float((1 + t % 5) * (30 * std::sin(k * 0.3 + t) +
                                                          (k % 17 == 0 ? 200 : 0) - 7));
        file->WriteSamples(t, 1, layout.samples, values.data());
    }
    return path;
}

struct Case {
    const char* name;
    int formatCode;
    ByteOrder order;
    std::function<std::shared_ptr<TraceChange>()> change;
    std::function<void(const std::string&, Interaction&)> run;
};

}  // namespace

TEST(TraceChanges, APreviewShowsWhatTheRunWrites) {
    FilterParameters band;
    band.fstoplo = 4, band.fpasslo = 8, band.fpasshi = 30, band.fstophi = 45;
    FilterParameters minimumPhase = band;
    minimumPhase.zeroPhase = false;
    ClipSettings median;
    median.medianPercentage = 60;
    ClipSettings value;
    value.use = ClipLevel::SetValue;
    value.setValue = 100;
    ScaleSettings byMedian, byTrace, bySet;
    byTrace.use = ScalerChoice::TraceRms;
    bySet.use = ScalerChoice::SetValue;
    bySet.scaler = 3;
    const auto filter = [](FilterParameters p) {
        return [p](const std::string& path, Interaction& ui) { FilterFiles({path}, p, ui); };
    };
    const auto clip = [](ClipSettings s) {
        return [s](const std::string& path, Interaction& ui) { ClipFiles({path}, s, ui); };
    };
    const auto scale = [](ScaleSettings s) {
        return [s](const std::string& path, Interaction& ui) { ScaleFiles({path}, s, ui); };
    };
    const auto agc = [](const std::string& path, Interaction& ui) { AgcFiles({path}, 0.1, ui); };
    const Case cases[] = {
        {"filter", 1, ByteOrder::BigEndian, [&] { return MakeFilterChange(band); }, filter(band)},
        {"filter minimum phase", 5, ByteOrder::LittleEndian,
         [&] { return MakeFilterChange(minimumPhase); }, filter(minimumPhase)},
        {"filter of 16-bit integers", 3, ByteOrder::BigEndian,
         [&] { return MakeFilterChange(band); }, filter(band)},
        {"agc", 1, ByteOrder::BigEndian, [] { return MakeAgcChange(0.1); }, agc},
        {"agc little-endian", 5, ByteOrder::LittleEndian, [] { return MakeAgcChange(0.1); }, agc},
        {"clip at the median maximum", 1, ByteOrder::BigEndian,
         [&] { return MakeClipChange(median); }, clip(median)},
        {"clip at a value", 3, ByteOrder::LittleEndian, [&] { return MakeClipChange(value); },
         clip(value)},
        {"scale by the median RMS", 5, ByteOrder::BigEndian,
         [&] { return MakeScaleChange(byMedian); }, scale(byMedian)},
        {"scale by trace RMS", 3, ByteOrder::LittleEndian,
         [&] { return MakeScaleChange(byTrace); }, scale(byTrace)},
        {"scale by a value", 1, ByteOrder::PairSwapped, [&] { return MakeScaleChange(bySet); },
         scale(bySet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        LayoutPlan layout;
        layout.formatCode = c.formatCode;
        layout.order = c.order;
        layout.traces = 37;  // more than two blocks of traces filtered side by side
        layout.samples = 120;
        layout.interval = 4000;
        const std::string original = WriteVaried(dir.file("line.sgy"), layout);
        const std::string copy = dir.file("copy.sgy");
        std::filesystem::copy_file(original, copy);

        const std::vector<float> before = AllSamples(original, nullptr);
        const std::vector<float> previewed = AllSamples(original, c.change());
        SilentInteraction quiet;
        c.run(copy, quiet);
        const std::vector<float> written = AllSamples(copy, nullptr);
        ASSERT_EQ(previewed.size(), written.size());
        int differences = 0;
        for (std::size_t i = 0; i < written.size(); ++i)
            if (!(previewed[i] == written[i]) && ++differences <= 3)
                ADD_FAILURE() << "sample " << i << ": preview " << previewed[i] << ", run "
                              << written[i];
        EXPECT_EQ(differences, 0);
        // The preview did change something, and left the file as it was.
        EXPECT_NE(previewed, before);
        EXPECT_EQ(AllSamples(original, nullptr), before);
    }
}

TEST(TraceChanges, AChangeThatDoesNotSuitTheFileSaysWhy) {
    TempDir dir;
    LayoutPlan layout;
    layout.interval = 0;
    const std::string path = WriteLayoutFile(dir.file("a.sgy"), layout);
    SilentInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    EXPECT_FALSE(MakeAgcChange(0.5)->Prepare(*file).empty());
    FilterParameters wrong;
    wrong.fpasslo = 200, wrong.fstoplo = 300;  // corners in the wrong order
    EXPECT_FALSE(MakeFilterChange(wrong)->Prepare(*file).empty());
    // The section view shows the reason instead of a picture.
    std::shared_ptr<SegyFile> shared(std::move(file));
    auto source = MakeLineSource(shared, MakeAgcChange(0.5));
    ReadPlan plan;
    plan.lastColumn = 0;
    plan.lastRow = 0;
    float value = 0;
    EXPECT_THROW(source->Read(plan, &value, nullptr), std::runtime_error);
}
