/*
 * Exercises SegyFile on files the fixture builds. It covers opening and refusing files, clamping
 * of trace and sample numbers, writes that change only their own bytes, building a file header by
 * header and trace by trace, per-format sample coding, read-only and shrunken files, read-ahead
 * consistency and full-disk reporting. Each test gets a fresh TempDir and a ScriptedInteraction
 * that records every message, so tests check exact texts and kinds. Offsets assume 3600 bytes of
 * file headers, then traces of a 240-byte header followed by samples.
 */
#include "core/segy_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// gtest builds a new fixture for each TEST_F, so messages and files never carry over between
// tests.
class SegyFileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedInteraction ui;
};

// Ten 4-byte samples give traceSize 240 + 40 = 280. The 100 trailing bytes are less than a trace,
// so they add no trace and raise no message.
TEST_F(SegyFileTest, OpensAndIgnoresTrailingBytes) {
    SegyLayout layout{10, 1, 2000, 2};
    auto bytes = MakeSegyBytes(layout);
    bytes.resize(bytes.size() + 100, 0xAB);
    WriteBytes(dir.file("a.sgy"), bytes);
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->traceCount, 2);
    EXPECT_EQ(file->samplesPerTrace, 10);
    EXPECT_EQ(file->sampleSize, 4);
    EXPECT_EQ(file->traceSize, 280);
    EXPECT_EQ(file->sampleInterval, 2000);
    EXPECT_TRUE(file->IsWritable());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SegyFileTest, RefusesFilesItCannotUse) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // Open refuses format code 7. A file of headers only, or one byte short of a trace, has no
    // traces. 100 zero bytes, shorter than the headers, give the sampSize message. Each case must
    // show exactly one Error message ending in the file's path.
    SegyLayout badFormat{10, 7, 2000, 2};
    auto headerOnly = MakeSegyBytes(SegyLayout{10, 1, 2000, 0});
    auto almostOneTrace = MakeSegyBytes(SegyLayout{10, 1, 2000, 1});
    almostOneTrace.pop_back();
    std::vector<Case> cases = {
        {"format7.sgy", MakeSegyBytes(badFormat), "Unable to determine sampSize for file "},
        {"headers.sgy", headerOnly, "File contains no traces "},
        {"short.sgy", almostOneTrace, "File contains no traces "},
        {"tiny.sgy", std::vector<uint8_t>(100, 0), "Unable to determine sampSize for file "},
    };
    for (const Case& c : cases) {
        ui.clear();
        WriteBytes(dir.file(c.name), c.bytes);
        EXPECT_FALSE(SegyFile::Open(dir.file(c.name), ui)) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].text, c.message + dir.file(c.name));
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    }
    ui.clear();
    EXPECT_FALSE(SegyFile::Open(dir.file("missing.sgy"), ui));
    // A missing file gets a fixed message without the path.
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"file does not exist"});
}

// Four 2-byte samples give traces of 248 bytes. Trace numbers below 1 read trace 1 and numbers
// past 3 read trace 3. ReadTraceHeader must return the first 240 bytes of the same trace.
TEST_F(SegyFileTest, TraceNumbersAreClamped) {
    SegyLayout layout{4, 3, 1000, 3};
    WriteSegy(dir.file("a.sgy"), layout);
    const auto bytes = ReadBytes(dir.file("a.sgy"));
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    std::vector<uint8_t> trace(file->traceSize);
    struct Case {
        int asked;
        int read;
    } cases[] = {{0, 1}, {-5, 1}, {2, 2}, {3, 3}, {8, 3}};
    for (const Case& c : cases) {
        file->ReadTrace(c.asked, trace.data());
        EXPECT_EQ(0,
                  std::memcmp(trace.data(),
                              bytes.data() + 3600 + (c.read - 1) * layout.traceSize(),
                              trace.size()))
            << "trace " << c.asked;
        uint8_t header[240];
        file->ReadTraceHeader(c.asked, header);
        EXPECT_EQ(0, std::memcmp(header, trace.data(), 240));
    }
}

