// Datum conversion of trace-header coordinates: what is written where, the rounding and scalers,
// the Abort / Retry / Ignore question and the final count, and positions that cannot be used.
#include "tools/nav/datum_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/number_formats.h"
#include "core/undo_journal.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/nav/engine/engine_test_support.h"

namespace {

// A 240-byte header plus 10 four-byte samples, the 280-byte record the fit messages below name;
// Trace steps by this size, so it suits only files in the default layout.
constexpr int kTraceSize = 240 + 10 * 4;

// Traces whose X and Y (bytes 73 and 77) are given; everything else is the fixture's pattern.
std::string WriteTraces(const std::string& path, const std::vector<std::pair<double, double>>& xy,
                        HeaderValueFormat format = HeaderValueFormat::Int32) {
    SegyLayout layout;
    layout.traceCount = int(xy.size());
    auto bytes = MakeSegyBytes(layout);
    for (std::size_t t = 0; t < xy.size(); ++t) {
        // 3600 skips the 3200-byte text header and 400-byte binary header; offsets 72 and 76 are
        // zero-based, so they are bytes 73 and 77.
        uint8_t* trace = bytes.data() + 3600 + t * std::size_t(layout.traceSize());
        // Half-even rounding matters only when a fractional value goes into Int32 words.
        WriteHeaderValue(xy[t].first, format, Rounding::HalfEven, 72, trace, ByteOrder::BigEndian);
        WriteHeaderValue(xy[t].second, format, Rounding::HalfEven, 76, trace, ByteOrder::BigEndian);
    }
    WriteBytes(path, bytes);
    return path;
}

const uint8_t* Trace(const std::vector<uint8_t>& bytes, int t) {
    // t counts from 1, so trace 1 starts right after the 3600 bytes of file headers.
    return bytes.data() + 3600 + std::size_t(t - 1) * kTraceSize;
}

class HeaderConversionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.InitializeEngine(), 0); }
    // UTM 54 S on WGS 84 on both sides: the conversion leaves a point where it is.
    HeaderConversionSettings Identity() const { return HeaderConversionSettings(); }
    // UTM 31 N, from ED50 (`ed50`, the engine's datum number) to WGS 84.
    static HeaderConversionSettings FromEd50(int ed50) {
        HeaderConversionSettings s;
        s.input.zone = "31";
        s.input.hemisphere = 'N';
        // The settings' datumIndex is one less than the engine's datum number: output index 0
        // pairs with Utm(1, ...) in the checks below.
        s.input.datumIndex = ed50 - 1;
        s.output = s.input;
        s.output.datumIndex = 0;
        return s;
    }
    CoordinateEngine engine;
    TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(HeaderConversionTest, WritesConvertedWordsAndNothingElse) {
    const int ed50 = DatumIndex(engine, "E1133");
    const std::string path =
        WriteTraces(dir.file("a.sgy"), {{650000, 5800000}, {651000, 5801000}, {652000, 5802000}});
    const auto before = ReadBytes(path);
    const HeaderConversionSettings s = FromEd50(ed50);
    // With the other settings at their defaults, X and Y are read from bytes 73 and 77 and written
    // to bytes 81 and 85, offsets 80 and 84.
    const auto result = ConvertTraceHeaders(engine, {path}, s, ui);
    EXPECT_EQ(result.tracesConverted, 3);
    // A run without failures shows one message, with the trace count in its title.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion completed");
    EXPECT_EQ(ui.messages[0].title, "3 traces converted");
    // The status names the file by its base name, not its full path.
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: a.sgy");

    const auto after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // The engine's own single-point answer, rounded half to even.
    Configure(engine, CoordinateDirection::Input, Utm(ed50, 31, 'N'));
    Configure(engine, CoordinateDirection::Output, Utm(1, 31, 'N'));
    for (int t = 1; t <= 3; ++t) {
        SetPoint(engine, Utm(ed50, 31, 'N'), 650000 + (t - 1) * 1000.0, 5800000 + (t - 1) * 1000.0);
        ASSERT_EQ(engine.Convert(), 0);
        const auto expected = Result(engine, Utm(1, 31, 'N'));
        EXPECT_EQ(ReadInt32BE(Trace(after, t), 80), int32_t(RoundHalfEven(expected.first)));
        EXPECT_EQ(ReadInt32BE(Trace(after, t), 84), int32_t(RoundHalfEven(expected.second)));
        // The shift moves ED50 positions by about a hundred metres.
        EXPECT_GT(std::abs(ReadInt32BE(Trace(after, t), 80) - (650000 + (t - 1) * 1000)), 50);
        // Every byte outside the two output words, input words included, must keep its value.
        for (int i = 0; i < kTraceSize; ++i)
            if (i < 80 || i >= 88) {
                ASSERT_EQ(Trace(after, t)[i], Trace(before, t)[i]) << i;
            }
    }
    // The 3600 bytes of file headers are untouched as well.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3600, after.begin()));
}

