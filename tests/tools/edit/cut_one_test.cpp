/*
 * Tests cutting one SEG-Y file to a window of traces and samples, each with its own step, and the
 * check made when an output is chosen. ExpectedCut builds the required output separately, sample
 * by sample from the whole input image, and most tests compare CutOneFile's output with it byte
 * for byte. A window may reach before the first or past the last trace or sample; those positions
 * are written as zeros. Empty, oversized or unrepresentable windows are refused before anything is
 * written. The CutTest fixture writes an input of a given layout into a temporary folder and keeps
 * that layout for ExpectedCut. The scripted interaction records messages, status texts, progress
 * and window pumps, and can ask the cut to stop.
 */
#include "tools/edit/cut_one.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/tools/edit/edit_test_support.h"

namespace {

// The cut written out the plain way, sample by sample, from the whole input image: what the
// output must hold byte for byte.
std::vector<uint8_t> ExpectedCut(const std::vector<uint8_t>& input, const SegyLayout& layout,
                                 const CutSettings& settings) {
    const TraceSampleWindow& s = settings.window;
    const int size = layout.sampleSize();
    // Counts the samples reached from firstSample in steps of sampleDecimation without passing
    // lastSample. First -5, last 10 and step 3 give 15 / 3 + 1 = 6 samples, at -5, -2, 1, 4, 7 and
    // 10. The 64-bit difference cannot overflow for extreme ints.
    const int64_t samples = (int64_t(s.lastSample) - s.firstSample) / s.sampleDecimation + 1;
    // The 3600 header bytes are copied unchanged except the sample count at offset 3220 and the
    // interval at 3216, which becomes the input's interval times the sample step.
    std::vector<uint8_t> out(input.begin(), input.begin() + 3600);
    WriteInt16BE(int32_t(samples), 3200 + 20, out.data());
    WriteInt16BE(
        int32_t(int64_t(layout.sampleInterval) * s.sampleDecimation), 3200 + 16, out.data());
    // Trace numbers both 0 select no traces, so the output is the headers alone.
    if (s.firstTrace == 0 && s.lastTrace == 0) return out;
    // t is 64-bit so a step near INT_MAX ends the loop instead of wrapping. From 6 with a step of
    // INT_MAX - 7, the second trace is INT_MAX - 1 and a third would pass INT_MAX. A descending
    // range never enters the loop.
    for (int64_t t = s.firstTrace; t <= s.lastTrace; t += s.traceDecimation) {
        // Every output trace starts zero-filled, header included, so a trace number outside 1 to
        // traceCount stays all zeros.
        std::vector<uint8_t> trace(std::size_t(240 + samples * size), 0);
        if (t >= 1 && t <= layout.traceCount) {
            const auto in = TraceOf(input, layout.traceSize(), int(t));
            std::copy(in.begin(), in.begin() + 240, trace.begin());
            for (int64_t k = 1; k <= samples; ++k) {
                // Output sample k is input sample firstSample + (k - 1) × sampleDecimation;
                // positions below 1 or past samplesPerTrace stay zero.
                const int64_t d = s.firstSample + (k - 1) * s.sampleDecimation;
                if (d >= 1 && d <= layout.samplesPerTrace)
                    std::memcpy(&trace[240 + (k - 1) * size], &in[240 + (d - 1) * size], size);
            }
        }
        out.insert(out.end(), trace.begin(), trace.end());
    }
    return out;
}

class CutTest : public ::testing::Test {
protected:
    std::string MakeInput(const SegyLayout& layout) {
        spec_ = layout;
        return WriteSegy(input, layout);
    }
    // Argument order follows the window: first, last and step for traces, then the same three for
    // samples.
    CutSettings Settings(int ft, int lt, int td, int fs, int ls, int sd) const {
        return CutSettings{input, output, {ft, lt, td, fs, ls, sd}};
    }
    TempDir dir;
    std::string input = dir.file("in.sgy");
    std::string output = dir.file("out.sgy");
    SegyLayout spec_;
    ScriptedInteraction ui;
};

// One row of kRanges: the window to ask for and the trace and sample counts it must yield.
struct RangeCase {
    const char* name;
    int firstTrace, lastTrace, traceDecimation;
    int firstSample, lastSample, sampleDecimation;
    int expectedTraces, expectedSamples;
};

// A file of 6 traces of 10 samples.
const RangeCase kRanges[] = {
    {"whole file", 1, 6, 1, 1, 10, 1, 6, 10},
    {"inside", 2, 4, 1, 3, 7, 1, 3, 5},
    {"starting before trace 1", -1, 2, 1, 1, 10, 1, 4, 10},
    {"running past the last trace", 5, 8, 1, 1, 10, 1, 4, 10},
    {"only traces beyond the file", 7, 9, 1, 1, 10, 1, 3, 10},
    {"samples beyond both ends", 1, 6, 1, -2, 13, 1, 6, 16},
    {"samples only beyond the end", 2, 3, 1, 11, 14, 1, 2, 4},
    {"every 2nd trace", 1, 6, 2, 1, 10, 1, 3, 10},
    {"every 3rd sample", 1, 6, 1, 1, 10, 3, 6, 4},
    {"every 3rd sample from before sample 1", 1, 2, 1, -5, 10, 3, 2, 6},
    {"every 4th trace across the end", 4, 12, 4, 2, 9, 2, 3, 4},
    {"both trace numbers 0", 0, 0, 1, 1, 10, 1, 0, 10},
    {"descending traces", 5, 2, 1, 1, 10, 1, 0, 10},
    {"one trace, one sample", 3, 3, 1, 5, 5, 1, 1, 1},
    {"a step past the 32-bit range", 6, INT_MAX, INT_MAX - 7, 1, 10, 1, 2, 10},
    {"one step covering the whole range", 1, INT_MAX, INT_MAX, 1, 10, 1, 1, 10},
};

TEST_F(CutTest, RangesInsideAcrossAndBeyondTheFile) {
    // Ten samples in format 1 at 4 bytes each make 280-byte traces, six of them.
    MakeInput(SegyLayout{10, 1, 2000, 6});
    const auto in = ReadBytes(input);
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.name);
        // Clears the interaction and its progress so each case's messages and progress are judged
        // alone.
        ui.clear();
        ui.progress = 0;
        const CutSettings s = Settings(c.firstTrace,
                                       c.lastTrace,
                                       c.traceDecimation,
                                       c.firstSample,
                                       c.lastSample,
                                       c.sampleDecimation);
        const CutResult result = CutOneFile(s, ui);
        // Every window in the table counts as finished and asks for the window to be reset, even
        // one with no traces or with traces only beyond the file.
        EXPECT_EQ(result.outcome, RunOutcome::Finished);
        EXPECT_TRUE(result.resetWindow);
        EXPECT_EQ(result.tracesWritten, c.expectedTraces);
        const auto out = ReadBytes(output);
        ASSERT_EQ(out.size(),
                  3600u + std::size_t(c.expectedTraces) * std::size_t(240 + 4 * c.expectedSamples));
        EXPECT_EQ(out, ExpectedCut(in, spec_, s));
        EXPECT_EQ(ui.messageTexts(),
                  std::vector<std::string>{"File " + output + " has been created"});
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
        // With no traces written, the progress maximum is still 1.
        EXPECT_EQ(ui.progressMaximum, std::max(c.expectedTraces, 1));
        EXPECT_EQ(ui.progress, c.expectedTraces);
        EXPECT_EQ(ReadBytes(input), in) << "the input is never written";
    }
}