TEST_F(SegyFileTest, WritesTouchOnlyTheirOwnBytes) {
    SegyLayout layout{4, 5, 1000, 3};
    WriteSegy(dir.file("a.sgy"), layout);
    auto expected = ReadBytes(dir.file("a.sgy"));
    {
        auto file = SegyFile::Open(dir.file("a.sgy"), ui);
        ASSERT_TRUE(file);
        std::vector<uint8_t> header(240, 0x11);
        file->WriteTraceHeader(2, header.data());
        std::memset(expected.data() + 3600 + layout.traceSize(), 0x11, 240);
        std::vector<uint8_t> trace(layout.traceSize(), 0x22);
        // Trace 99 in a three-trace file writes the third trace, starting at 3600 + 2 × traceSize.
        file->WriteTrace(99, trace.data());  // clamped to the last trace
        std::memset(expected.data() + 3600 + 2 * layout.traceSize(), 0x22, layout.traceSize());
        const float values[4] = {1.5f, 2.5f, -3.0f, 4.0f};
        // Samples 2 to 3 of trace 1 are taken from values[1] and values[2], indexed by sample
        // number, so values[0] and values[3] are never stored. Each sample is 4 bytes, hence
        // offsets +4 and +8.
        file->WriteSamples(1, 2, 3, values);
        WriteIeeeBE(2.5f, 3600 + 240 + 4, expected.data());
        WriteIeeeBE(-3.0f, 3600 + 240 + 8, expected.data());
    }
    EXPECT_EQ(ReadBytes(dir.file("a.sgy")), expected);
}

TEST_F(SegyFileTest, CreatedFileGetsHeadersThenTracesInOrder) {
    // Create takes samples per trace, format code and interval. Three 4-byte format-2 samples give
    // 252 bytes, and the file starts with no traces.
    auto file = SegyFile::Create(dir.file("new.sgy"), 3, 2, 4000, ui);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->traceCount, 0);
    EXPECT_EQ(file->traceSize, 252);
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(252);
    for (int t = 1; t <= 3; ++t) {
        std::fill(trace.begin(), trace.end(), uint8_t(t));
        file->AppendTrace(trace.data());
    }
    EXPECT_EQ(file->traceCount, 3);
    // Closing the file first so the bytes read back include every header and append.
    file.reset();

    const auto bytes = ReadBytes(dir.file("new.sgy"));
    ASSERT_EQ(bytes.size(), 3600u + 3 * 252);
    // Binary header fields at 3216, 3220 and 3224 hold the interval, sample count and format code.
    // Byte 100 of each trace shows the traces landed in append order.
    EXPECT_EQ(ReadInt16BE(bytes.data(), 3216), 4000);
    EXPECT_EQ(ReadInt16BE(bytes.data(), 3220), 3);
    EXPECT_EQ(ReadInt16BE(bytes.data(), 3224), 2);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(bytes[3600 + (t - 1) * 252 + 100], t);
}

// Creating over an existing file empties it. A path in a missing folder fails with one message
// that names the path.
TEST_F(SegyFileTest, CreateTruncatesAndReportsFolderErrors) {
    WriteSegy(dir.file("old.sgy"), SegyLayout{});
    auto file = SegyFile::Create(dir.file("old.sgy"), 3, 1, 4000, ui);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FileSize(), 0);
    EXPECT_FALSE(SegyFile::Create(dir.file("no/such/folder.sgy"), 3, 1, 4000, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(dir.file("no/such/folder.sgy")), std::string::npos);
}

