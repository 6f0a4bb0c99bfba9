/*
 * Tests ConcatenateTwo, which writes the head file's 3600 header bytes and then a chosen trace
 * range of the head followed by one of the tail, and ClampTraceRange, which fits a typed range to
 * a file's trace count. The fixture makes a 5-trace head and a 4-trace tail whose bytes differ and
 * saves both; Expected rebuilds the output from those saved bytes. Other tests cover the save
 * dialog, the status and progress, each sample format, the refusals and the question on differing
 * sample words, stopping when the window closes, and the resetWindow flag, which is false only
 * when the user can correct an input or decline the question and try again.
 */
#include "tools/edit/concatenate_two.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "tests/tools/edit/edit_test_support.h"

namespace {

class ConcatenateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 10 samples of format 1 give traces of 240 + 40 = 280 bytes.
        WriteSegy(head, SegyLayout{10, 1, 2000, 5});
        // The tail's bytes differ from the head's: its traces are written as traces 11.. of a
        // longer file would be.
        auto tailBytes = MakeSegyBytes(SegyLayout{10, 1, 2000, 14});
        // Dropping the first 10 of 14 traces leaves 4, so the tail's trace 1 differs from the
        // head's trace 1.
        tailBytes.erase(tailBytes.begin() + 3600, tailBytes.begin() + 3600 + 10 * 280);
        // The output's headers must come from the head, so a tail filled with a byte the head
        // never uses exposes any copy of them.
        for (int i = 0; i < 3200; ++i) tailBytes[i] = 0x5B;  // its own textual header
        WriteBytes(tail, tailBytes);
        headBytes = ReadBytes(head);
        this->tailBytes = ReadBytes(tail);
    }
    ConcatenateSettings Settings(int firstHead, int lastHead, int firstTail, int lastTail) const {
        return ConcatenateSettings{head, tail, firstHead, lastHead, firstTail, lastTail};
    }
    // Head headers, then the head's traces first..last, then the tail's.
    std::vector<uint8_t> Expected(int firstHead, int lastHead, int firstTail, int lastTail) const {
        // An empty range, where from is greater than to, adds nothing to the output.
        std::vector<uint8_t> out(headBytes.begin(), headBytes.begin() + 3600);
        for (int t = firstHead; t <= lastHead; ++t) {
            const auto trace = TraceOf(headBytes, 280, t);
            out.insert(out.end(), trace.begin(), trace.end());
        }
        for (int t = firstTail; t <= lastTail; ++t) {
            const auto trace = TraceOf(tailBytes, 280, t);
            out.insert(out.end(), trace.begin(), trace.end());
        }
        return out;
    }
    void ExpectInputsUnchanged() {
        EXPECT_EQ(ReadBytes(head), headBytes);
        EXPECT_EQ(ReadBytes(tail), tailBytes);
    }
    TempDir dir;
    std::string head = dir.file("head.sgy");
    std::string tail = dir.file("tail.sgy");
    std::string output = dir.file("joined.sgy");
    std::vector<uint8_t> headBytes, tailBytes;
    ScriptedInteraction ui;
};

struct RangeCase {
    const char* name;
    // The typed values are given to the tool, and the second four are the clamped ranges the
    // output must hold.
    int firstHead, lastHead, firstTail, lastTail;  // as typed
    int headFrom, headTo, tailFrom, tailTo;        // what is copied (head has 5, tail 4 traces)
};

// For example, "last traces beyond" turns head 4..99 into 4..5 and tail 2..2147483647 into 2..4;
// "first trace beyond" turns 9..99 into 9..5, which copies nothing.
const RangeCase kRanges[] = {
    {"both whole", 1, 5, 1, 4, 1, 5, 1, 4},
    {"inside both", 2, 3, 3, 4, 2, 3, 3, 4},
    {"first traces 0 count as 1", 0, 2, 0, 1, 1, 2, 1, 1},
    {"last traces beyond the files are cut back", 4, 99, 2, 2147483647, 4, 5, 2, 4},
    {"last trace 0 takes nothing from that file", 1, 0, 1, 4, 1, 0, 1, 4},
    {"descending head range", 4, 2, 1, 1, 4, 2, 1, 1},
    {"both ranges empty", 3, 1, 1, 0, 3, 1, 1, 0},
    {"first trace beyond the file", 9, 99, 5, 99, 9, 5, 5, 4},
};

