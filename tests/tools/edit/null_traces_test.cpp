/*
 * Checks NullSamples, which zeroes the samples of a chosen trace and sample window in a SEG-Y file
 * in place. ExpectedNull computes the expected image one sample at a time, and the table of ranges
 * compares it with the tool for windows that run past the file, run backwards or step past the
 * 32-bit range. Other tests check that the rest of the file stays bit-identical, cover every
 * sample format, and check the status and progress shown. The remaining tests cover each failure:
 * a read-only file, a file that fails the check, no path, a write that runs out of room, a file
 * cut short during the run and a window closed mid-run.
 */
#include "tools/edit/null_traces.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/file_checks.h"
#include "tests/tools/edit/edit_test_support.h"

namespace {

// The input image with the selected samples zeroed the plain way, one sample at a time.
std::vector<uint8_t> ExpectedNull(std::vector<uint8_t> bytes, const SegyLayout& layout,
                                  const NullSettings& settings) {
    // A first sample below 1 starts at sample 1, and the loops stop at the file's last trace and
    // last sample. A descending range runs neither loop and leaves the image unchanged.
    const TraceSampleWindow& s = settings.window;
    const int size = layout.sampleSize();
    // The indices are 64-bit so that adding a decimation near 2147483647 cannot overflow. Sample k
    // of trace t starts after the 3600 file-header bytes, t - 1 whole traces, the 240-byte trace
    // header and k - 1 samples. For example, with format 1 and 1000 samples, trace 2 sample 101 is
    // at 3600 + 4240 + 240 + 400 = 8480.
    for (int64_t t = s.firstTrace; t <= s.lastTrace && t <= layout.traceCount;
         t += s.traceDecimation)
        for (int64_t k = std::max(s.firstSample, 1);
             k <= std::min(s.lastSample, layout.samplesPerTrace);
             k += s.sampleDecimation)
            std::fill_n(bytes.begin() + 3600 + (t - 1) * layout.traceSize() + 240 + (k - 1) * size,
                        size,
                        uint8_t(0));
    return bytes;
}

class NullTest : public ::testing::Test {
protected:
    NullSettings Settings(int ft, int lt, int td, int fs, int ls, int sd) const {
        return NullSettings{path, {ft, lt, td, fs, ls, sd}};
    }
    TempDir dir;
    std::string path = dir.file("line.sgy");
    ScriptedInteraction ui;
};

// selectedTraces is the tracesNulled count the tool must report. It counts each trace the trace
// range selects even when the sample range picks no sample, as in the descending-samples and
// beyond-the-trace cases that expect 8.
struct RangeCase {
    const char* name;
    int firstTrace, lastTrace, traceDecimation, firstSample, lastSample, sampleDecimation;
    int selectedTraces;
};

// A file of 8 traces of 1000 samples.
const RangeCase kRanges[] = {
    {"everything, as after browsing", 1, 8, 1, 1, 1000, 1, 8},
    {"a time window", 1, 8, 1, 101, 200, 1, 8},
    {"every 2nd trace from trace 1", 1, 8, 2, 1, 1000, 1, 4},
    {"every 3rd sample", 2, 5, 1, 1, 1000, 3, 4},
    {"last sample and trace beyond the file", 6, 2147483647, 1, 990, 2147483647, 1, 3},
    {"one sample of one trace", 4, 4, 1, 1000, 1000, 1, 1},
    {"descending traces", 5, 3, 1, 1, 1000, 1, 0},
    {"descending samples", 1, 8, 1, 500, 499, 1, 8},
    {"first sample beyond the trace", 1, 8, 1, 1001, 2000, 1, 8},
    {"first trace beyond the file", 9, 20, 1, 1, 1000, 1, 0},
    {"a step past the 32-bit range", 7, 2147483647, 2147483640, 1, 10, 2147483647, 1},
};

// Each case starts from a freshly written file, since the case before has nulled it. In the last
// case, trace 7 plus the step 2147483640 lies past both the file and the 32-bit range, so only
// trace 7 is selected, and the sample step 2147483647 keeps only sample 1.
TEST_F(NullTest, NullsExactlyTheSelectedSamples) {
    const SegyLayout layout{1000, 1, 2000, 8};
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.name);
        ui.clear();
        WriteSegy(path, layout);
        const auto before = ReadBytes(path);
        const NullSettings s = Settings(c.firstTrace,
                                        c.lastTrace,
                                        c.traceDecimation,
                                        c.firstSample,
                                        c.lastSample,
                                        c.sampleDecimation);
        const NullResult result = NullSamples(s, ui);
        EXPECT_EQ(result.outcome, RunOutcome::Finished);
        // resetWindow is expected on success as well as on the failures below.
        EXPECT_TRUE(result.resetWindow);
        EXPECT_EQ(result.tracesNulled, c.selectedTraces);
        EXPECT_EQ(ReadBytes(path), ExpectedNull(before, layout, s));
        // A successful run shows no message at all.
        EXPECT_TRUE(ui.messages.empty()) << "no message on success";
    }
}

