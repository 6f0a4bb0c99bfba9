// Samples in format 4 (fixed point with gain) have no decoding: every tool that decodes samples
// refuses such a file in the same words, instead of replacing its samples by zeros or showing
// zeros as its picture, histogram or spectrum; validation passes the file with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/file_checks.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/validation.h"
#include "tools/image/section_export.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/frequency_power.h"
#include "tools/signal/histogram.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

TEST(UndecodableSamples, ToolsThatRewriteSamplesRefuseFormatFour) {
    const struct {
        const char* tool;
        std::function<void(const std::string&, Interaction&)> run;
    } tools[] = {
        {"scale", [](const std::string& p, Interaction& ui) { ScaleFiles({p}, {}, ui); }},
        {"agc", [](const std::string& p, Interaction& ui) { AgcFiles({p}, 0.5, ui); }},
        {"filter", [](const std::string& p, Interaction& ui) { FilterFiles({p}, {}, ui); }},
        {"resample",
         [](const std::string& p, Interaction& ui) {
             ResampleSettings settings;
             settings.setSampleInterval = true;
             settings.newSampleInterval = 4000;
             ResampleFiles({p}, settings, ui);
         }},
        {"apply filter",
         [](const std::string& p, Interaction& ui) {
             FilterFileRange(p, {}, {1, 4, 1, 50}, ui, [] { return false; });
         }},
        {"clip",
         [](const std::string& p, Interaction& ui) {
             ClipSettings clip;
             clip.use = ClipLevel::SetValue;
             clip.setValue = 1;
             ClipFiles({p}, clip, ui);
         }},
        {"clip check",
         [](const std::string& p, Interaction& ui) {
             ClipSettings clip;
             clip.checkOnly = true;
             ClipFiles({p}, clip, ui);
         }},
        // The tools that only read samples: a blank picture, a histogram of zeros or an empty
        // spectrum would look like a file of silent traces.
        {"jpeg",
         [](const std::string& p, Interaction& ui) {
             EXPECT_EQ(MakeImages({p}, SectionSettings{}, nullptr, ui).imagesSaved, 0);
         }},
        {"histogram",
         [](const std::string& p, Interaction& ui) { EXPECT_FALSE(ComputeHistogram(p, ui)); }},
        {"spectrum",
         [](const std::string& p, Interaction& ui) {
             SpectrumRequest request;
             request.resetRanges = true;
             EXPECT_FALSE(SpectrumOfFile(p, request, ui, nullptr).lines.computed);
         }},
    };
    for (const auto& t : tools) {
        TempDir dir;
        const std::string path = WriteSegy(dir.file("four.sgy"), SegyLayout{50, 4, 2000, 4});
        ASSERT_FALSE(std::filesystem::exists(dir.file("four.jpg")));
        const auto before = ReadBytes(path);
        ScriptedInteraction ui;
        t.run(path, ui);
        EXPECT_EQ(ReadBytes(path), before) << t.tool;
        ASSERT_GE(ui.messages.size(), 1u) << t.tool;  // a batch tool ends with its count
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error) << t.tool;
        EXPECT_EQ(ui.messages[0].text,
                  path + "\nThe samples of this file are in format 4 (fixed point with gain), "
                         "which this program cannot decode; the file was not changed.")
            << t.tool;
        EXPECT_FALSE(std::filesystem::exists(dir.file("four.jpg"))) << t.tool;
    }
}

TEST(UndecodableSamples, ValidationPassesFormatFourWithAWarning) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("four.sgy"), SegyLayout{50, 4, 2000, 4});
    EXPECT_TRUE(IsSegyFile(path));
    const std::vector<std::string> lines = ReportOnFile(path).lines;
    for (const std::string& line : lines) EXPECT_NE(line.rfind("Error", 0), 0u) << line;
    EXPECT_EQ(lines.back(),
              "Warning: the samples are in format 4 (fixed point with gain), which this program "
              "cannot decode; the tools that read or change samples refuse this file");
    // A file of another format gets no such line.
    const std::string ibm = WriteSegy(dir.file("one.sgy"), SegyLayout{50, 1, 2000, 4});
    for (const std::string& line : ReportOnFile(ibm).lines)
        EXPECT_EQ(line.rfind("Warning", 0), std::string::npos) << line;
}

}  // namespace
