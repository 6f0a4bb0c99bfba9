// Recalculating a header word in place: the stored values and their rounding, copying and
// reformatting, the trace range, the variables, and an expression error that ends the run.
#include "tools/expr/header_recalc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// Each generated trace is a 240-byte header followed by kSamples 4-byte samples, so kTraceSize is
// 240 + 4 * 4 = 256 bytes; every offset helper below relies on this matching the layout given to
// MakeSegyBytes and WriteSegy.
constexpr int kSamples = 4;
constexpr int kTraceSize = 240 + kSamples * 4;

// Trace numbers start at 1, and the first trace header follows the 3600 bytes of file headers:
// trace 1 starts at 3600 and trace 3 at 3600 + 2 * 256 = 4112.
std::size_t HeaderOffset(int trace) { return 3600 + std::size_t(trace - 1) * kTraceSize; }

// A file of `traces` traces whose header word at `byte` holds `values[t-1]` in `format`.
std::string WriteFile(const std::string& path, int traces, int byte, HeaderValueFormat format,
                      const std::vector<double>& values) {
    // The file is built in memory first so each trace's word can be set before anything reaches
    // disk; values must hold at least `traces` entries, one per trace in order.
    std::vector<uint8_t> bytes = MakeSegyBytes(SegyLayout{kSamples, 1, 2000, traces});
    // Byte positions are 1-based, hence byte - 1 when added to the header offset; words are
    // written big-endian, the same order WordOf reads them back in.
    for (int t = 1; t <= traces; ++t)
        WriteHeaderValue(values[std::size_t(t - 1)],
                         format,
                         Rounding::HalfAwayFromZero,
                         HeaderOffset(t) + std::size_t(byte - 1),
                         bytes.data(), ByteOrder::BigEndian);
    WriteBytes(path, bytes);
    return path;
}

// Reads a word back from a byte image in the same big-endian order WriteFile used, so a test can
// compare a word before and after a run.
double WordOf(const std::vector<uint8_t>& bytes, int trace, int byte, HeaderValueFormat format) {
    return ReadHeaderValue(bytes.data(), HeaderOffset(trace) + std::size_t(byte - 1), format, ByteOrder::BigEndian);
}

// Every byte outside the given word of every trace header is unchanged.
void ExpectOnlyWordChanged(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                           int byte, int size) {
    ASSERT_EQ(before.size(), after.size());
    // Bytes before 3600 are file headers and must never change. From 3600 on, the position inside
    // the trace is taken modulo kTraceSize, so the excused range repeats in every trace: byte 21
    // with size 4 skips offsets 20 to 23 of each 256-byte trace.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i >= 3600) {
            const std::size_t inTrace = (i - 3600) % kTraceSize;
            if (inTrace >= std::size_t(byte - 1) && inTrace < std::size_t(byte - 1 + size))
                continue;
        }
        ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
}