TEST_F(NullTest, TimeWindowLeavesEverythingElseBitIdentical) {
    // Said once more by hand: samples 101-200 zero, the rest and all headers as they were.
    WriteSegy(path, SegyLayout{1000, 1, 2000, 3});
    const auto before = ReadBytes(path);
    NullSamples(Settings(1, 3, 2, 101, 200, 1), ui);
    const auto after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool inTrace = i >= 3600;
        // Format 1 with 1000 samples makes each trace 240 + 4000 = 4240 bytes. The step of 2 over
        // traces 1 to 3 selects traces 1 and 3. In those traces, samples 101 to 200 are the bytes
        // from 240 + 400 up to, but not including, 240 + 800.
        const std::size_t t = inTrace ? (i - 3600) / 4240 + 1 : 0;
        const std::size_t offset = inTrace ? (i - 3600) % 4240 : 0;
        const bool nulled = (t == 1 || t == 3) && offset >= 240 + 100 * 4 && offset < 240 + 200 * 4;
        ASSERT_EQ(after[i], nulled ? 0 : before[i]) << "byte " << i;
    }
}

TEST_F(NullTest, EveryFormatClearsItsOwnSampleSize) {
    // These formats differ in sample size. Samples 3 to 17 in steps of 2 select 8 samples of each
    // of the 3 traces, and ExpectedNull uses layout.sampleSize to place and size them.
    for (int format : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE("format " + std::to_string(format));
        const SegyLayout layout{20, format, 2000, 3};
        WriteSegy(path, layout);
        const auto before = ReadBytes(path);
        const NullSettings s = Settings(1, 3, 1, 3, 17, 2);
        ASSERT_EQ(NullSamples(s, ui).outcome, RunOutcome::Finished);
        EXPECT_EQ(ReadBytes(path), ExpectedNull(before, layout, s));
    }
}

TEST_F(NullTest, StatusAndProgress) {
    WriteSegy(path, SegyLayout{10, 1, 2000, 8});
    // Traces 2 to 8 in steps of 3 select traces 2, 5 and 8, so the progress maximum and its final
    // value are both 3. The status line names the file first and is cleared at the end.
    NullSamples(Settings(2, 8, 3, 1, 10, 1), ui);
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: " + path);
    EXPECT_EQ(ui.statusTexts.back(), "");
    EXPECT_EQ(ui.progressMaximum, 3);
    EXPECT_EQ(ui.progress, 3);
}

TEST_F(NullTest, ReadOnlyFileIsLeftExactlyAsItWas) {
    WriteSegy(path, SegyLayout{10, 1, 2000, 8});
    const auto before = ReadBytes(path);
    ::chmod(path.c_str(), 0444);
    const NullResult result = NullSamples(Settings(1, 8, 1, 1, 10, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.resetWindow);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Cannot write to file \"" + path +
                                       "\". The file is read-only; nothing was written."});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(NullTest, FileThatFailsTheCheckResetsTheWindow) {
    // An image of only the 3600 file-header bytes, all zero, has sample interval 0. The file check
    // refuses it, shows the path and the reason, and leaves the bytes unchanged.
    WriteBytes(path, std::vector<uint8_t>(3600, 0));
    const NullResult result = NullSamples(Settings(1, 8, 1, 1, 10, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.resetWindow);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{path + "\nUnusual sample interval = 0"});
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(3600, 0));
}