TEST_F(ConcatenateTest, TraceRangesAreClampedNeverPadded) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ui.answerPath(output);
        const ConcatenateResult result =
            ConcatenateTwo(Settings(c.firstHead, c.lastHead, c.firstTail, c.lastTail), ui);
        EXPECT_EQ(result.outcome, RunOutcome::Finished);
        EXPECT_TRUE(result.resetWindow);
        EXPECT_EQ(result.outputPath, output);
        const auto expected = Expected(c.headFrom, c.headTo, c.tailFrom, c.tailTo);
        // For "both whole" this is 5 + 4 = 9 traces.
        const int64_t traces = int64_t(expected.size() - 3600) / 280;
        EXPECT_EQ(result.tracesWritten, traces);
        EXPECT_EQ(ReadBytes(output), expected);
        EXPECT_EQ(ui.messageTexts(),
                  std::vector<std::string>{"File" + output + " has been created"});
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
        // The progress maximum is at least 1, so the "both ranges empty" case with 0 traces still
        // expects 1.
        EXPECT_EQ(ui.progressMaximum, std::max<int>(int(traces), 1));
        ExpectInputsUnchanged();
    }
}

TEST_F(ConcatenateTest, ClampTraceRange) {
    // The first trace is raised to 1, the last is cut to the trace count, and count() is 0
    // whenever last < first. The final case needs 2147483647 traces to be counted without
    // overflow.
    EXPECT_EQ(ClampTraceRange(-5, 3, 10).first, 1);
    EXPECT_EQ(ClampTraceRange(2, 30, 10).last, 10);
    EXPECT_EQ(ClampTraceRange(1, 0, 10).count(), 0);
    EXPECT_EQ(ClampTraceRange(7, 3, 10).count(), 0);
    EXPECT_EQ(ClampTraceRange(0, 2147483647, 2147483647).count(), 2147483647);
}

TEST_F(ConcatenateTest, SaveDialogAndStatusText) {
    TraceByTraceCopy oneAtATime;  // the window repaints after every chunk copied
    ui.answerPath(output);
    ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, "sgy");
    EXPECT_TRUE(ui.fileDialogs[0].askBeforeOverwrite);
    ASSERT_EQ(ui.statusTexts.size(), 2u);
    EXPECT_EQ(ui.statusTexts[0], "Wait: Concatenating segy files... ");
    EXPECT_EQ(ui.statusTexts[1], "");
    // Copying one trace at a time gives a pump for each of the 9 traces.
    EXPECT_GE(ui.pumps, 9);
}

TEST_F(ConcatenateTest, EveryFormatIsCopiedWhole) {
    // The trace size changes with the bytes per sample of each format code, so the tail's 2
    // dropped traces are measured with traceSize() for that format.
    for (int format : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE("format " + std::to_string(format));
        WriteSegy(head, SegyLayout{7, format, 500, 3});
        auto other = MakeSegyBytes(SegyLayout{7, format, 500, 5});
        other.erase(other.begin() + 3600,
                    other.begin() + 3600 + 2 * SegyLayout{7, format}.traceSize());
        WriteBytes(tail, other);
        ui.clear();
        ui.answerPath(output);
        ASSERT_EQ(ConcatenateTwo(Settings(1, 3, 1, 3), ui).outcome, RunOutcome::Finished);
        auto expected = ReadBytes(head);
        // The whole head file and then the tail's 3 remaining traces.
        expected.insert(expected.end(), other.begin() + 3600, other.end());
        EXPECT_EQ(ReadBytes(output), expected);
    }
}

