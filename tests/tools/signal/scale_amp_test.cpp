/*
 * Runs the clip, scale and AGC tools on small SEG-Y files made by the fixture, with a
 * ScriptedInteraction that records messages, status texts and repaint pumps and can stop a run
 * after a set number of pumps. The tests check the counts and texts each run reports, that a
 * refused, failed or read-only run leaves the input byte for byte as it was, and that scaling
 * writes IBM float while keeping headers and permissions. They also check that no temporary file
 * is left in the folder and that a file named through symbolic links is changed at its target. The
 * last test records the progress bar per status label and requires it to move only forward under
 * each label.
 */
#include "tools/signal/scale_amp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>

#include "core/file_checks.h"
#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/amplitude_test_support.h"
#include "tools/signal/amplitude_stats.h"

namespace {

// The format code is the big-endian 16-bit field at byte 3224, 24 bytes into the binary header
// that follows the 3200-byte text header.
int FormatCodeOf(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return int16_t(ReadInt16BE(bytes.data(), 3224));
}

// Sorted, so a comparison with an expected list does not depend on directory order; the tests use
// it to show that no temporary file is left behind.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScaleAmpTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedInteraction ui;
};

// Only the second trace of loud has a sample, 9, above the level; quiet never exceeds 2, and gone
// is never created.
TEST_F(ScaleAmpTest, ClipRunMarksTheFilesItLookedAtAndCounts) {
    const std::string loud = WriteTraces(dir.file("loud.sgy"), {{1, 2}, {1, 9}, {2, 1}}, 3);
    const std::string quiet = WriteTraces(dir.file("quiet.sgy"), {{1, 2}, {1, 2}, {2, 1}}, 3);
    const std::string gone = dir.file("gone.sgy");
    const auto loudBefore = ReadBytes(loud);

    ClipSettings check;
    check.checkOnly = true;  // median maximum 2 (position 1 of 2, 2, 2), level 6
    // The missing file gets no mark at all, while each file that was read gets true or false for
    // needing clipping.
    ClipRunResult r = ClipFiles({gone, loud, quiet}, check, ui);
    EXPECT_EQ(ReadBytes(loud), loudBefore);
    using Marks = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(r.marks, (Marks{{loud, true}, {quiet, false}}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "number of files required clipping = 1");
    // The status line is cleared once the run ends.
    EXPECT_EQ(ui.statusTexts.back(), "");
    EXPECT_TRUE(std::find(ui.statusTexts.begin(),
                          ui.statusTexts.end(),
                          "Processing file: loud.sgy") != ui.statusTexts.end());

    ui.clear();
    ClipSettings clip;
    r = ClipFiles({loud, quiet}, clip, ui);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"number of files clipped = 1"});
    // Index 1 is the {1, 9} trace, whose 9 is cut to the level of 6.
    EXPECT_EQ(ReadTraces(loud)[1], (std::vector<double>{1, 6}));
    EXPECT_GT(ui.pumps, 3) << "the window repaints after every trace";

    // Closing the window stops the clip after the trace in hand and says where.
    const std::string many = WriteTraces(dir.file("many.sgy"), {{9, 1}, {9, 1}, {9, 1}, {9, 1}}, 3);
    ui.clear();
    ui.pumps = 0;
    ui.stopAfterPumps = 3;  // start, traces 1 and 2
    clip.use = ClipLevel::SetValue;
    clip.setValue = 5;
    // Every trace of many has a 9, so at level 5 each trace that is reached is clipped.
    r = ClipFiles({many, quiet}, clip, ui);
    ui.stopAfterPumps = 0;
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.marks, (Marks{{many, true}})) << "the later file is not looked at";
    ASSERT_EQ(ui.messages.size(), 1u);
    // Trace 2 itself was clipped, and the stop line says so.
    EXPECT_NE(ui.messages[0].text.find("in file " + many +
                                       " at trace 2: traces 1 to 2 of 4 are clipped where they "
                                       "needed it, the others are as they were."),
              std::string::npos)
        << ui.messages[0].text;
    const auto clipped = ReadTraces(many);
    // Traces 0 and 1 were reached before the stop and hold 5, while trace 2 keeps its 9.
    EXPECT_EQ(clipped[1][0], 5);
    EXPECT_EQ(clipped[2][0], 9);

    ui.clear();
    // A negative set value is refused with an error message before any file is marked.
    clip.setValue = -1;
    r = ClipFiles({loud}, clip, ui);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);

    // A level of 0 (the "Set value" field's start, or 0 % of the median) would wipe the file.
    const auto loudNow = ReadBytes(loud);
    // Both sources of the level are tried with 0, because either one yields a level of 0.
    for (const ClipLevel use : {ClipLevel::SetValue, ClipLevel::MedianMaximum}) {
        ClipSettings zero;
        zero.use = use;
        zero.setValue = 0;
        zero.medianPercentage = 0;
        ui.clear();
        r = ClipFiles({loud}, zero, ui);
        EXPECT_TRUE(r.marks.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "A clipping level of 0 would set every sample to 0; no file was changed.");
        EXPECT_EQ(ReadBytes(loud), loudNow);
        zero.checkOnly = true;  // counting at 0 changes nothing and is allowed
        ui.clear();
        // With checkOnly the same zero level is accepted, and loud is marked because its samples
        // exceed 0.
        EXPECT_EQ(ClipFiles({loud}, zero, ui).marks.size(), 1u);
        EXPECT_EQ(ReadBytes(loud), loudNow);
    }
}