TEST_F(NullTest, NoFileChosen) {
    NullSettings s = Settings(1, 8, 1, 1, 10, 1);
    // An empty path gives a plain message rather than an error.
    s.path.clear();
    const NullResult result = NullSamples(s, ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"File has not been selected"});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Plain);
}

TEST_F(NullTest, FailedWriteIsReportedAndLaterTracesAreUntouched) {
    // 100 samples of format 1 make 240 + 400 = 640-byte traces. Traces 1 to 4 are nulled and
    // counted, the failure is reported at trace 5, and traces 5 to 10 keep their bytes.
    const SegyLayout layout{100, 1, 2000, 10};  // 640-byte traces
    WriteSegy(path, layout);
    const auto before = ReadBytes(path);
    {
        const UndoOff off;
        FileSizeLimit limit(3600 + 4 * 640);  // traces 5.. lie past the limit
        const NullResult result = NullSamples(Settings(1, 10, 1, 1, 100, 1), ui);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_EQ(result.tracesNulled, 4);
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Cannot write to file \"" + path + "\""), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("The run stopped at trace 5; 4 selected traces before it "
                                       "have been nulled: traces 1 to 4 of 10 are nulled where "
                                       "they were selected, the others are as they were."),
              std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(ReadBytes(path), ExpectedNull(before, layout, Settings(1, 4, 1, 1, 100, 1)));
}

// Another program cuts the file short during the run: the traces it dropped are not written
// back past its new end.
TEST_F(NullTest, AFileShortenedDuringTheRunIsNotExtended) {
    const SegyLayout layout{100, 1, 2000, 400};
    WriteSegy(path, layout);
    const int64_t shortened = 3600 + 3 * 640;
    // onPump receives the number of pumps so far. On the second pump the file is cut to 3600 + 3 *
    // 640 bytes, three traces of the 400 the run expects.
    ui.onPump = [&](int pumps) {
        if (pumps == 2) {
            ASSERT_EQ(::truncate(path.c_str(), shortened), 0);
        }
    };
    const NullResult result = NullSamples(Settings(1, 400, 1, 1, 100, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    // The traces go back in one run, which no longer fits in the file: none is written.
    EXPECT_EQ(result.tracesNulled, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(path), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("The run stopped at trace 1; 0 selected traces"),
              std::string::npos)
        << ui.messages[0].text;
    // The file must keep its shortened size, so the failed write did not extend it.
    EXPECT_EQ(ReadBytes(path).size(), std::size_t(shortened));
}

TEST_F(NullTest, ClosingTheWindowStopsAfterTheCurrentTrace) {
    const SegyLayout layout{10, 3, 2000, 8};
    WriteSegy(path, layout);
    const auto before = ReadBytes(path);
    // Stopping after two pumps stands for a closed window. Of the 4 traces selected by steps of 2
    // (1, 3, 5, 7), only 1 and 3 are nulled. The message reports this as traces 1 to 3 of 8, and
    // the last check compares the file byte for byte.
    ui.stopAfterPumps = 2;
    const NullResult result = NullSamples(Settings(1, 8, 2, 1, 10, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Stopped);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Null stopped because the window was closed.\n2 of 4 "
                                       "selected traces of file " +
                                       path +
                                       " have been nulled: traces 1 to 3 of 8 are nulled where "
                                       "they were selected, the others are as they were."});
    EXPECT_EQ(ReadBytes(path), ExpectedNull(before, layout, Settings(1, 3, 2, 1, 10, 1)));
}

}  // namespace
