// Samples in format 4 (fixed point with gain) have no decoding: every tool that writes decoded
// samples back refuses such a file instead of replacing its samples by zeros.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/frequency_power.h"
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
    };
    for (const auto& t : tools) {
        TempDir dir;
        const std::string path = WriteSegy(dir.file("four.sgy"), SegyLayout{50, 4, 2000, 4});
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
    }
}

}  // namespace