TEST(HeaderRecalc, StoredValuesAndTheirRounding) {
    // H1 is a whole number at byte 181; the expression makes the value stored at byte 73.
    using F = HeaderValueFormat;
    // Worked rows: 70000 does not fit 16 bits and 70000 - 65536 = 4464; 3 * 1e9 wraps to
    // 3000000000 - 4294967296 = -1294967296; H1 * 2^32 + 5 keeps only the 5; the IEEE row expects
    // 0.7 as a 32-bit float widened to double, not 0.7 exactly.
    const struct {
        double h1;
        const char* expression;
        HeaderValueFormat out;
        double stored;  // what the output word reads back as
    } cases[] = {
        {1234567, "H1/100", F::Int32, 12346},  // 12345.67 rounded half away from zero
        {25, "H1/10", F::Int32, 3},
        {-25, "H1/10", F::Int32, -3},
        {-24, "H1/10", F::Int32, -2},
        {5, "H1/10", F::Int16, 1},
        {-5, "H1/10", F::Int16, -1},
        {25, "round(H1/10)", F::Int32, 2},  // the function rounds halves to even, the store away
        {35, "round(H1/10)", F::Int32, 4},
        {70000, "H1", F::Int16, 4464},  // the low 16 bits
        {-70000, "H1", F::Int16, -4464},
        {1, "H1*65536*65536 + 5", F::Int32, 5},  // the low 32 bits
        {3, "H1*1000000000", F::Int32, 3000000000.0 - 4294967296.0},
        {7, "H1/10", F::IeeeFloat, double(0.7f)},
        {-2469, "H1/2", F::IbmFloat, -1234.5},
        {1, "H1/16", F::IbmFloat, 0.0625},
    };
    for (const auto& c : cases) {
        // The table has no case names, so each failure is tagged with its expression and H1 value.
        SCOPED_TRACE(c.expression + std::string(" of ") + std::to_string(c.h1));
        TempDir dir;
        // A fresh directory per case keeps one case's store from reaching the next; trace 2 holds
        // H1 = 0, which only has to evaluate so that both traces count as converted.
        const std::string path = WriteFile(dir.file("a.sgy"), 2, 181, F::Int32, {c.h1, 0});
        RecalcSettings s;
        s.h1Byte = 181;
        s.expression = c.expression;
        s.h3Byte = 73;
        s.h3Format = c.out;
        ScriptedInteraction ui;
        const RecalcResult result = RecalculateHeaders({path}, s, ui);
        EXPECT_EQ(result.tracesConverted, 2);
        // The float formats read back as doubles, hence EXPECT_DOUBLE_EQ; the integer formats are
        // exact either way.
        EXPECT_DOUBLE_EQ(WordOf(ReadBytes(path), 1, 73, c.out), c.stored);
    }
}

TEST(HeaderRecalc, CopiesAWordAndChangesItsFormatInPlaceTouchingNothingElse) {
    TempDir dir;
    const std::string path =
        WriteFile(dir.file("a.sgy"), 3, 181, HeaderValueFormat::Int32, {100, -200, 300000});
    const std::vector<uint8_t> before = ReadBytes(path);
    // Only the input and output bytes are set; the loop below shows that the remaining defaults
    // copy the word at 181 unchanged to 21 as a 32-bit integer.
    RecalcSettings copy;
    copy.h1Byte = 181;
    copy.h3Byte = 21;
    ScriptedInteraction ui;
    RecalculateHeaders({path}, copy, ui);
    std::vector<uint8_t> after = ReadBytes(path);
    // Only bytes 21 to 24 of each trace header may differ; the file headers, the samples and the
    // source word at 181 stay as written.
    ExpectOnlyWordChanged(before, after, 21, 4);
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(WordOf(after, t, 21, HeaderValueFormat::Int32),
                  WordOf(before, t, 181, HeaderValueFormat::Int32));
    // A single message ends the run, with the trace count in its title and the outcome in its
    // text; the status line first names the file without its folder and is cleared at the end, and
    // progress returns to 0.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion completed");
    EXPECT_EQ(ui.messages[0].title, "3 traces converted");
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: a.sgy");
    EXPECT_EQ(ui.statusTexts.back(), "");
    EXPECT_EQ(ui.progress, 0);

    // The same position in another format: the word's number format changes in place.
    RecalcSettings reformat;
    // The same ScriptedInteraction is reused, so its message list keeps growing; nothing below
    // inspects it again.
    reformat.h1Byte = 181;
    reformat.h3Byte = 181;
    // Input and output share bytes 181-184: the word is read as Int32 and written back as IBM
    // float, so the baseline for the comparison is `after`, the image the copy run left.
    reformat.h3Format = HeaderValueFormat::IbmFloat;
    RecalculateHeaders({path}, reformat, ui);
    const std::vector<uint8_t> ibm = ReadBytes(path);
    ExpectOnlyWordChanged(after, ibm, 181, 4);
    // 300000 and -200 are whole numbers an IBM float holds exactly, so exact equality holds.
    EXPECT_EQ(WordOf(ibm, 3, 181, HeaderValueFormat::IbmFloat), 300000);
    EXPECT_EQ(WordOf(ibm, 2, 181, HeaderValueFormat::IbmFloat), -200);
}