TEST_F(SegyFileTest, DefaultTextHeader) {
    auto file = SegyFile::Create(dir.file("new.sgy"), 3, 1, 4000, ui);
    ASSERT_TRUE(file);
    // The 3200 bytes form 40 lines of 80. Every line starts with three set bytes and is filled
    // with 0x40. Columns 1 and 2 hold 0xF0 plus the tens and units of the one-based line number.
    for (int i = 0; i < 3200; ++i) {
        const int line = i / 80 + 1, column = i % 80;
        uint8_t expected = 0x40;
        if (column == 0) expected = 0xC3;
        if (column == 1) expected = uint8_t(0xF0 + line / 10);
        if (column == 2) expected = uint8_t(0xF0 + line % 10);
        ASSERT_EQ(file->textHeader[i], expected) << "offset " << i;
    }
    EXPECT_EQ(file->textHeader[3120 + 1], 0xF4);
    EXPECT_EQ(file->textHeader[3120 + 2], 0xF0);
}

TEST_F(SegyFileTest, SetFormatWithUnknownCodeAssumesFourBytes) {
    auto file = SegyFile::Create(dir.file("new.sgy"), 3, 1, 4000, ui);
    ASSERT_TRUE(file);
    // An unknown code 7 with 1000 samples assumes 4 bytes, giving 240 + 4000 = 4240, and warns
    // once. Code 7 is still stored at binary-header offset 24.
    file->SetFormat(1000, 7, 2000);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Unable to determine sampSize \n value 4 assumed"});
    EXPECT_EQ(file->formatCode, 7);
    EXPECT_EQ(file->sampleSize, 4);
    EXPECT_EQ(file->traceSize, 4240);
    EXPECT_EQ(ReadInt16BE(file->binaryHeader.data(), 24), 7);
}