TEST_F(ConcatenateTest, DifferentTraceSizesAreRefused) {
    // 12 samples make 288-byte traces against the head's 280. No path is scripted, since the
    // refusal comes before the save dialog.
    WriteSegy(tail, SegyLayout{12, 1, 2000, 4});
    const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);  // no dialog
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.resetWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(
        ui.messages[0].text,
        "Head and tail files have different trace size\nUse Cut tool to adjust trace lengths");
    EXPECT_FALSE(FileExists(output));
}

TEST_F(ConcatenateTest, EqualTraceSizesWithOtherSampleWordsAskFirst) {
    // IBM floats in the head, 32-bit integers in the tail: the tail's samples would be misread.
    WriteSegy(tail, SegyLayout{10, 2, 4000, 4});
    const auto tailInts = ReadBytes(tail);
    ui.answer(Answer::No);
    ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    // Answering No lets the user choose other files, so the window is not reset and no output is
    // made.
    EXPECT_FALSE(result.resetWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages[0].text,
              "Head and tail files differ in\nformat code: 1 (head), 2 (tail)\n"
              "sample interval: 2000 (head), 4000 (tail)\nThe output states the head's values "
              "for all traces, so the tail's samples will be read with them.\n"
              "Concatenate anyway?");
    EXPECT_FALSE(FileExists(output));

    ui.clear();
    ui.answer(Answer::Yes);
    ui.answerPath(output);
    result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Finished);
    auto expected = headBytes;
    expected.insert(expected.end(), tailInts.begin() + 3600, tailInts.end());
    const auto out = ReadBytes(output);
    EXPECT_EQ(out, expected) << "the head's format for all traces, the tail's bytes unchanged";
    // Offset 3224 is the format word at offset 24 of the binary header: still the head's 1.
    EXPECT_EQ(ReadInt16BE(out.data(), 3224), 1);
}

TEST_F(ConcatenateTest, SampleWordsThatMeanTheSameAreNotQuestioned) {
    // Codes 5 and 6 are not questioned, so only the success message is shown.
    WriteSegy(head, SegyLayout{10, 5, 2000, 2});
    WriteSegy(tail, SegyLayout{10, 6, 2000, 2});
    ui.answerPath(output);
    EXPECT_EQ(ConcatenateTwo(Settings(1, 2, 1, 2), ui).outcome, RunOutcome::Finished);
    EXPECT_EQ(ui.messages.size(), 1u) << "only the success message";
}