TEST(HeaderRecalc, AnOverlappingOutputIsWrittenAfterBothInputsAreRead) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    std::vector<uint8_t> bytes = MakeSegyBytes(SegyLayout{kSamples, 1, 2000, 2});
    for (int t = 1; t <= 2; ++t) {
        // HeaderOffset + 8 is 1-based byte 9 and + 12 is byte 13, so trace t holds H1 = 1000 * t
        // and H2 = 7.
        WriteInt32BE(1000 * t, HeaderOffset(t) + 8, bytes.data());  // byte 9
        WriteInt32BE(7, HeaderOffset(t) + 12, bytes.data());        // byte 13
    }
    WriteBytes(path, bytes);
    RecalcSettings s;
    s.h1Byte = 9;
    s.h2Byte = 13;
    s.expression = "H1 + H2";
    s.h3Byte = 11;  // over the low half of H1 and the high half of H2
    ScriptedInteraction ui;
    RecalculateHeaders({path}, s, ui);
    const std::vector<uint8_t> after = ReadBytes(path);
    // Trace 2 gives 2000 + 7 = 2007; had the output been written before H2 was read, bytes 13-14
    // of H2 would already hold half of the result.
    EXPECT_EQ(WordOf(after, 2, 11, HeaderValueFormat::Int32), 2007);
    EXPECT_EQ(WordOf(after, 1, 11, HeaderValueFormat::Int32), 1007);
}

TEST(HeaderRecalc, TraceNumberAndBinaryHeaderValues) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 5});
    RecalcSettings s;
    // TN is the trace number and NSAMP and SAMPINT come from the layout's binary header (4
    // samples, 2000), so trace 3 stores 300000 + 4000 + 2000 = 306000.
    s.expression = "TN*100000 + NSAMP*1000 + SAMPINT";
    // Output at byte 1 overwrites bytes 1-4 of every trace header.
    s.h3Byte = 1;
    ScriptedInteraction ui;
    RecalculateHeaders({path}, s, ui);
    const std::vector<uint8_t> after = ReadBytes(path);
    for (int t = 1; t <= 5; ++t)
        EXPECT_EQ(WordOf(after, t, 1, HeaderValueFormat::Int32), t * 100000 + 4000 + 2000);
}