TEST_F(CutTest, TracesOutsideTheFileAreAllZeroHeadersIncluded) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    // Traces 0 to 9 in steps of 3 give 0, 3, 6 and 9; only 3 and 6 lie in the 6-trace file.
    ASSERT_EQ(CutOneFile(Settings(0, 9, 3, 1, 10, 1), ui).outcome, RunOutcome::Finished);
    const auto out = ReadBytes(output), in = ReadBytes(input);
    ASSERT_EQ(out.size(), 3600u + 4 * 280);
    EXPECT_EQ(TraceOf(out, 280, 1), std::vector<uint8_t>(280, 0)) << "trace 0";
    EXPECT_EQ(TraceOf(out, 280, 2), TraceOf(in, 280, 3));
    EXPECT_EQ(TraceOf(out, 280, 3), TraceOf(in, 280, 6));
    EXPECT_EQ(TraceOf(out, 280, 4), std::vector<uint8_t>(280, 0)) << "trace 9";
}

TEST_F(CutTest, EveryFormatKeepsItsStoredBytes) {
    // These formats store samples of differing widths. Samples are moved as whole stored units,
    // and the format word at offset 3224 is left as it was.
    for (int format : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE("format " + std::to_string(format));
        ui.clear();
        MakeInput(SegyLayout{12, format, 1000, 4});
        const auto in = ReadBytes(input);
        // The third window takes traces 2 and 4, since 6 is past the last trace 5. It takes
        // samples -1 to 14, which is 16 in all, two zero at each end.
        for (const CutSettings& s : {Settings(1, 4, 1, 1, 12, 1),
                                     Settings(0, 3, 1, 2, 11, 2),
                                     Settings(2, 5, 2, -1, 14, 1)}) {
            ASSERT_EQ(CutOneFile(s, ui).outcome, RunOutcome::Finished);
            const auto out = ReadBytes(output);
            EXPECT_EQ(out, ExpectedCut(in, spec_, s));
            EXPECT_EQ(ReadInt16BE(out.data(), 3224), format);
        }
        // The whole file, every trace and sample, copies the input exactly.
        ASSERT_EQ(CutOneFile(Settings(1, 4, 1, 1, 12, 1), ui).outcome, RunOutcome::Finished);
        EXPECT_EQ(ReadBytes(output), in);
    }
}