// Each case places bytes at sample 2 and expects the decoded value. SetSample must write the same
// bytes back. Format 4 decodes as 0 and SetSample leaves its bytes unchanged.
TEST_F(SegyFileTest, SamplesDecodeAndEncodePerFormat) {
    struct Case {
        int format;
        std::vector<uint8_t> stored;
        double decoded;
    } cases[] = {
        {1, {0xC2, 0x76, 0xA0, 0x00}, -118.625},
        {2, {0xFF, 0xFF, 0xFF, 0xFE}, -2.0},
        {3, {0xFF, 0xFF}, -1.0},
        {5, {0x3F, 0xC0, 0x00, 0x00}, 1.5},
        {6, {0xC0, 0x00, 0x00, 0x00}, -2.0},
        {8, {0x80}, -128.0},
        {4, {0x12, 0x34, 0x56, 0x78}, 0.0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("f" + std::to_string(c.format) + ".sgy");
        WriteSegy(path, SegyLayout{2, c.format, 1000, 1});
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        std::vector<uint8_t> trace(file->traceSize, 0);
        // Sample 2 starts sampleSize bytes past the 240-byte trace header.
        std::memcpy(trace.data() + 240 + file->sampleSize, c.stored.data(), c.stored.size());
        const SampleValue s = file->GetSample(trace.data(), 2);
        EXPECT_EQ(s.number, 2);
        EXPECT_EQ(s.value, c.decoded) << "format " << c.format;
        std::vector<uint8_t> copy(file->traceSize, 0xEE);
        file->SetSample(copy.data(), s);
        if (c.format != 4)
            EXPECT_EQ(
                0,
                std::memcmp(copy.data() + 240 + file->sampleSize, c.stored.data(), c.stored.size()))
                << "format " << c.format;
        else
            EXPECT_EQ(copy[240 + 4], 0xEE) << "format 4 keeps its bytes";
        // Sample 99 clamps to the last of the two samples. SetRawSample copies the raw bytes into
        // sample 1 with no conversion.
        auto raw = file->GetRawSample(trace.data(), 99);
        EXPECT_EQ(raw.first, 2);
        file->SetRawSample(copy.data(), 1, raw.second);
        EXPECT_EQ(0, std::memcmp(copy.data() + 240, c.stored.data(), c.stored.size()));
    }
}

TEST_F(SegyFileTest, SampleNumbersClampAndIntegersTruncateAndHoldAtTheirLimits) {
    WriteSegy(dir.file("a.sgy"), SegyLayout{3, 2, 1000, 1});
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    std::vector<uint8_t> trace(file->traceSize, 0);
    // For format 2, -2.7 truncates to -2 (0xFFFFFFFE) and is not reported as held. 5e9 is held at
    // INT32_MAX and reported. Sample 0 clamps to 1 and sample 4 to 3.
    EXPECT_FALSE(file->SetSample(trace.data(), {1, -2.7}));
    EXPECT_EQ(uint32_t(ReadInt32BE(trace.data(), 240)), 0xFFFFFFFEu);
    EXPECT_TRUE(file->SetSample(trace.data(), {3, 5.0e9}));
    EXPECT_EQ(ReadInt32BE(trace.data(), 248), INT32_MAX);
    EXPECT_EQ(file->GetSample(trace.data(), 0).number, 1);
    EXPECT_EQ(file->GetSample(trace.data(), 0).value, -2.0);
    EXPECT_EQ(file->GetSample(trace.data(), 4).number, 3);

    // The first file's trace buffer is reused; format 3 writes only the 2 bytes at 240.
    WriteSegy(dir.file("b.sgy"), SegyLayout{3, 3, 1000, 1});
    auto sixteen = SegyFile::Open(dir.file("b.sgy"), ui);
    ASSERT_TRUE(sixteen);
    EXPECT_TRUE(sixteen->SetSample(trace.data(), {1, 70000.0}));
    EXPECT_EQ(ReadInt16BE(trace.data(), 240), 32767);
    // -32768.9 truncates to -32768, exactly the limit, so it is stored unreported; -40000 lies
    // beyond it and is held.
    EXPECT_FALSE(sixteen->SetSample(trace.data(), {1, -32768.9}));  // the limit itself
    EXPECT_EQ(int16_t(ReadInt16BE(trace.data(), 240)), -32768);
    EXPECT_TRUE(sixteen->SetSample(trace.data(), {1, -40000.0}));
    EXPECT_EQ(int16_t(ReadInt16BE(trace.data(), 240)), -32768);
}

TEST_F(SegyFileTest, ReadSamplesReplacesInfinitiesAndRepeatsTheLastSample) {
    WriteSegy(dir.file("a.sgy"), SegyLayout{3, 1, 1000, 1});
    {
        auto file = SegyFile::Open(dir.file("a.sgy"), ui);
        ASSERT_TRUE(file);
        std::vector<uint8_t> trace(file->traceSize, 0);
        WriteInt32BE(int32_t(0x7FFFFFFF), 240, trace.data());
        WriteInt32BE(int32_t(0xFFFFFFFF), 244, trace.data());
        WriteInt32BE(0x41100000, 248, trace.data());
        file->WriteTrace(1, trace.data());
    }
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    float values[6] = {};
    // Words that decode to infinities become 3.4e38f and 1.4e-45f, and 0x41100000 decodes to 1.0.
    // Asking up to sample 5 of a 3-sample trace repeats sample 3 twice.
    file->ReadSamples(1, 1, 5, values);
    EXPECT_EQ(values[0], 3.4e38f);
    EXPECT_EQ(values[1], 1.4e-45f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[4], 1.0f);
    EXPECT_EQ(values[5], 0.0f) << "nothing written past `last`";
}

TEST_F(SegyFileTest, ReadOnlyFileReadsButRefusesWrites) {
    WriteSegy(dir.file("ro.sgy"), SegyLayout{});
    const auto before = ReadBytes(dir.file("ro.sgy"));
    ::chmod(dir.file("ro.sgy").c_str(), 0444);
    auto file = SegyFile::Open(dir.file("ro.sgy"), ui);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsWritable());
    std::vector<uint8_t> trace(file->traceSize);
    file->ReadTrace(2, trace.data());
    try {
        file->WriteTrace(2, trace.data());
        FAIL() << "a write to a read-only file must fail";
    } catch (const IoError& e) {
        // The IoError text must name the file.
        EXPECT_NE(std::string(e.what()).find(dir.file("ro.sgy")), std::string::npos);
    }
    EXPECT_THROW(file->WriteBinaryHeader(), IoError);
    EXPECT_THROW(file->AppendTrace(trace.data()), IoError);
    // The default layout has 3 traces, and the count stays 3 after the failed append.
    EXPECT_EQ(file->traceCount, 3) << "a failed append does not count";
    file.reset();
    // Nothing reached the file despite the attempted writes.
    EXPECT_EQ(ReadBytes(dir.file("ro.sgy")), before);
}