TEST(HeaderRecalc, TraceRanges) {
    // Each row gives the range switch and fields, the traces expected to change, and the progress
    // bounds the run should show.
    const struct {
        bool checked;
        int64_t first, last;
        int firstChanged, lastChanged;  // 0, 0: none
        int progressMinimum, progressMaximum;
    } cases[] = {
        {false, 3, 4, 1, 6, 1, 6},          // unchecked: every trace, whatever the fields hold
        {true, 2, 4, 2, 4, 2, 4},           // a range inside the file
        {true, 5, 2147483647, 5, 6, 5, 6},  // a last trace past the end stops at the end
        {true, 4, 3, 0, 0, 4, 4},           // first above last: nothing
        {true, 9, 20, 0, 0, 9, 9},          // wholly past the end: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        TempDir dir;
        const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 6});
        const std::vector<uint8_t> before = ReadBytes(path);
        RecalcSettings s;
        // A constant result marks every converted trace with -1 at byte 1, which is how the loop
        // tells written traces from untouched ones.
        s.expression = "-1";
        s.traceRange = c.checked;
        s.firstTrace = c.first;
        s.lastTrace = c.last;
        ScriptedInteraction ui;
        int minimum = -1, maximum = -1;
        // Each pump records the current progress bounds, so after the run they hold the values of
        // the last pump.
        ui.onPump = [&](int) {
            minimum = ui.progressMinimum;
            maximum = ui.progressMaximum;
        };
        const RecalcResult result = RecalculateHeaders({path}, s, ui);
        const std::vector<uint8_t> after = ReadBytes(path);
        int changed = 0;
        for (int t = 1; t <= 6; ++t) {
            // With firstChanged and lastChanged both 0, t <= 0 is never true for t from 1 to 6, so
            // no trace counts as in range.
            const bool inRange = t >= c.firstChanged && t <= c.lastChanged;
            EXPECT_EQ(WordOf(after, t, 1, HeaderValueFormat::Int32) == -1, inRange) << t;
            // The bool adds 0 or 1, so changed ends as the number of traces that should have been
            // converted.
            changed += inRange;
        }
        EXPECT_EQ(result.tracesConverted, changed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, std::to_string(changed) + " traces converted");
        // Progress bounds are checked only when something was converted: range 5..2147483647 on 6
        // traces converts traces 5 and 6 and shows progress 5 to 6. With nothing converted the
        // file must instead equal its earlier image byte for byte.
        if (changed) {
            EXPECT_EQ(minimum, c.progressMinimum);
            EXPECT_EQ(maximum, c.progressMaximum);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST(HeaderRecalc, AnErrorAtTheFirstTraceLeavesEveryFileUntouched) {
    // Every expression fails on trace 1: a dangling operator, an unknown name, division by zero,
    // the square root of -1 - 1 = -2, and an empty expression; so neither file may be written.
    for (const char* expression : {"H1 +", "unknown*2", "H1/0", "sqrt(-1-TN)", ""}) {
        SCOPED_TRACE(expression);
        TempDir dir;
        const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 3});
        const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{kSamples, 1, 2000, 3});
        const std::vector<uint8_t> beforeA = ReadBytes(a), beforeB = ReadBytes(b);
        RecalcSettings s;
        s.expression = expression;
        ScriptedInteraction ui;
        // The scripted reply to the error box is Abort, which ends the run.
        ui.answer(Answer::Abort);
        const RecalcResult result = RecalculateHeaders({a, b}, s, ui);
        EXPECT_TRUE(result.expressionError);
        EXPECT_EQ(result.tracesConverted, 0);
        EXPECT_EQ(ReadBytes(a), beforeA);
        EXPECT_EQ(ReadBytes(b), beforeB);
        // Two messages: the Abort-only error box, then the usual completion box with a count of 0.
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Abort);
        // rfind starting at 0 can match only at the beginning, so this checks a prefix: the fixed
        // heading and the expression, each ended by CRLF, leaving the reason text after them free.
        EXPECT_EQ(ui.messages[0].text.rfind(
                      std::string("unable to evaluate expression\r\n") + expression + "\r\n", 0),
                  0u)
            << ui.messages[0].text;
        EXPECT_EQ(ui.messages[1].text, "Conversion completed");
        EXPECT_EQ(ui.messages[1].title, "0 traces converted");
    }
}