// Each case gives the scaler that every trace is expected to be divided by; for every input format
// the output has format code 1.
TEST_F(ScaleAmpTest, ScalingGivesIbmFloatWithEachScaler) {
    // RMS of the traces 1, 2, 4 (sample 1 included); maxima 1, 3, 4; the file's maximum 4.
    const std::vector<std::vector<double>> input = {{1, -1, 0}, {3, -1, 1.4142135}, {4, 4, -4}};
    struct Case {
        ScalerChoice use;
        double setValue;
        std::vector<double> scalerPerTrace;
    } cases[] = {
        {ScalerChoice::MedianRms, 0, {1, 1, 1}},  // RMS 1, 1.9, 4 -> position 1
        {ScalerChoice::AbsoluteMax, 0, {4, 4, 4}},
        {ScalerChoice::SetValue, 0.5, {0.5, 0.5, 0.5}},
        {ScalerChoice::SetValue, 0, {1, 1, 1}},  // a scaler of 0 only converts
    };
    for (int format : {5, 3, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(format) + " " + std::to_string(int(c.use)));
            // The file is written anew for each case, so every scaling starts from the same input.
            const std::string path = WriteTraces(dir.file("s.sgy"), input, format);
            ::chmod(path.c_str(), 0640);
            const auto before = ReadBytes(path);
            ui.clear();
            const ScaleRunResult r = ScaleFiles({path}, {c.use, c.setValue}, ui);
            EXPECT_EQ(r.scaled, std::vector<std::string>{path});
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(FormatCodeOf(path), 1);
            const auto after = ReadBytes(path);
            // The binary header is kept but for the format code; trace headers are copied.
            for (int i = 3200; i < 3600; ++i) {
                if (i != 3224 && i != 3225) {
                    EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
                }
            }
            // Input traces hold three samples of the input format, and output traces hold three
            // 4-byte IBM samples, hence the fixed 252.
            const int inSize = 240 + 3 * SampleSizeForFormat(format);
            for (int t = 0; t < 3; ++t)
                EXPECT_TRUE(std::equal(before.begin() + 3600 + t * inSize,
                                       before.begin() + 3600 + t * inSize + 240,
                                       after.begin() + 3600 + t * 252));
            const auto traces = ReadTraces(path);
            for (std::size_t t = 0; t < 3; ++t)
                for (std::size_t k = 0; k < 3; ++k) {
                    // The integer formats 2 and 3 store whole numbers only, so 1.4142135 is
                    // written as 1 and the expected value is truncated the same way.
                    const double stored = format == 5 ? input[t][k] : std::trunc(input[t][k]);
                    EXPECT_NEAR(traces[t][k], stored / c.scalerPerTrace[t], 1e-6);
                }
            struct stat info {};
            ::stat(path.c_str(), &info);
            EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
            // Only s.sgy is left, so the temporary copy was renamed or removed.
            EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"s.sgy"});
        }
    }
}