// Long files of short and of long traces (written back in whole runs, and header by header),
// over several blocks: every trace gets the engine's single-point answer, every other byte
// keeps its value, and undoing the run gives back the file's exact bytes.
TEST_F(HeaderConversionTest, LongFilesConvertEveryTraceAndUndoToTheirBytes) {
    const int ed50 = DatumIndex(engine, "E1133");
    const HeaderConversionSettings s = FromEd50(ed50);
    // Each trace gets its own X and Y so a write to the wrong trace shows; 7 / 5 is integer
    // division.
    const auto point = [](int t) { return std::pair{640000 + t * 3, 5790000 + t * 7 / 5}; };
    // 10 samples give 280-byte traces, 9000 of them; 1000 samples give 4240-byte traces, 4500 of
    // them.
    for (const auto& [samples, traces] : {std::pair{10, 9000}, std::pair{1000, 4500}}) {
        SCOPED_TRACE(samples);
        SegyLayout layout;
        layout.samplesPerTrace = samples;
        layout.traceCount = traces;
        // The size comes from this layout, because kTraceSize and Trace fit only the default one.
        const std::size_t traceSize = std::size_t(layout.traceSize());
        auto bytes = MakeSegyBytes(layout);
        for (int t = 1; t <= traces; ++t) {
            uint8_t* trace = bytes.data() + 3600 + std::size_t(t - 1) * traceSize;
            WriteInt32BE(point(t).first, 72, trace);
            WriteInt32BE(point(t).second, 76, trace);
        }
        const std::string path = dir.file("long" + std::to_string(samples) + ".sgy");
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(ConvertTraceHeaders(engine, {path}, s, ui).tracesConverted, traces);

        // The expected file is the original with only the output words rewritten from the engine's
        // single-point answers.
        auto expected = bytes;
        Configure(engine, CoordinateDirection::Input, Utm(ed50, 31, 'N'));
        Configure(engine, CoordinateDirection::Output, Utm(1, 31, 'N'));
        for (int t = 1; t <= traces; ++t) {
            SetPoint(engine, Utm(ed50, 31, 'N'), point(t).first, point(t).second);
            ASSERT_EQ(engine.Convert(), 0);
            const auto xy = Result(engine, Utm(1, 31, 'N'));
            uint8_t* trace = expected.data() + 3600 + std::size_t(t - 1) * traceSize;
            WriteInt32BE(int32_t(RoundHalfEven(xy.first)), 80, trace);
            WriteInt32BE(int32_t(RoundHalfEven(xy.second)), 84, trace);
        }
        const auto after = ReadBytes(path);
        // On a mismatch, report the first differing byte and the trace it falls in, counting
        // traces from 1.
        const auto differ = std::mismatch(after.begin(), after.end(), expected.begin());
        EXPECT_TRUE(differ.first == after.end())
            << "byte " << (differ.first - after.begin()) << " of trace "
            << (differ.first - after.begin() - 3600) / std::ptrdiff_t(traceSize) + 1;

        // The undo history records a run under its canonical path, so the search resolves the path
        // the same way.
        const std::string resolved = std::filesystem::canonical(path).string();
        const auto runs = UndoHistory();
        const auto run = std::find_if(runs.begin(), runs.end(),
                                      [&](const UndoRun& r) { return r.path == resolved; });
        ASSERT_NE(run, runs.end());
        // Undoing the run must restore every byte of the original file.
        UndoChange(*run);
        EXPECT_TRUE(ReadBytes(path) == bytes) << "undone";
    }
}