TEST(HeaderRecalc, AnErrorLaterEndsTheRunWhereItHappened) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 4});
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{kSamples, 1, 2000, 4});
    const std::vector<uint8_t> beforeA = ReadBytes(a), beforeB = ReadBytes(b);
    RecalcSettings s;
    // 100 / (TN - 3) gives -50 for trace 1 and -100 for trace 2, then divides by zero at trace 3.
    s.expression = "100/(TN-3)";
    s.h3Byte = 5;
    ScriptedInteraction ui;
    ui.answer(Answer::Abort);
    const RecalcResult result = RecalculateHeaders({a, b}, s, ui);
    EXPECT_EQ(result.tracesConverted, 2);
    // This error reports position -1, unlike the unknown-name error whose position is checked
    // further down.
    EXPECT_EQ(result.errorPosition, -1);
    const std::vector<uint8_t> afterA = ReadBytes(a);
    EXPECT_EQ(WordOf(afterA, 1, 5, HeaderValueFormat::Int32), -50);
    EXPECT_EQ(WordOf(afterA, 2, 5, HeaderValueFormat::Int32), -100);
    for (int t = 3; t <= 4; ++t)  // the trace of the error and those after it are not written
        EXPECT_EQ(WordOf(afterA, t, 5, HeaderValueFormat::Int32),
                  WordOf(beforeA, t, 5, HeaderValueFormat::Int32));
    // The run ends inside a, so b stays byte-identical.
    EXPECT_EQ(ReadBytes(b), beforeB);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text,
              "unable to evaluate expression\r\n100/(TN-3)\r\ndivision by zero");
    EXPECT_EQ(ui.messages[1].title, "2 traces converted");
}

TEST(HeaderRecalc, LongTracesGoInSeveralRunsAndAnErrorStopsInTheMiddleOfOne) {
    // Traces of 240 kB: four to a run of 1 MB.
    TempDir dir;
    // 60000 four-byte samples make each trace 240 + 240000 = 240240 bytes; at four to a run, the
    // nine traces span three runs.
    const SegyLayout layout{60000, 1, 2000, 9};
    const std::string a = WriteSegy(dir.file("a.sgy"), layout);
    const std::vector<uint8_t> before = ReadBytes(a);
    RecalcSettings s;
    // Trace 6 divides by zero; it is the second trace of the second run, so trace 5 before it must
    // still be written while traces 6 to 9 keep their old word.
    s.expression = "100/(TN-6)";
    s.h3Byte = 9;
    ScriptedInteraction ui;
    ui.answer(Answer::Abort);
    const RecalcResult result = RecalculateHeaders({a}, s, ui);
    EXPECT_EQ(result.tracesConverted, 5);
    const std::vector<uint8_t> after = ReadBytes(a);
    ASSERT_EQ(after.size(), before.size());
    for (int t = 1; t <= 9; ++t) {
        const std::size_t header = 3600 + std::size_t(t - 1) * std::size_t(layout.traceSize());
        // h3Byte 9 is offset 8 of the header, so bytes 8-11 hold the word and every other byte of
        // the trace is compared below.
        const int32_t word = ReadInt32BE(after.data(), header + 8);
        // Traces 1 to 5 hold 100 / (t - 6) rounded half away from zero: -20, -25, -33, -50, -100.
        if (t <= 5)
            EXPECT_EQ(word, int32_t(RoundHalfAway(100.0 / (t - 6)))) << t;
        else
            EXPECT_EQ(word, ReadInt32BE(before.data(), header + 8)) << t;
        // Everything but the word is as it was, samples included.
        for (std::size_t i = header; i < header + std::size_t(layout.traceSize()); ++i)
            if (i < header + 8 || i >= header + 12) {
                ASSERT_EQ(after[i], before[i]) << t << " " << i;
            }
    }
}

TEST(HeaderRecalc, TheErrorSaysWhereInTheExpression) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 2});
    RecalcSettings s;
    s.expression = "H1 * H3";
    ScriptedInteraction ui;
    ui.answer(Answer::Abort);
    const RecalcResult result = RecalculateHeaders({a}, s, ui);
    // The result counts positions from 0 and the message from 1: the H of H3 is index 5 of "H1 *
    // H3" and is reported as position 6, with the name in lower case.
    EXPECT_EQ(result.errorPosition, 5);
    EXPECT_EQ(ui.messages[0].text,
              "unable to evaluate expression\r\nH1 * H3\r\nunknown name \"h3\" at position 6");
}