TEST_F(ScaleAmpTest, TraceRmsBringsEveryTraceToTheMedianRms) {
    const std::string path = WriteTraces(dir.file("t.sgy"), {{1, 1}, {2, -2}, {0, 0}, {4, 4}});
    ScaleFiles({path}, {ScalerChoice::TraceRms, 1}, ui);
    // RMS 1, 2, 0, 4: N = 4, Z = 1, median at position 2 -> 1.
    const auto traces = ReadTraces(path);
    // With the median RMS at 1, the trace with RMS 2 is halved, the one with RMS 4 is quartered,
    // and the zero trace stays zero.
    EXPECT_EQ(traces[0], (std::vector<double>{1, 1}));
    EXPECT_EQ(traces[1], (std::vector<double>{1, -1}));
    EXPECT_EQ(traces[2], (std::vector<double>{0, 0}));
    EXPECT_EQ(traces[3], (std::vector<double>{1, 1}));
    // An all-zero file: every scaler is 0, hence 1.
    const std::string zero = WriteTraces(dir.file("z.sgy"), {{0, 0}, {0, 0}}, 3);
    for (ScalerChoice use :
         {ScalerChoice::MedianRms, ScalerChoice::AbsoluteMax, ScalerChoice::TraceRms}) {
        // Each scaler choice is tried on the all-zero file, which must keep its zeros and still be
        // converted to format code 1.
        ScaleFiles({zero}, {use, 1}, ui);
        EXPECT_EQ(ReadTraces(zero), (std::vector<std::vector<double>>{{0, 0}, {0, 0}}));
        EXPECT_EQ(FormatCodeOf(zero), 1);
    }
}

TEST_F(ScaleAmpTest, NoInfinityIsWritten) {
    std::vector<uint8_t> trace(8);
    const std::string path = WriteTraces(dir.file("big.sgy"), {{3e38, -3e38}});
    // 3e38 divided by 1e-10 is far beyond the float range, so the result must be held finite with
    // its sign kept.
    ScaleFiles({path}, {ScalerChoice::SetValue, 1e-10}, ui);
    const auto traces = ReadTraces(path);
    EXPECT_TRUE(std::isfinite(traces[0][0]) && std::isfinite(traces[0][1]));
    EXPECT_GT(traces[0][0], 1e38);
    EXPECT_LT(traces[0][1], -1e38);
}