TEST_F(HeaderConversionTest, ScalersRoundingAndFormats) {
    struct Case {
        const char* what;
        HeaderValueFormat in, out;
        double scalerIn, scalerOut, biasOut;
        double x, y;          // stored in the input words
        double wantX, wantY;  // read back from the output words
    };
    // Worked values: half to even takes 500000.5 to 500000 and 500001.5 to 500002; input scaler
    // 0.01 turns a stored 50000000 into 500000; output scaler 100 stores 500000 as 50000000; a
    // bias of -400000 gives 100000 and 5600000.
    const Case cases[] = {
        {"half to even, down",
         HeaderValueFormat::IeeeFloat,
         HeaderValueFormat::Int32,
         1,
         1,
         0,
         500000.5,
         6000000,
         500000,
         6000000},
        {"half to even, up",
         HeaderValueFormat::IeeeFloat,
         HeaderValueFormat::Int32,
         1,
         1,
         0,
         500001.5,
         6000000,
         500002,
         6000000},
        {"input scaler 0.01",
         HeaderValueFormat::Int32,
         HeaderValueFormat::IeeeFloat,
         0.01,
         1,
         0,
         50000000,
         600000000,
         500000,
         6000000},
        {"output scaler 100",
         HeaderValueFormat::IbmFloat,
         HeaderValueFormat::Int32,
         1,
         100,
         0,
         500000,
         6000000,
         50000000,
         600000000},
        {"output bias",
         HeaderValueFormat::Int32,
         HeaderValueFormat::IbmFloat,
         1,
         1,
         -400000,
         500000,
         6000000,
         100000,
         5600000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        const std::string path = WriteTraces(dir.file("s.sgy"), {{c.x, c.y}}, c.in);
        // The identity conversion leaves the point where it is, so each expected word follows from
        // the scalers, bias and format alone.
        HeaderConversionSettings s = Identity();
        s.formatIn = c.in;
        s.formatOut = c.out;
        s.scalerIn = c.scalerIn;
        s.scalerOut = c.scalerOut;
        s.xBiasOut = c.biasOut;
        s.yBiasOut = c.biasOut;
        EXPECT_EQ(ConvertTraceHeaders(engine, {path}, s, ui).tracesConverted, 1);
        const auto after = ReadBytes(path);
        // The tolerance absorbs float formats, which cannot hold every value exactly.
        EXPECT_NEAR(ReadHeaderValue(Trace(after, 1), 80, c.out, ByteOrder::BigEndian), c.wantX, 1e-3);
        EXPECT_NEAR(ReadHeaderValue(Trace(after, 1), 84, c.out, ByteOrder::BigEndian), c.wantY, 1e-3);
    }
}

TEST_F(HeaderConversionTest, SamePositionsConvertInPlace) {
    const std::string path = WriteTraces(dir.file("p.sgy"), {{500000, 6000000}});
    HeaderConversionSettings s = Identity();
    // Output bytes equal to the input bytes: the converted value plus its bias replaces the input
    // word itself.
    s.xByteOut = 73;
    s.yByteOut = 77;
    s.xBiasOut = 10;
    s.yBiasOut = -10;
    EXPECT_EQ(ConvertTraceHeaders(engine, {path}, s, ui).tracesConverted, 1);
    const auto after = ReadBytes(path);
    EXPECT_EQ(ReadInt32BE(Trace(after, 1), 72), 500010);
    EXPECT_EQ(ReadInt32BE(Trace(after, 1), 76), 5999990);
}

// Queuing replies in a loop makes GCC 12 warn, wrongly, that the reply variant's string member
// may be used uninitialized.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void QueueAnswers(ScriptedInteraction& ui, Answer answer, int count) {
    // One queued reply for each expected question; allRepliesUsed checks at the end that every
    // reply was taken.
    for (int k = 0; k < count; ++k) ui.answer(answer);
}
#pragma GCC diagnostic pop