TEST(HeaderRecalc, AResultTooLargeForAFloatIsAnError) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 2});
    const std::vector<uint8_t> before = ReadBytes(a);
    RecalcSettings s;
    // 1e39 is above the largest 32-bit float, about 3.4e38, so storing it as IEEE float is refused
    // and the file keeps every byte.
    s.expression = "1e39";
    s.h3Format = HeaderValueFormat::IeeeFloat;
    ScriptedInteraction ui;
    ui.answer(Answer::Abort);
    RecalculateHeaders({a}, s, ui);
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_EQ(ui.messages[0].text,
              "unable to evaluate expression\r\n1e39\r\nthe result 1e+39 is too large for a "
              "32-bit float");
}

TEST(HeaderRecalc, FilesThatCannotBeChangedAreSkippedWithAMessage) {
    TempDir dir;
    const std::string readOnly = WriteSegy(dir.file("r.sgy"), SegyLayout{kSamples, 1, 2000, 2});
    const std::string good = WriteSegy(dir.file("g.sgy"), SegyLayout{kSamples, 1, 2000, 2});
    const std::string notSegy = dir.file("n.sgy");
    // 100 bytes of value 1, far short of the 3600 bytes of file headers.
    WriteBytes(notSegy, std::vector<uint8_t>(100, 1));
    ::chmod(readOnly.c_str(), 0444);
    const std::vector<uint8_t> before = ReadBytes(readOnly);
    RecalcSettings s;
    s.expression = "5";
    ScriptedInteraction ui;
    // Of the four paths only g.sgy is converted, giving 2 traces; the read-only file is left as it
    // was.
    const RecalcResult result =
        RecalculateHeaders({readOnly, dir.file("missing.sgy"), notSegy, good}, s, ui);
    EXPECT_EQ(result.tracesConverted, 2);
    EXPECT_EQ(ReadBytes(readOnly), before);
    // Three messages in all: the read-only notice first and the completion box last.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(
        ui.messages[0].text,
        "Cannot write to file \"" + readOnly + "\". The file is read-only; nothing was written.");
    EXPECT_EQ(ui.messages[2].title, "2 traces converted");
}

TEST(HeaderRecalc, ByteLocationsOutsideTheHeaderAreRefused) {
    RecalcSettings s;
    // A 4-byte word at byte 238 would run to byte 241, past the 240-byte trace header, so the run
    // is refused with a single message even with no files.
    s.h3Byte = 238;
    ScriptedInteraction ui;
    RecalculateHeaders({}, s, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Byte location 238 is outside the header: a 4-byte word must start between byte 1 "
              "and 237.");
    s.h3Byte = 239;
    // A 2-byte word at 239 ends at byte 240, the last header byte, so the check returns an empty
    // string.
    s.h3Format = HeaderValueFormat::Int16;
    EXPECT_EQ(CheckRecalcSettings(s), "");
}

TEST(HeaderRecalc, AClosedWindowStopsTheRunAfterTheCurrentTrace) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{kSamples, 1, 2000, 5});
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{kSamples, 1, 2000, 5});
    const std::vector<uint8_t> beforeB = ReadBytes(b);
    RecalcSettings s;
    s.expression = "-7";
    ScriptedInteraction ui;
    // The scripted window closes after the second pump, so trace 2 is finished and trace 3 is not
    // written.
    ui.stopAfterPumps = 2;
    const RecalcResult result = RecalculateHeaders({a, b}, s, ui);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.tracesConverted, 2);
    const std::vector<uint8_t> afterA = ReadBytes(a);
    EXPECT_EQ(WordOf(afterA, 2, 1, HeaderValueFormat::Int32), -7);
    EXPECT_NE(WordOf(afterA, 3, 1, HeaderValueFormat::Int32), -7);
    // The stop ends the whole run, so b is left untouched.
    EXPECT_EQ(ReadBytes(b), beforeB);
    // The stop message takes the place of the completion text, but the title still carries the
    // count.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion stopped in " + a + " after trace 2.");
    EXPECT_EQ(ui.messages[0].title, "2 traces converted");
}

}  // namespace