TEST_F(CutTest, EverySecondSampleOfAThousand) {
    MakeInput(SegyLayout{1000, 1, 2000, 3});
    const auto in = ReadBytes(input);
    // Taking every 2nd of 1000 samples leaves 500 and doubles the interval from 2000 to 4000;
    // traces shrink from 4240 to 2240 bytes.
    ASSERT_EQ(CutOneFile(Settings(1, 3, 1, 1, 1000, 2), ui).outcome, RunOutcome::Finished);
    const auto out = ReadBytes(output);
    ASSERT_EQ(out.size(), 3600u + 3 * (240 + 500 * 4));
    EXPECT_EQ(ReadInt16BE(out.data(), 3220), 500);
    EXPECT_EQ(ReadInt16BE(out.data(), 3216), 4000);
    for (int t = 1; t <= 3; ++t) {
        const auto source = TraceOf(in, 4240, t), cut = TraceOf(out, 2240, t);
        EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 240, source.begin())) << t;
        // The trace header still states the input's sample count and interval.
        EXPECT_EQ(ReadInt16BE(cut.data(), 114), ReadInt16BE(source.data(), 114));
        EXPECT_EQ(ReadInt16BE(cut.data(), 116), ReadInt16BE(source.data(), 116));
        // Output sample k must equal input sample 2k - 1.
        for (int k = 1; k <= 500; ++k)
            ASSERT_EQ(0, std::memcmp(&cut[240 + (k - 1) * 4], &source[240 + (2 * k - 2) * 4], 4))
                << "trace " << t << " output sample " << k;
    }
}

TEST_F(CutTest, BinaryHeaderChangesOnlyIntervalAndSampleCount) {
    auto bytes = MakeSegyBytes(SegyLayout{20, 3, 500, 2});
    // Every binary header byte gets a patterned value so any change besides the two rewritten
    // words is caught. Interval, count and format are then set so the file stays valid.
    for (int i = 3200; i < 3600; ++i) bytes[i] = uint8_t(i * 13 + 5);
    WriteInt16BE(500, 3216, bytes.data());
    WriteInt16BE(20, 3220, bytes.data());
    WriteInt16BE(3, 3224, bytes.data());
    for (int i = 0; i < 3200; ++i) bytes[i] = uint8_t(i * 7);  // any textual header is kept
    WriteBytes(input, bytes);
    // Samples 3 to 18 in steps of 4 are 3, 7, 11 and 15, four samples; the interval becomes 500 ×
    // 4 = 2000.
    ASSERT_EQ(CutOneFile(Settings(1, 2, 1, 3, 18, 4), ui).outcome, RunOutcome::Finished);
    const auto out = ReadBytes(output);
    for (int i = 0; i < 3600; ++i) {
        // Only the 16-bit words at offsets 3216 and 3220 may differ.
        if (i == 3216 || i == 3217 || i == 3220 || i == 3221) continue;
        ASSERT_EQ(out[i], bytes[i]) << "header byte " << i + 1;
    }
    EXPECT_EQ(ReadInt16BE(out.data(), 3216), 2000);
    EXPECT_EQ(ReadInt16BE(out.data(), 3220), 4);
}