TEST_F(ScaleAmpTest, AFailedTemporaryFileLeavesTheInputAsItWas) {
    const std::string path = WriteTraces(dir.file("f.sgy"), {{1, 2}, {3, 4}, {5, 6}});
    const auto before = ReadBytes(path);
    // Another program spoils the format code of the temporary file during the run: it fails
    // the check.
    ui.onPump = [&](int) {
        for (const std::string& name : FolderEntries(dir.path()))
            if (name.rfind("SGY", 0) == 0) {
                std::FILE* f = std::fopen(dir.file(name).c_str(), "r+b");
                std::fseek(f, 3224, SEEK_SET);
                std::fputc(0, f);
                std::fputc(0, f);
                std::fclose(f);
            }
    };
    const ScaleRunResult r = ScaleFiles({path}, {ScalerChoice::SetValue, 2}, ui);
    ui.onPump = nullptr;
    EXPECT_TRUE(r.scaled.empty());
    EXPECT_EQ(ReadBytes(path), before);
    // The temporary file is gone after the failure, and the input was left in place.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"f.sgy"});
    ASSERT_GE(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages.back().text.find("The file was not changed."), std::string::npos);

    // A disk that fills up: the same.
    ui.clear();
    {
        // Limits the size a written file may reach to just past the 3600 header bytes, so writing
        // the temporary copy fails partway; the scope lifts the limit before the reads below.
        FileSizeLimit limit(3600 + 100);
        ScaleFiles({path}, {ScalerChoice::SetValue, 2}, ui);
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"f.sgy"});
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Scaling through a symbolic link once turned the link into a regular file and left its target
// as it was. The target is replaced (its new version made beside it), the links stay links.
TEST_F(ScaleAmpTest, AFileNamedThroughSymbolicLinksIsReplacedWhereItLies) {
    ASSERT_EQ(::mkdir(dir.file("data").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("proj").c_str(), 0755), 0);
    const std::string target = WriteTraces(dir.file("data/line.sgy"), {{1, 2}, {3, 4}});
    // link2.sgy points to link.sgy, which points to the real file, so the second pass goes through
    // a chain of two links.
    ASSERT_EQ(::symlink("../data/line.sgy", dir.file("proj/link.sgy").c_str()), 0);
    ASSERT_EQ(::symlink("link.sgy", dir.file("proj/link2.sgy").c_str()), 0);
    for (const char* name : {"proj/link.sgy", "proj/link2.sgy"}) {
        SCOPED_TRACE(name);
        const auto before = ReadBytes(target);
        ScriptedInteraction quiet;
        // Both names lead to the same target, so each pass halves it again.
        EXPECT_EQ(ScaleFiles({dir.file(name)}, {ScalerChoice::SetValue, 2}, quiet).scaled.size(),
                  1u);
        struct stat info {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(::lstat(dir.file("proj/link.sgy").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_NE(ReadBytes(target), before);
        EXPECT_NEAR(ReadTraces(target)[1][1], ReadTraces(dir.file(name))[1][1], 0);
        EXPECT_EQ(FolderEntries(dir.file("data")), std::vector<std::string>{"line.sgy"});
        EXPECT_EQ(FolderEntries(dir.file("proj")),
                  (std::vector<std::string>{"link.sgy", "link2.sgy"}));
    }
    // Two passes with a scaler of 2 take the 4 of trace 1 down to 1.
    EXPECT_NEAR(ReadTraces(target)[1][1], 1.0, 1e-6) << "4, halved twice";
}

TEST_F(ScaleAmpTest, NoTemporaryFileEndsTheWholeRun) {
    const std::string a = WriteTraces(dir.file("a.sgy"), {{1, 2}});
    const std::string b = WriteTraces(dir.file("b.sgy"), {{1, 2}});
    ::chmod(a.c_str(), 0666);
    ::chmod(b.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);  // the files may change, the folder takes no new file
    // Run as an ordinary user, because a superuser would be allowed to write into the 0555 folder;
    // the child returns 1 only when exactly one message names a and the last status is a's.
    const int code = RunAsOrdinaryUser([&] {
        ScriptedInteraction child;
        ScaleFiles({a, b}, {ScalerChoice::SetValue, 2}, child);
        const bool one = child.messages.size() == 1 &&
                         child.messages[0].text == "Unable to create temp file\r\nfile: " + a;
        return one && child.statusTexts.back() == "Processing file: a.sgy" ? 1 : 2;
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(code, 1);
    // b still has format code 5, so the run stopped at a and never converted b.
    EXPECT_EQ(FormatCodeOf(b), 5) << "the file after it was not touched";
}

TEST_F(ScaleAmpTest, ReadOnlyFilesAreCheckedButNeverChanged) {
    const std::string path = WriteTraces(dir.file("ro.sgy"), {{1, 9}, {1, 2}, {2, 1}}, 3);
    ::chmod(path.c_str(), 0444);
    const auto before = ReadBytes(path);
    // The refusal text for a read-only file is expected from each run that would change the file.
    const std::string refusal = ReadOnlyWriteText(path);

    ClipSettings check;
    check.checkOnly = true;
    // The count still reaches 1, because checking the file only reads it.
    EXPECT_EQ(ClipFiles({path}, check, ui).filesBeyond, 1) << "counting needs no writing";
    ui.clear();
    ClipSettings clip;
    EXPECT_TRUE(ClipFiles({path}, clip, ui).marks.empty());
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{refusal, "number of files clipped = 0"}));
    ui.clear();
    EXPECT_TRUE(ScaleFiles({path}, {ScalerChoice::SetValue, 2}, ui).scaled.empty());
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{refusal});
    ui.clear();
    EXPECT_TRUE(AgcFiles({path}, 0.5, ui).done.empty());
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{refusal});
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"ro.sgy"});
}