TEST_F(SegyFileTest, ShortReadOfAShrunkenFileIsAnError) {
    WriteSegy(dir.file("a.sgy"), SegyLayout{});
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    // Cutting the file to 100 bytes past the headers, less than one trace, after Open has read its
    // size; the read must throw instead of returning partial data.
    ASSERT_EQ(::truncate(dir.file("a.sgy").c_str(), 3600 + 100), 0);
    std::vector<uint8_t> trace(file->traceSize);
    EXPECT_THROW(file->ReadTrace(1, trace.data()), IoError);
}

}  // namespace

namespace {

// Once read-ahead holds later traces, writes to them must be visible in later reads. A header
// written to trace 5 must change only its first 240 bytes, leaving the pattern samples. An
// appended trace must be counted, sized and readable at once, and must still be on disk after
// close.
TEST_F(SegyFileTest, ReadAheadSeesWritesAndAppendsAreReadBack) {
    SegyLayout layout{4, 5, 1000, 6};
    WriteSegy(dir.file("a.sgy"), layout);
    auto file = SegyFile::Open(dir.file("a.sgy"), ui);
    ASSERT_TRUE(file);
    std::vector<uint8_t> trace(file->traceSize), changed(file->traceSize, 0x5A);
    file->ReadTrace(1, trace.data());
    file->ReadTrace(2, trace.data());  // the rest of the file is now read ahead
    file->WriteTrace(4, changed.data());
    file->ReadTrace(3, trace.data());
    file->ReadTrace(4, trace.data());
    EXPECT_EQ(trace, changed);
    uint8_t header[240];
    std::memset(header, 0x11, sizeof header);
    file->WriteTraceHeader(5, header);
    file->ReadTrace(5, trace.data());
    EXPECT_EQ(trace[0], 0x11);
    EXPECT_EQ(trace[240], SegyLayout::PatternByte(5, 240));

    std::vector<uint8_t> extra(file->traceSize, 0x77);
    file->AppendTrace(extra.data());
    EXPECT_EQ(file->traceCount, 7);
    EXPECT_EQ(file->FileSize(), 3600 + 7 * layout.traceSize());
    file->ReadTrace(7, trace.data());
    EXPECT_EQ(trace, extra);
    file.reset();
    EXPECT_EQ(ReadBytes(dir.file("a.sgy")).size(), size_t(3600 + 7 * layout.traceSize()));
}

TEST_F(SegyFileTest, FullDiskIsReportedAtTheWriteOrTheFlush) {
    // Writes to /dev/full fail because the device is always full, while opening it succeeds.
    auto file = SegyFile::Create("/dev/full", 10, 1, 1000, ui);
    ASSERT_TRUE(file);
    EXPECT_THROW(file->WriteTextHeader(), IoError);
    std::vector<uint8_t> trace(file->traceSize, 1);
    // This append is buffered and does not throw; the failure shows only when Flush pushes it to
    // the device.
    file->AppendTrace(trace.data());
    try {
        file->Flush();
        FAIL() << "the buffered append must fail when it reaches the disk";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos);
    }
    file->AppendTrace(trace.data());
    // A destructor cannot throw, so its failed flush is shown as a message. The earlier thrown
    // error added no message, so exactly one is expected.
    file.reset();  // a write that fails in the destructor is still shown
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("/dev/full"), std::string::npos);
}

}  // namespace