TEST_F(CutTest, IntervalAtTheTopOfItsWordIsAccepted) {
    MakeInput(SegyLayout{40, 1, 2000, 2});
    // 2000 × 16 = 32000 fits under the 16-bit limit of 32767; a step of 17, refused below, does
    // not.
    ASSERT_EQ(CutOneFile(Settings(1, 2, 1, 1, 40, 16), ui).outcome, RunOutcome::Finished);
    EXPECT_EQ(ReadInt16BE(ReadBytes(output).data(), 3216), 32000);
}

// One refused setting, with the message kind and the exact text it must produce.
struct Refusal {
    const char* name;
    CutSettings settings;  // paths: "in", "out", or something else
    MessageKind kind;
    std::string message;
};

TEST_F(CutTest, RefusalsWriteNothing) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    const auto in = ReadBytes(input);
    // Together with the "/./" spelling below, these links give three other names that each reach
    // the input file itself.
    ASSERT_EQ(::symlink(input.c_str(), dir.file("link.sgy").c_str()), 0);
    ASSERT_EQ(::link(input.c_str(), dir.file("hard.sgy").c_str()), 0);
    const std::string respelled = dir.path() + "/./in.sgy";
    // Missing paths and outputs that reach the input are Plain messages. Windows that cannot be
    // written are Errors: samples descending even within one step, more than 65535 samples, an
    // interval above 32767, or INT_MIN to INT_MAX, which makes 2^32 traces.
    const Refusal refusals[] = {
        {"no input",
         {"", output, 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         "File has not been selected"},
        {"no output",
         {input, "", 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         "File has not been selected"},
        {"output is the input",
         {input, input, 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         kOutputNameClash},
        {"output is a link to the input",
         {input, dir.file("link.sgy"), 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         kOutputNameClash},
        {"output is a hard link to the input",
         {input, dir.file("hard.sgy"), 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         kOutputNameClash},
        {"output spells the input otherwise",
         {input, respelled, 1, 6, 1, 1, 10, 1},
         MessageKind::Plain,
         kOutputNameClash},
        {"descending samples",
         {input, output, 1, 6, 1, 7, 3, 1},
         MessageKind::Error,
         "The sample range is empty: last sample 3 is below first sample 7.\nNothing has been "
         "written."},
        {"descending samples within one step",
         {input, output, 1, 6, 1, 5, 4, 2},
         MessageKind::Error,
         "The sample range is empty: last sample 4 is below first sample 5.\nNothing has been "
         "written."},
        {"too many samples",
         {input, output, 1, 6, 1, 1, 70000, 1},
         MessageKind::Error,
         "The sample range gives 70000 samples per trace; a SEG-Y file holds at most 65535.\n"
         "Nothing has been written."},
        {"interval overflow",
         {input, output, 1, 6, 1, 1, 40, 17},
         MessageKind::Error,
         "The output sample interval would be 2000 x 17 = 34000 microseconds, which does not fit "
         "in the binary header (at most 32767).\nNothing has been written."},
        {"too many traces",
         {input, output, INT_MIN, INT_MAX, 1, 1, 10, 1},
         MessageKind::Error,
         "The trace range gives 4294967296 traces; a SEG-Y file holds at most 2147483647.\n"
         "Nothing has been written."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ui.clear();
        // The output is given known bytes before each call, which shows that a refusal neither
        // truncates nor replaces it.
        WriteBytes(output, {'k', 'e', 'e', 'p'});
        const CutResult result = CutOneFile(r.settings, ui);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_FALSE(result.resetWindow) << "the user corrects the window and tries again";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, r.kind);
        EXPECT_EQ(ui.messages[0].text, r.message);
        EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
        EXPECT_EQ(ReadBytes(input), in);
    }
}

TEST_F(CutTest, InputThatFailsTheCheckStopsWithTheCheckMessage) {
    // 3599 bytes is one short of the 3600 header bytes, so the file check fails before any cut.
    WriteBytes(input, std::vector<uint8_t>(3599, 0));
    const CutResult result = CutOneFile(Settings(1, 1, 1, 1, 1, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_FALSE(result.resetWindow);
    EXPECT_EQ(
        ui.messageTexts(),
        std::vector<std::string>{input + "\nUnknown file format\nFile smaller than 3600 bytes"});
    EXPECT_FALSE(FileExists(output));
}

TEST_F(CutTest, OutputThatCannotBeCreatedResetsTheWindow) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    const std::string readOnly = dir.file("ro.sgy");
    WriteBytes(readOnly, {'r', 'o'});
    ::chmod(readOnly.c_str(), 0444);
    // A target in a missing folder and a read-only file both fail when the output is created, and
    // unlike the refusals above they reset the window.
    for (const std::string& target : {dir.file("missing/out.sgy"), readOnly}) {
        SCOPED_TRACE(target);
        ui.clear();
        CutSettings s = Settings(1, 6, 1, 1, 10, 1);
        s.outputPath = target;
        const CutResult result = CutOneFile(s, ui);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_TRUE(result.resetWindow);
        ASSERT_EQ(ui.messages.size(), 1u) << "one box: the tool's text, then why";
        // rfind from position 0 can only match at the start, so the text must begin with the
        // tool's line and the creation failure; the reason after it is not fixed.
        EXPECT_EQ(
            ui.messages[0].text.rfind(
                "File " + target + " can not be opened\nCannot create file \"" + target + "\". ",
                0),
            0u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    }
    EXPECT_EQ(ReadBytes(readOnly), (std::vector<uint8_t>{'r', 'o'})) << "even root leaves it alone";
}

TEST_F(CutTest, StatusAndProgressDuringTheRun) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    TraceByTraceCopy oneAtATime;  // the window repaints after every chunk copied
    ASSERT_EQ(CutOneFile(Settings(1, 6, 1, 1, 10, 1), ui).outcome, RunOutcome::Finished);
    ASSERT_FALSE(ui.statusTexts.empty());
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: " + input);
    // The status text is cleared once the run ends.
    EXPECT_EQ(ui.statusTexts.back(), "");
    EXPECT_GE(ui.pumps, 6) << "the window repaints after every trace, a chunk of one trace here";
}

TEST_F(CutTest, FailedWriteIsReportedNotShownAsSuccess) {
    // Each trace is 240 + 100 × 4 = 640 bytes, so a limit of the headers plus 5 traces makes the
    // write fail on the sixth of 40.
    MakeInput(SegyLayout{100, 1, 2000, 40});  // 16 KB of traces
    FileSizeLimit limit(3600 + 5 * 640);
    const CutResult result = CutOneFile(Settings(1, 40, 1, 1, 100, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u) << "one report, not one more from closing the file";
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("Cannot write to file \"" + output + "\""),
              std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("File " + output + " is incomplete."), std::string::npos);
}

TEST_F(CutTest, ClosingTheWindowStopsAfterTheCurrentTrace) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    const auto in = ReadBytes(input);
    TraceByTraceCopy oneAtATime;
    // The interaction asks to stop at the second pump, and with one trace copied per chunk that
    // comes after trace 2.
    ui.stopAfterPumps = 2;
    const CutResult result = CutOneFile(Settings(1, 6, 1, 1, 10, 1), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Stopped);
    EXPECT_EQ(result.tracesWritten, 2);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Cut stopped because the window was closed.\nFile " +
                                       output + " holds the first 2 of 6 traces."});
    // The full window copies traces unchanged, so the partial output is exactly the input's first
    // 3600 + 2 × 280 bytes.
    EXPECT_EQ(ReadBytes(output), std::vector<uint8_t>(in.begin(), in.begin() + 3600 + 2 * 280));
}

// ---- choosing the output --------------------------------------------------------------------

TEST_F(CutTest, ChoosingAnExistingOutputLeavesItsBytesAlone) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    const std::vector<uint8_t> precious{'d', 'a', 't', 'a'};
    WriteBytes(output, precious);
    // Modification times are compared down to the nanosecond, so even rewriting the same bytes
    // would be detected.
    struct stat before {};
    ::stat(output.c_str(), &before);
    EXPECT_TRUE(AcceptCutOutput(input, output, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadBytes(output), precious);
    struct stat after {};
    ::stat(output.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(CutTest, ChoosingANewOutputCreatesNothing) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    EXPECT_TRUE(AcceptCutOutput(input, dir.file("new.sgy"), ui));
    EXPECT_FALSE(FileExists(dir.file("new.sgy")));
    EXPECT_TRUE(AcceptCutOutput("", dir.file("new.sgy"), ui)) << "the output may come first";
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CutTest, ChoosingABadOutputIsRefused) {
    MakeInput(SegyLayout{10, 1, 2000, 6});
    ASSERT_EQ(::symlink(input.c_str(), dir.file("link.sgy").c_str()), 0);
    const std::string readOnly = dir.file("ro.sgy");
    WriteBytes(readOnly, {'r'});
    ::chmod(readOnly.c_str(), 0444);
    // The last case names a missing input, and its message is about opening that input rather than
    // the chosen output.
    struct Case {
        std::string input, chosen;
        std::vector<std::string> messages;
    } cases[] = {
        {input, input, {kOutputNameClash}},
        {input, dir.file("link.sgy"), {kOutputNameClash}},
        {input,
         readOnly,
         {"File " + readOnly + " can not be opened\nCannot create file \"" + readOnly +
          "\". The file is read-only."}},
        {input,
         dir.file("no/such/folder.sgy"),
         {"File " + dir.file("no/such/folder.sgy") + " can not be opened\nCannot create file \"" +
          dir.file("no/such/folder.sgy") + "\". The folder " + dir.file("no/such") +
          " does not exist."}},
        {dir.file("missing.sgy"),
         output,
         {"Cannot open file \"" + dir.file("missing.sgy") + "\". No such file or directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ui.clear();
        EXPECT_FALSE(AcceptCutOutput(c.input, c.chosen, ui));
        EXPECT_EQ(ui.messageTexts(), c.messages);
    }
    EXPECT_EQ(ReadBytes(readOnly), std::vector<uint8_t>{'r'});
    // Choosing never creates the output: out.sgy, chosen in the last case, still does not exist.
    EXPECT_FALSE(FileExists(output));
}

}  // namespace

namespace {

// The words of the output's binary header that say where its traces are: cut once copied the
// input's words, even those the input's layout had set aside (a count of extended textual
// headers the file could not hold, a first trace before byte 3600), into a file they misdescribe;
// and it refused revision 2 files of more than 65535 samples a trace, which their 32-bit word
// gives.
TEST_F(CutTest, TheOutputsHeaderDescribesTheOutput) {
    const struct {
        const char* name;
        int revision;
        int samples;
        // The spoil function is applied after the layout file is built; a null one leaves the file
        // as built.
        std::function<void(std::vector<uint8_t>&)> spoil;  // words the layout sets aside
    } cases[] = {
        {"revision 1, 7 extended headers the file cannot hold", 1, 10,
         [](std::vector<uint8_t>& bytes) { WriteInt16BE(7, 3504, bytes.data()); }},
        {"revision 2, first trace at byte 100", 2, 10,
         [](std::vector<uint8_t>& bytes) {
             // Sets the 8-byte big-endian word at offsets 3520 to 3527 to 100, a first trace
             // inside the 3600 header bytes.
             for (int i = 0; i < 8; ++i) bytes[3520 + i] = i == 7 ? 100 : 0;
         }},
        {"revision 2, 70000 samples a trace", 2, 70000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPlan plan;
        plan.revisionMajor = c.revision;
        plan.samples = c.samples;
        plan.traces = 3;
        auto bytes = MakeLayoutFile(plan);
        if (c.spoil) c.spoil(bytes);
        WriteBytes(input, bytes);
        // The spoiled input must still pass the file check, so the cut runs instead of refusing
        // it.
        ASSERT_TRUE(IsSegyFile(input));
        ui.clear();
        // Traces 2 and 3 with every sample. The outcome is not asserted here, only the single
        // success message below.
        CutOneFile(Settings(2, 3, 1, 1, c.samples, 1), ui);
        ASSERT_EQ(ui.messageTexts(),
                  std::vector<std::string>{"File " + output + " has been created"});
        const auto out = ReadBytes(output);
        ASSERT_GE(out.size(), 3600u);
        if (c.revision >= 1) {
            // The 16-bit extended-header count at offset 3504 must read 0 whatever the input held.
            EXPECT_EQ(ReadInt16BE(out.data(), 3504), 0);
        }
        if (c.revision >= 2) {
            uint64_t first = 0;
            // Assembles the big-endian 64-bit first-trace offset, which must point right after the
            // headers.
            for (int i = 0; i < 8; ++i) first = first << 8 | out[std::size_t(3520 + i)];
            EXPECT_EQ(first, 3600u);
        }
        // Read back as it was cut: two traces of every sample.
        auto cut = SegyFile::Open(output, ui);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->traceCount, 2);
        EXPECT_EQ(cut->samplesPerTrace, c.samples);
        auto source = SegyFile::Open(input, ui);
        std::vector<uint8_t> a(std::size_t(cut->traceSize)), b(std::size_t(source->traceSize));
        cut->ReadTrace(1, a.data());
        source->ReadTrace(2, b.data());
        EXPECT_EQ(a, b);
    }
}

}  // namespace