TEST_F(ConcatenateTest, CancelledSaveDialogWritesNothing) {
    ui.answerCancel();
    const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
    EXPECT_TRUE(result.resetWindow);
    // A cancelled dialog returns no path and shows no message, but still resets the window.
    EXPECT_TRUE(result.outputPath.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConcatenateTest, OutputNamingAnInputIsRefusedBeforeAnythingIsTruncated) {
    ASSERT_EQ(::symlink(tail.c_str(), dir.file("tail-link.sgy").c_str()), 0);
    ASSERT_EQ(::link(head.c_str(), dir.file("head-hard.sgy").c_str()), 0);
    // An input named directly, through a symlink, through a hard link, and through a path with
    // "/./"; each is refused before the output is opened, so no input is truncated.
    for (const std::string& target : {head,
                                      tail,
                                      dir.file("tail-link.sgy"),
                                      dir.file("head-hard.sgy"),
                                      dir.path() + "/./head.sgy"}) {
        SCOPED_TRACE(target);
        ui.clear();
        ui.answerPath(target);
        const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_TRUE(result.resetWindow);
        EXPECT_EQ(ui.messageTexts(),
                  std::vector<std::string>{"File " + target + " can not be opened"});
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        ExpectInputsUnchanged();
    }
}

TEST_F(ConcatenateTest, MissingOrBadInputsStopWithoutReset) {
    struct Case {
        const char* name;
        std::string head, tail;
        std::vector<std::string> messages;
    } cases[] = {
        {"no head", "", tail, {"Head or Tail file not selected"}},
        {"no tail", head, "", {"Head or Tail file not selected"}},
        {"head missing",
         dir.file("gone.sgy"),
         tail,
         {"Cannot open file \"" + dir.file("gone.sgy") + "\". No such file or directory"}},
        {"tail not SEG-Y",
         head,
         dir.file("short.sgy"),
         {dir.file("short.sgy") + "\nUnknown file format\nFile smaller than 3600 bytes"}},
    };
    // The short file is written before the loop runs; the cases hold only its path.
    WriteBytes(dir.file("short.sgy"), std::vector<uint8_t>(100, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ConcatenateSettings s = Settings(1, 5, 1, 4);
        s.headPath = c.head;
        s.tailPath = c.tail;
        const ConcatenateResult result = ConcatenateTwo(s, ui);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_FALSE(result.resetWindow) << "the user can correct one file and try again";
        EXPECT_EQ(ui.messageTexts(), c.messages);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    }
    EXPECT_FALSE(FileExists(output));
}

TEST_F(ConcatenateTest, MoreTracesThanAFileCanCountAreRefused) {
    // A sparse file of 1.2 billion traces of 240 bytes (no samples): joined with itself it would
    // need more traces than a 32-bit count holds.
    WriteBytes(head, std::vector<uint8_t>(headBytes.begin(), headBytes.begin() + 3600));
    uint8_t words[2] = {0, 0};
    const int fd = ::open(head.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, words, 2, 3220), 2);  // samples per trace 0
    // ftruncate extends the file without writing data, giving 1.2 billion 240-byte traces, and
    // joining the file with itself makes 2.4 billion. No path is scripted, since the refusal comes
    // before the dialog.
    ASSERT_EQ(::ftruncate(fd, 3600 + int64_t(1200000000) * 240), 0);
    ::close(fd);
    const ConcatenateResult result =
        ConcatenateTwo(ConcatenateSettings{head, head, 1, 2147483647, 1, 2147483647}, ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_EQ(
        ui.messageTexts(),
        std::vector<std::string>{"The output would hold 2400000000 traces; a SEG-Y file holds "
                                 "at most 2147483647.\nNothing has been written."});
    EXPECT_FALSE(FileExists(output));
}

TEST_F(ConcatenateTest, OutputThatCannotBeCreated) {
    const std::string target = dir.file("missing/joined.sgy");
    ui.answerPath(target);
    const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.resetWindow);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{
                  "File " + target + " can not be opened\nCannot create file \"" + target +
                  "\". The folder " + dir.file("missing") + " does not exist."})
        << "one box: the tool's text, then why";
}

TEST_F(ConcatenateTest, FailedWriteIsReportedNotShownAsSuccess) {
    // The limit allows 3 of the 9 traces, so the write fails partway; the message must report both
    // the failure and the incomplete file, and the status is still cleared.
    FileSizeLimit limit(3600 + 3 * 280);
    ui.answerPath(output);
    const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("Cannot write to file \"" + output + "\""),
              std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("File " + output + " is incomplete."), std::string::npos);
    EXPECT_EQ(ui.statusTexts.back(), "");
}

TEST_F(ConcatenateTest, ClosingTheWindowStopsAfterTheCurrentTrace) {
    TraceByTraceCopy oneAtATime;
    // After 6 pumps, one per trace, the head's 5 traces and the tail's first trace are written,
    // matching Expected(1, 5, 1, 1).
    ui.stopAfterPumps = 6;
    ui.answerPath(output);
    const ConcatenateResult result = ConcatenateTwo(Settings(1, 5, 1, 4), ui);
    EXPECT_EQ(result.outcome, RunOutcome::Stopped);
    EXPECT_EQ(result.tracesWritten, 6);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Concatenation stopped because the window was closed.\n"
                                       "File " +
                                       output + " holds the first 6 of 9 traces."});
    EXPECT_EQ(ReadBytes(output), Expected(1, 5, 1, 1));
}

}  // namespace