TEST_F(ScaleAmpTest, AgcInPlaceAndItsRefusals) {
    // 4 ms; a window of 0.012 s is 3 samples, L = 1.
    const std::vector<std::vector<double>> input = {
        {0, 2, -2, 2, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}};
    const std::string path = WriteTraces(dir.file("agc.sgy"), input);
    const AgcRunResult r = AgcFiles({path}, 0.012, ui);
    EXPECT_EQ(r.done, std::vector<std::string>{path});
    // Maxima 2, 1, 0 -> median 1; RMS 2, 1, 0 -> median 1; G = 1 / 1 * 2 = 2.
    const auto traces = ReadTraces(path);
    EXPECT_EQ(traces[0], (std::vector<double>{0, 2, -2, 2, 0}));
    EXPECT_EQ(traces[1], (std::vector<double>{2, 2, 2, 2, 2}));
    EXPECT_EQ(traces[2], (std::vector<double>{0, 0, 0, 0, 0}));

    // A negative sample interval is refused, naming the file.
    const std::string negative = WriteTraces(dir.file("neg.sgy"), input, 5, -4000);
    const auto before = ReadBytes(negative);
    ui.clear();
    EXPECT_TRUE(AgcFiles({negative}, 0.012, ui).done.empty());
    EXPECT_EQ(ReadBytes(negative), before);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The error message begins with the file's path.
    EXPECT_EQ(ui.messages[0].text.rfind(negative, 0), 0u);

    // All traces zero: the file stays as it is.
    const std::string zero = WriteTraces(dir.file("zero.sgy"), {{0, 0}, {0, 0}}, 3);
    const auto zeroBefore = ReadBytes(zero);
    // With every trace at zero there is nothing to scale by, so the file is left exactly as it
    // was.
    AgcFiles({zero}, 0.5, ui);
    EXPECT_EQ(ReadBytes(zero), zeroBefore);

    // Stopped by the window: the message says how far it got.
    const std::string many = WriteTraces(dir.file("many.sgy"), {{1, 2}, {1, 2}, {1, 2}, {1, 2}});
    ui.clear();
    ui.pumps = 0;
    ui.stopAfterPumps = 4 + 1 + 2;  // start, the statistics pass, two traces
    EXPECT_TRUE(AgcFiles({many}, 0.5, ui).stopped);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("in file " + many +
                                           ": traces 1 to 2 of 4 are changed, the others are as "
                                           "they were."),
              std::string::npos)
        << ui.messages.back().text;
}

}  // namespace

namespace {

// An Interaction that keeps the bar's positions under each status text as it was shown.
class ProgressRecord : public ScriptedInteraction {
public:
    // A status text together with the bar positions set while that text was showing.
    struct Stretch {
        std::string status;
        std::vector<int> positions;
    };
    std::vector<Stretch> stretches;
    void setStatus(const std::string& text) override {
        ScriptedInteraction::setStatus(text);
        // Each status starts a new stretch, so positions are grouped under the label they appeared
        // with.
        stretches.push_back({text, {}});
    }
    void setProgress(int position) override {
        ScriptedInteraction::setProgress(position);
        // Positions set before the first status belong to no label and are dropped.
        if (!stretches.empty()) stretches.back().positions.push_back(position);
    }
};

// The statistics pass and the pass that changes the file ran under one label, so the bar ran to
// its end and started again under it: each pass has a label of its own, and under one label
// the bar only goes forward.
TEST(ScaleAmpProgress, UnderOneLabelTheBarOnlyGoesForward) {
    TempDir dir;
    std::vector<std::vector<double>> traces;
    // Varied values over 40 traces give the bar many steps in each pass.
    for (int t = 0; t < 40; ++t) traces.push_back({double(t % 7 + 1), -double(t % 5 + 2), 3});
    const std::string path = WriteTraces(dir.file("line.sgy"), traces);
    ClipSettings clip;
    // At 50 % of the median maximum the clip run needs its statistics pass, so it has two passes
    // like the others.
    clip.medianPercentage = 50;
    const struct {
        const char* name;
        std::function<void(Interaction&)> run;
    } runs[] = {
        {"agc", [&](Interaction& ui) { AgcFiles({path}, 0.5, ui); }},
        {"clip at the median maximum", [&](Interaction& ui) { ClipFiles({path}, clip, ui); }},
        {"scale", [&](Interaction& ui) { ScaleFiles({path}, ScaleSettings{}, ui); }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        ProgressRecord ui;
        r.run(ui);
        bool statistics = false;
        for (const auto& stretch : ui.stretches) {
            // At least one stretch must carry the statistics label, which shows that pass has a
            // label of its own.
            statistics = statistics || stretch.status.rfind("Computing statistics: ", 0) == 0;
            EXPECT_TRUE(std::is_sorted(stretch.positions.begin(), stretch.positions.end()))
                << "under \"" << stretch.status << "\"";
        }
        EXPECT_TRUE(statistics) << "the statistics pass has its own label";
    }
}

}  // namespace