// Traces 2, 4 and 5 hold an unset easting of 0, which the engine refuses.
std::vector<std::pair<double, double>> WithFailures() {
    return {{500000, 6000000},
            {0, 6000000},
            {500100, 6000000},
            {0, 6000000},
            {0, 6000000},
            {500200, 6000000}};
}

TEST_F(HeaderConversionTest, IgnoreRetryAndAbort) {
    struct Case {
        const char* what;
        Answer answer;
        int questions;             // over both files; each is answered the same
        std::vector<int> written;  // traces of a file whose output words change
        bool secondFileConverted;
    };
    // Retry is asked at each of the three failing traces, 2, 4 and 5, in each file; Ignore once
    // per file; neither writes a failing trace. With Abort the first answer lets trace 3 through,
    // the run ends at trace 4 and file b is left alone: 2 traces in all.
    const Case cases[] = {
        {"Retry asks at every failure", Answer::Retry, 3 + 3, {1, 3, 6}, true},
        {"Ignore asks once a file", Answer::Ignore, 1 + 1, {1, 3, 6}, true},
        {"Abort ends the file at its next failure", Answer::Abort, 1, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction ui;
        const std::string a = WriteTraces(dir.file("a.sgy"), WithFailures());
        const std::string b = WriteTraces(dir.file("b.sgy"), WithFailures());
        QueueAnswers(ui, c.answer, c.questions);
        const auto before = ReadBytes(a);
        const auto result = ConvertTraceHeaders(engine, {a, b}, Identity(), ui);
        int questions = 0;
        for (const auto& m : ui.messages)
            if (m.buttons == MessageButtons::AbortRetryIgnore) ++questions;
        EXPECT_EQ(questions, c.questions);
        const auto& first = ui.messages[0];
        EXPECT_EQ(first.title, "Error");
        // rfind at position 0 is a starts-with check: the first question names the file, the trace
        // and the input system.
        EXPECT_EQ(first.text.rfind("Error: a.sgy trace number: 2\nInput UTM Coordinates:\n\n", 0),
                  0u)
            << first.text;
        // The conversion keeps a point where it is: a written trace has its X in both words.
        const auto afterA = ReadBytes(a), afterB = ReadBytes(b);
        for (int t = 1; t <= 6; ++t) {
            const bool written =
                std::find(c.written.begin(), c.written.end(), t) != c.written.end();
            // The output word as it was before the run: a trace that is not written must still
            // hold it.
            const int32_t unchanged = ReadInt32BE(Trace(before, t), 80);
            EXPECT_EQ(ReadInt32BE(Trace(afterA, t), 80),
                      written ? ReadInt32BE(Trace(before, t), 72) : unchanged)
                << t;
            EXPECT_EQ(
                ReadInt32BE(Trace(afterB, t), 80),
                written && c.secondFileConverted ? ReadInt32BE(Trace(before, t), 72) : unchanged)
                << t;
        }
        // Each file converts the same traces, so the total is the written count times the number
        // of files converted.
        const int converted = int(c.written.size()) * (c.secondFileConverted ? 2 : 1);
        EXPECT_EQ(result.tracesConverted, converted);
        EXPECT_EQ(ui.messages.back().text, "Conversion completed");
        EXPECT_EQ(ui.messages.back().title, std::to_string(converted) + " traces converted");
        EXPECT_TRUE(ui.allRepliesUsed());
    }
}

TEST_F(HeaderConversionTest, StopsAfterTheTraceInHand) {
    const std::string a = WriteTraces(dir.file("a.sgy"),
                                      {{500000, 6e6}, {500001, 6e6}, {500002, 6e6}, {500003, 6e6}});
    const std::string b = WriteTraces(dir.file("b.sgy"), {{500000, 6e6}});
    const auto before = ReadBytes(b);
    // The window reports a stop after its second pump, and the run halts once the trace in hand is
    // finished.
    ui.stopAfterPumps = 2;
    const auto result = ConvertTraceHeaders(engine, {a, b}, Identity(), ui);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.tracesConverted, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion stopped");
    EXPECT_EQ(ui.messages[0].title, "2 traces converted");
    const auto after = ReadBytes(a);
    // Trace 2 was finished before the stop, so its output word holds its input X of 500001.
    EXPECT_EQ(ReadInt32BE(Trace(after, 2), 80), 500001);
    // Trace 3 keeps the fixture's pattern, which is not 500002.
    EXPECT_NE(ReadInt32BE(Trace(after, 3), 80), 500002);
    EXPECT_EQ(ReadBytes(b), before);
}

TEST_F(HeaderConversionTest, NoCheckedFile) {
    // Even with no files the run ends with the final message and a count of 0.
    ConvertTraceHeaders(engine, {}, Identity(), ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion completed");
    EXPECT_EQ(ui.messages[0].title, "0 traces converted");
}

TEST_F(HeaderConversionTest, PositionsThatCannotBeUsed) {
    const std::string a = WriteTraces(dir.file("a.sgy"), {{500000, 6000000}});
    const auto before = ReadBytes(a);
    HeaderConversionSettings s = Identity();
    // Byte positions count from 1, so 0 lies outside every trace.
    s.yByteIn = 0;
    ConvertTraceHeaders(engine, {a}, s, ui);
    ASSERT_EQ(ui.messages.size(), 1u);  // refused before the run: no final message
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ReadBytes(a), before);

    // The last word must end inside the 280-byte trace record: 277 fits, 278 does not. A
    // position near the largest int once wrapped past the test and read 2 GB beyond the trace.
    for (int* position : {&s.xByteOut, &s.xByteIn, &s.yByteOut}) {
        // 278 ends at byte 281, one past the record; the other two lie near the largest int, where
        // byte + 3 would overflow an int, so the expected message computes the end in 64 bits.
        for (int byte : {278, 2147483645, 2147483647}) {
            ui.clear();
            // Reset to the identity so each case has exactly one bad position.
            s = Identity();
            *position = byte;
            const auto result = ConvertTraceHeaders(engine, {a}, s, ui);
            EXPECT_EQ(result.tracesConverted, 0);
            // This refusal comes with a second message, unlike the refused input byte above.
            ASSERT_EQ(ui.messages.size(), 2u);
            EXPECT_EQ(ui.messages[0].text,
                      "The coordinate words (bytes up to " + std::to_string(int64_t(byte) + 3) +
                          ") do not fit in the 280-byte traces of " + a +
                          "; the file was not changed.");
            EXPECT_EQ(ReadBytes(a), before);
        }
    }
    s = Identity();

    // Past the header but inside the record: allowed, and the samples there change.
    ui.clear();
    // 277 covers bytes 277 to 280, the last four of the record, read back below at offset 276.
    s.xByteOut = 277;
    EXPECT_EQ(ConvertTraceHeaders(engine, {a}, s, ui).tracesConverted, 1);
    const auto after = ReadBytes(a);
    EXPECT_EQ(ReadInt32BE(Trace(after, 1), 276), 500000);
    EXPECT_EQ(ReadInt32BE(Trace(after, 1), 84), 6000000);
}

TEST_F(HeaderConversionTest, ParameterErrorsStopBeforeAnyFile) {
    const std::string a = WriteTraces(dir.file("a.sgy"), {{500000, 6000000}});
    const auto before = ReadBytes(a);
    HeaderConversionSettings s = Identity();
    // UTM zones end at 60, so 61 is refused, and the file must not be touched.
    s.output.zone = "61";
    ConvertTraceHeaders(engine, {a}, s, ui);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error:\nOutput UTM Coordinates:\n\nInvalid Zone\n");
    EXPECT_EQ(ui.messages[1].text, "Output parameters incorrect");
    EXPECT_EQ(ReadBytes(a), before);
}

}  // namespace
