/*
 * Exercises the validation tools on files built on disk: the text reports of ReportOnFile and
 * ReportWithParameters, SaveParameters and SetFormatCode writing binary-header words,
 * FixVariableTraceLength giving every trace the length the binary header says, and CopyFiles.
 * VariableFile builds files whose trace headers each carry their own sample count, and ExpectFixed
 * checks a repair's output against those counts. The repair tests check through HasTempFile that
 * no temporary file is left, and where a repair fails, is stopped or has nothing to do they
 * compare the file byte for byte with its state before the run. ScriptedInteraction collects the
 * messages, status texts and pumps the tests read back.
 */
#include "tools/headers/validation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/faults.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each case expects the lines "File name" and "File size", then its tail; fields says whether
// parameters are decoded.
TEST(ValidationReport, LinesForEachKindOfFile) {
    TempDir dir;
    // An interval of 0 is an error, yet the other fields still decode.
    auto interval0 = MakeSegyBytes(SegyLayout{10, 1, 0, 2});
    auto longer = MakeSegyBytes(SegyLayout{10, 1, 2000, 2});
    // One byte past two whole 280-byte traces, so the size fits no whole number of traces.
    longer.push_back(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> tail;  // the lines after "File name" and "File size"
        bool fields;
    } cases[] = {
        {"good.sgy", MakeSegyBytes(SegyLayout{10, 1, 2000, 2}), {"Trace size:  280"}, true},
        {"3599.sgy",
         std::vector<uint8_t>(3599, 0),
         {"Error: file is smaller than 3600 bytes"},
         false},
        {"3600.sgy",
         MakeSegyBytes(SegyLayout{10, 1, 2000, 0}),
         {"Trace size:  280", "Note: The file holds no traces: it ends after its headers."},
         true},
        {"interval0.sgy",
         interval0,
         {"Error: incorrect sample interval", "Trace size:  280"},
         true},
        {"format7.sgy",
         MakeSegyBytes(SegyLayout{10, 7, 2000, 2}),
         {"Error: undefined sample code",
          "Note: Format code 7 (3-byte two's complement integer) only exists from revision 2 "
          "on, and the file is of revision 0.0."},
         true},
        {"longer.sgy", longer, {"Trace size:  280", "Error: incorrect number of samples"}, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        WriteBytes(path, c.bytes);
        const FileReport report = ReportOnFile(path);
        Lines expected = {"File name:  " + path, "File size:  " + std::to_string(c.bytes.size())};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(report.lines, expected) << c.name;
        EXPECT_EQ(report.parameters.has_value(), c.fields) << c.name;
    }
    // interval0.sgy is still on disk from the loop above.
    const FileReport interval = ReportOnFile(dir.file("interval0.sgy"));
    EXPECT_EQ(interval.parameters->samplesPerTrace, 10);
    EXPECT_EQ(interval.parameters->sampleInterval, 0);

    // Files that cannot be opened say why, in both reports.
    const std::string pipe = dir.file("pipe.sgy");
    // A named pipe and the folder itself both exist but are not regular files; a missing file
    // gives the system's reason.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        std::string path, reason;
    } unreadable[] = {
        {dir.file("missing.sgy"), "No such file or directory"},
        {pipe, "It is not a regular file."},
        {dir.path(), "It is not a regular file."},
    };
    for (const auto& u : unreadable) {
        // A file that cannot be opened gets no "File size" line, and ReportWithParameters gives
        // the same two lines whatever parameters it is given.
        const Lines expected = {"File name:  " + u.path,
                                "Error: Cannot open file \"" + u.path + "\". " + u.reason};
        EXPECT_EQ(ReportOnFile(u.path).lines, expected);
        EXPECT_FALSE(ReportOnFile(u.path).parameters.has_value());
        EXPECT_EQ(ReportWithParameters(u.path, {10, 1, 2000}), expected);
    }
}

TEST(ValidationReport, OtherParametersAgainstTheSize) {
    TempDir dir;
    // Four traces of 280 bytes. Parameters are {samples, format code, interval}; each call below
    // sets them against this file's size.
    const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{10, 1, 2000, 4});
    const std::string size = "File size:  " + std::to_string(3600 + 4 * 280);
    EXPECT_EQ(ReportWithParameters(path, {10, 1, 2000}),
              (Lines{"File name:  " + path, size, "Trace size:  280"}));
    EXPECT_EQ(
        ReportWithParameters(path, {20, 3, 0}),  // 2-byte samples: the same trace size
        (Lines{
            "File name:  " + path, size, "Error: incorrect sample interval", "Trace size:  280"}));
    // 11 four-byte samples make 240 + 44 = 284-byte traces, and the 4 * 280 = 1120 bytes of traces
    // are no whole number of them.
    EXPECT_EQ(ReportWithParameters(path, {11, 1, 2000}),
              (Lines{"File name:  " + path,
                     size,
                     "Trace size:  284",
                     "Error: incorrect number of samples"}));
    // Code 9 gives no sample size, so no trace size can be formed and no "Trace size" line
    // follows.
    EXPECT_EQ(ReportWithParameters(path, {10, 9, 2000}),
              (Lines{"File name:  " + path, size, "Error: undefined sample code"}));
}

TEST(ValidationSave, WritesTheThreeWordsOrSaysWhyNot) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{10, 1, 2000, 2});
    auto expected = ReadBytes(path);
    ScriptedInteraction ui;
    // The words go to bytes 3221-3222 (samples), 3225-3226 (format code) and 3217-3218 (interval).
    ASSERT_TRUE(SaveParameters(path, {70000, 5, -4}, ui));
    // The expected bytes go through the same WriteInt16BE, so whatever it keeps of 70000 in 16
    // bits is what must be on disk.
    WriteInt16BE(70000, 3220, expected.data());
    WriteInt16BE(5, 3224, expected.data());
    WriteInt16BE(-4, 3216, expected.data());
    EXPECT_EQ(ReadBytes(path), expected);

    const std::string small = dir.file("small.sgy");
    WriteBytes(small, std::vector<uint8_t>(100, 7));
    // A file shorter than the headers is refused and not extended.
    EXPECT_FALSE(SaveParameters(small, {10, 1, 2000}, ui));
    EXPECT_EQ(ReadBytes(small).size(), 100u);
    EXPECT_FALSE(SaveParameters(dir.file("missing.sgy"), {10, 1, 2000}, ui));
    // One message each for the short file and the missing one.
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST(ValidationFormatCode, EveryFileGetsTheCode) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{10, 1, 2000, 2});
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{10, 2, 2000, 2});
    WriteBytes(dir.file("bad.sgy"), std::vector<uint8_t>(10));
    ScriptedInteraction ui;
    // Of four paths two are sound; the count returned is 2 and both sound files then hold 5 in
    // bytes 3225-3226.
    EXPECT_EQ(SetFormatCode({a, dir.file("bad.sgy"), b, dir.file("gone.sgy")}, 5, ui), 2);
    EXPECT_EQ(ReadInt16BE(ReadBytes(a).data(), 3224), 5);
    EXPECT_EQ(ReadInt16BE(ReadBytes(b).data(), 3224), 5);
    EXPECT_EQ(ui.messages.size(), 1u) << "the unreadable file says why it was skipped";
}

// --fix-format 6 once made a sound revision 2 file of 4-byte IEEE floats unreadable: in revision 2
// code 6 stands for 8-byte floats. Such a code is refused there; revision 0 and 1 files take it
// as before, and a code of the same sample size is stored.
TEST(ValidationFormatCode, ACodeThatWouldMakeARevision2FileInvalidIsRefused) {
    TempDir dir;
    const struct {
        const char* name;
        int revision;
        int code;
        bool stored;
    } cases[] = {
        {"revision 2, code 6", 2, 6, false},
        {"revision 2, code 3", 2, 3, false},
        {"revision 2, code 1", 2, 1, true},
        {"revision 1, code 6", 1, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPlan plan;
        plan.revisionMajor = c.revision;
        plan.formatCode = 5;
        // Each case writes a file of its revision with format code 5 under the same name.
        const std::string path = WriteLayoutFile(dir.file("ieee.sgy"), plan);
        const auto before = ReadBytes(path);
        ScriptedInteraction ui;
        // A refused code must leave the file byte for byte as it was and give exactly one message;
        // a stored one changes it.
        EXPECT_EQ(SetFormatCode({path}, c.code, ui), c.stored ? 1 : 0);
        EXPECT_EQ(ReadBytes(path) == before, !c.stored);
        EXPECT_TRUE(IsSegyFile(path)) << "the file is still sound";
        if (!c.stored) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find("would make " + path + " invalid"),
                      std::string::npos)
                << ui.messages[0].text;
        }
    }
}

// A file whose traces have the sample counts given, each trace header carrying its own count
// in bytes 115-116 and its samples filled with the trace number.
std::vector<uint8_t> VariableFile(int headerSamples, const std::vector<int>& counts,
                                  int formatCode = 1) {
    // The binary header gives headerSamples and no traces; the traces are appended after the 3600
    // bytes of headers.
    SegyLayout layout{headerSamples, formatCode, 2000, 0};
    auto bytes = MakeSegyBytes(layout);
    // When SampleSizeForFormat gives 0, samples are taken as 4 bytes.
    const int size = SampleSizeForFormat(formatCode) ? SampleSizeForFormat(formatCode) : 4;
    for (std::size_t t = 0; t < counts.size(); ++t) {
        // Samples are filled with uint8_t(t + 1), which wraps after 255 traces; ExpectFixed uses
        // the same cast, so long files still compare.
        std::vector<uint8_t> trace(240 + std::size_t(counts[t]) * size, uint8_t(t + 1));
        std::memset(trace.data(), 0, 240);
        // Bytes 1-4 hold the 1-based trace number, bytes 115-116 the trace's own sample count.
        WriteInt32BE(int(t + 1), 0, trace.data());
        WriteInt16BE(counts[t], 114, trace.data());
        bytes.insert(bytes.end(), trace.begin(), trace.end());
    }
    return bytes;
}

// Checks that `path` holds traces of `samples` samples each, whose own samples are the trace
// number up to `counts[t]` and zero after.
void ExpectFixed(const std::string& path, int samples, const std::vector<int>& counts,
                 std::size_t lastTraceBytes = std::size_t(-1), std::size_t firstTrace = 3600) {
    const auto bytes = ReadBytes(path);
    // Only 4-byte samples are checked: a trace here is 240 + samples * 4 bytes, and the file must
    // hold exactly counts.size() of them after firstTrace.
    const std::size_t traceSize = 240 + std::size_t(samples) * 4;
    ASSERT_EQ(bytes.size(), firstTrace + counts.size() * traceSize) << path;
    for (std::size_t t = 0; t < counts.size(); ++t) {
        const uint8_t* trace = bytes.data() + firstTrace + t * traceSize;
        EXPECT_EQ(ReadInt32BE(trace, 0), int(t + 1));
        EXPECT_EQ(int(ReadInt16BE(trace, 114)), samples)
            << path << " trace " << t + 1 << " gives its new length in bytes 115-116";
        // The bytes kept are the shorter of the trace's own samples and the fixed length, so a
        // 1200-sample trace fixed to 1000 keeps 4000 bytes; the rest up to the fixed length must
        // be zero padding.
        std::size_t stored = std::min(counts[t], samples) * std::size_t(4);
        // lastTraceBytes caps the last trace for a file cut short, so a last trace that lost 150
        // of its 400 sample bytes keeps 250; the default size_t(-1) caps nothing.
        if (t + 1 == counts.size()) stored = std::min(stored, lastTraceBytes);
        for (std::size_t i = 0; i < std::size_t(samples) * 4; ++i)
            ASSERT_EQ(trace[240 + i], i < stored ? uint8_t(t + 1) : 0)
                << path << " trace " << t + 1 << " byte " << i;
    }
}

// Any entry whose name starts with "SGY" counts as a leftover temporary file.
bool HasTempFile(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("SGY", 0) == 0) return true;
    return false;
}

TEST(FixVariableTraceLength, CutsAndPadsToTheBinaryHeaderLength) {
    TempDir dir;
    // cut.sgy's binary header says 1000 samples, so its 1200-sample traces are cut; padded.sgy's
    // says 1200, so its 1000-sample traces are padded.
    const std::vector<int> counts = {1000, 1200, 1000, 1200, 1000};
    const std::string cut = dir.file("cut.sgy"), padded = dir.file("padded.sgy");
    WriteBytes(cut, VariableFile(1000, counts));
    WriteBytes(padded, VariableFile(1200, counts));
    // The first 3600 bytes of cut.sgy, read before the repair.
    const auto headers = ReadBytes(cut);
    ScriptedInteraction ui;
    const RepairOutcome outcome = FixVariableTraceLength({cut, padded}, ui);
    EXPECT_EQ(outcome.repaired, (Lines{cut, padded}));
    EXPECT_TRUE(ui.messages.empty());
    ExpectFixed(cut, 1000, counts);
    ExpectFixed(padded, 1200, counts);
    EXPECT_EQ(0, std::memcmp(ReadBytes(cut).data(), headers.data(), 3600)) << "own headers kept";
    EXPECT_EQ(ui.statusTexts.back(), "Processing done ");
    EXPECT_FALSE(HasTempFile(dir.path()));
}

// Thousands of traces, past the repair's blocks of several megabytes and its batches of writes:
// runs of whole traces, longer and shorter ones among them, and a last trace that the end of
// the file cuts short inside its header.
TEST(FixVariableTraceLength, LongFilesAcrossBlocks) {
    TempDir dir;
    const int pattern[] = {1000, 1000, 1000, 1200, 800, 1000, 1500, 1000, 999, 1001};
    std::vector<int> counts;
    for (int t = 0; t < 6000; ++t)  // a run of several megabytes first
        counts.push_back(t < 1500 ? 1000 : pattern[(t * 7 + t / 13) % 10]);
    const std::string path = dir.file("long.sgy");
    auto bytes = VariableFile(1000, counts);
    // Drops the last trace whole and gives 200 of its bytes back, so the file ends 200 bytes into
    // that trace's header.
    bytes.resize(bytes.size() - 240 - std::size_t(counts.back()) * 4 + 200);
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    EXPECT_EQ(FixVariableTraceLength({path}, ui).repaired, Lines{path});
    EXPECT_TRUE(ui.messages.empty());
    // 0: the last trace keeps none of its sample bytes, only padding.
    ExpectFixed(path, 1000, counts, 0);
}

TEST(FixVariableTraceLength, ShortLastTraceIsPaddedAndPermissionsKept) {
    TempDir dir;
    const std::string path = dir.file("short.sgy");
    auto bytes = VariableFile(100, {100, 100, 100});
    bytes.resize(bytes.size() - 150);  // the last trace loses 150 of its 400 sample bytes
    WriteBytes(path, bytes);
    ::chmod(path.c_str(), 0640);
    ScriptedInteraction ui;
    FixVariableTraceLength({path}, ui);
    ExpectFixed(path, 100, {100, 100, 100}, 250);
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The repaired file keeps the mode set before the run.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(FixVariableTraceLength, ZeroSampleCountLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string bad = dir.file("a-bad.sgy"), good = dir.file("b-good.sgy");
    // a-bad.sgy's second trace declares 0 samples.
    WriteBytes(bad, VariableFile(50, {50, 0, 50}));
    WriteBytes(good, VariableFile(50, {60, 40}));
    const auto before = ReadBytes(bad);
    ScriptedInteraction ui;
    const RepairOutcome outcome = FixVariableTraceLength({bad, good}, ui);
    EXPECT_EQ(ReadBytes(bad), before);
    EXPECT_EQ(outcome.failed, Lines{bad});
    EXPECT_EQ(outcome.repaired, Lines{good}) << "the run goes on with the next file";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(bad), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("trace 2"), std::string::npos);
    EXPECT_FALSE(HasTempFile(dir.path())) << "the partial temporary file is removed";
}

TEST(FixVariableTraceLength, FormatFourStopsTheRun) {
    TempDir dir;
    const std::string first = dir.file("a.sgy"), four = dir.file("b.sgy"),
                      after = dir.file("c.sgy");
    WriteBytes(first, VariableFile(20, {20, 30}));
    // The middle file carries format code 4; the run stops there, leaving it and the file after it
    // untouched while the one before stays repaired.
    WriteBytes(four, VariableFile(20, {20, 30}, 4));
    WriteBytes(after, VariableFile(20, {20, 30}));
    const auto fourBefore = ReadBytes(four), afterBefore = ReadBytes(after);
    ScriptedInteraction ui;
    const RepairOutcome outcome = FixVariableTraceLength({first, four, after}, ui);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.repaired, Lines{first});
    EXPECT_EQ(ReadBytes(four), fourBefore);
    EXPECT_EQ(ReadBytes(after), afterBefore);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(four), std::string::npos);
}

TEST(FixVariableTraceLength, RevisionOneExtendedHeadersAreCountedAndKept) {
    TempDir dir;
    const std::string path = dir.file("rev1.sgy");
    auto plain = VariableFile(10, {10, 12});
    // Revision 1 in bytes 3501-3502 and -1 in bytes 3505-3506, a count that only an end block
    // settles.
    WriteInt16BE(0x0100, 3200 + 300, plain.data());
    WriteInt16BE(-1, 3200 + 304, plain.data());
    // Two blocks, the second starting with the end stanza, go right after the binary header.
    std::vector<uint8_t> extended(2 * 3200);
    uint8_t ascii[3200];
    std::memset(ascii, ' ', sizeof ascii);
    AsciiToEbcdic(ascii, extended.data());
    std::memcpy(ascii, "((SEG:EndText))", 15);
    AsciiToEbcdic(ascii, extended.data() + 3200);
    plain.insert(plain.begin() + 3600, extended.begin(), extended.end());
    WriteBytes(path, plain);
    ScriptedInteraction ui;
    FixVariableTraceLength({path}, ui);
    // Traces now start after the two 3200-byte blocks.
    ExpectFixed(path, 10, {10, 12}, std::size_t(-1), 3600 + 2 * 3200);
    const auto repaired = ReadBytes(path);
    EXPECT_EQ(ReadInt16BE(repaired.data(), 3504), 2) << "the extended headers are kept, counted";
    EXPECT_EQ(0, std::memcmp(repaired.data() + 3600, plain.data() + 3600, 2 * 3200));
    EXPECT_EQ(0, std::memcmp(repaired.data() + 3200, plain.data() + 3200, 304))
        << "the rest of the binary header is kept";

    FixVariableTraceLength({path}, ui);  // a second repair reads the first one's output right
    // Identical bytes show the first output already has nothing to repair.
    EXPECT_EQ(ReadBytes(path), repaired);
}

// Extended textual headers in a revision 0 file, counted in bytes 3505-3506 as many writers do:
// the repair finds the traces after them and keeps them, whether or not there is anything to
// repair; and a trace whose own length would run far past the end of the file is refused
// rather than cut, which would drop every trace after it.
TEST(FixVariableTraceLength, ExtendedHeadersOfARevisionZeroFileAreKept) {
    // Builds blocks EBCDIC blocks, each starting with a numbered text line, puts them after the
    // binary header and writes their count into bytes 3505-3506 while the revision word stays 0.
    const auto withBlocks = [](std::vector<uint8_t> bytes, int blocks) {
        std::vector<uint8_t> text(std::size_t(blocks) * 3200);
        for (int b = 0; b < blocks; ++b) {
            uint8_t ascii[3200];
            std::memset(ascii, ' ', sizeof ascii);
            const std::string line = "C 1 EXTENDED HEADER " + std::to_string(b + 1);
            std::memcpy(ascii, line.data(), line.size());
            AsciiToEbcdic(ascii, text.data() + b * 3200);
        }
        bytes.insert(bytes.begin() + 3600, text.begin(), text.end());
        WriteInt16BE(blocks, 3200 + 304, bytes.data());
        return bytes;
    };
    TempDir dir;
    {
        SCOPED_TRACE("four blocks and one trace: nothing to repair");
        const std::string path = dir.file("one.sgy");
        const auto bytes = withBlocks(VariableFile(1, {1}), 4);
        // 3600 + (240 + 4) + 4 * 3200 = 16644.
        ASSERT_EQ(bytes.size(), 16644u);
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(FixVariableTraceLength({path}, ui).unchanged, Lines{path});
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    {
        SCOPED_TRACE("two blocks and traces of varying length");
        const std::string path = dir.file("two.sgy");
        const auto bytes = withBlocks(VariableFile(10, {10, 12, 8}), 2);
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(FixVariableTraceLength({path}, ui).repaired, Lines{path});
        ExpectFixed(path, 10, {10, 12, 8}, std::size_t(-1), 3600 + 2 * 3200);
        const auto repaired = ReadBytes(path);
        EXPECT_EQ(0, std::memcmp(repaired.data() + 3600, bytes.data() + 3600, 2 * 3200));
        EXPECT_EQ(ReadInt16BE(repaired.data(), 3504), 2);
    }
    {
        SCOPED_TRACE("a trace that claims to run far past the end");
        const std::string path = dir.file("runaway.sgy");
        auto bytes = VariableFile(10, {10, 10, 10, 10, 10, 12});
        // Trace 2 starts at offset 3600 + 280, byte 3881 counted from 1; its bytes 115-116 now
        // claim 30000 samples.
        WriteInt16BE(30000, 3600 + 280 + 114, bytes.data());  // trace 2's length word
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(FixVariableTraceLength({path}, ui).failed, Lines{path});
        EXPECT_EQ(ReadBytes(path), bytes);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("trace 2 (byte 3881) gives 30000 samples"),
                  std::string::npos)
            << ui.messages[0].text;
        EXPECT_FALSE(HasTempFile(dir.path()));
    }
}

// What the file checks find beyond the binary header shows in the report: extended headers
// of a revision 0 file and why they were taken, trace headers that hold samples, a trace
// header whose interval differs from the binary header's.
TEST(ValidationReport, SaysWhatTheLayoutWasDecidedFrom) {
    TempDir dir;
    // contains matches text anywhere in a line; hasError matches only lines that begin with
    // "Error".
    const auto contains = [](const Lines& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    const auto hasError = [](const Lines& lines) {
        for (const std::string& line : lines)
            if (line.rfind("Error", 0) == 0) return true;
        return false;
    };

    auto extended = VariableFile(10, {10, 10});
    std::vector<uint8_t> block(3200);
    uint8_t ascii[3200];
    std::memset(ascii, ' ', sizeof ascii);
    std::memcpy(ascii, "C 1 EXTENDED", 12);
    AsciiToEbcdic(ascii, block.data());
    extended.insert(extended.begin() + 3600, block.begin(), block.end());
    // Revision 0 with a count of 1 over a block that reads as text: the report takes the block and
    // says why.
    WriteInt16BE(1, 3200 + 304, extended.data());
    WriteBytes(dir.file("extended.sgy"), extended);
    const Lines withBlocks = ReportOnFile(dir.file("extended.sgy")).lines;
    EXPECT_TRUE(contains(withBlocks, "Layout:  SEG-Y 0.0, big-endian, EBCDIC textual header, 1 "
                                     "extended textual header"));
    EXPECT_TRUE(contains(withBlocks, "byte 3501 gives revision 0, but the blocks there read as "
                                     "text"));
    EXPECT_FALSE(hasError(withBlocks));

    auto interval = VariableFile(10, {10, 10});
    WriteInt16BE(2000, 3600 + 116, interval.data());
    // Bytes 117-118 of the first trace header end up -25000, against 2000 in the binary header.
    WriteInt16BE(-25000, 3600 + 116, interval.data());
    WriteBytes(dir.file("interval.sgy"), interval);
    const Lines intervalLines = ReportOnFile(dir.file("interval.sgy")).lines;
    EXPECT_TRUE(contains(intervalLines, "Note: The first trace header gives a sample interval of "
                                        "-25000 (bytes 117-118), the binary header 2000."));

    // Traces of varying length that fill what six of 10 samples would; the third "header" lies
    // in the second trace's samples.
    const std::vector<int> counts = {10, 40, 10, 0, 0, 0};
    // 3600 + 280 + 400 + 280 + 3 * 240 = 5280 bytes, exactly 3600 + 6 * 280; read as fixed
    // 280-byte traces, the third header would sit at 3600 + 560, byte 4161, inside trace 2's
    // samples.
    auto varying = VariableFile(10, counts);
    // Each header gets interval 2000 at its own offset, each trace advancing by its own length, so
    // only the lengths set the file apart from a sound one.
    for (std::size_t t = 0, at = 3600; t < counts.size(); at += 240 + 4 * std::size_t(counts[t]), ++t)
        WriteInt16BE(2000, at + 116, varying.data());
    WriteBytes(dir.file("varying.sgy"), varying);
    const Lines varyingLines = ReportOnFile(dir.file("varying.sgy")).lines;
    EXPECT_TRUE(contains(varyingLines, "Error: trace 3's header (byte 4161) does not read as a "
                                       "trace header"))
        << varyingLines.back();
    // The file checks reject the file outright.
    EXPECT_FALSE(IsSegyFile(dir.file("varying.sgy")));
}

// A folder repaired twice: the second run must find every trace where the first put it, and
// leave a file with nothing to repair as it is.
TEST(FixVariableTraceLength, ASecondRepairFindsNothingToRepair) {
    std::vector<int> counts;
    // Twelve traces alternating 1000 and 1100 samples.
    for (int t = 0; t < 12; ++t) counts.push_back(t % 2 ? 1100 : 1000);
    // The first case has junk 0x0100 in the count with no blocks; the second has two blocks of
    // 0x40 bytes, EBCDIC spaces.
    struct Case {
        const char* name;
        int revision, extendedCount, extendedBlocks;
    } cases[] = {
        {"revision 0 with 0x0100 in bytes 3505-3506", 0x0000, 0x0100, 0},
        {"revision 1 with 2 extended textual headers", 0x0100, 2, 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("line.sgy");
        auto bytes = VariableFile(1000, counts);
        WriteInt16BE(c.revision, 3200 + 300, bytes.data());
        WriteInt16BE(c.extendedCount, 3200 + 304, bytes.data());
        bytes.insert(bytes.begin() + 3600, std::size_t(c.extendedBlocks) * 3200, uint8_t(0x40));
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(FixVariableTraceLength({path}, ui).repaired, Lines{path}) << c.name;
        ExpectFixed(path, 1000, counts, std::size_t(-1), 3600 + 3200 * std::size_t(c.extendedBlocks));
        const auto once = ReadBytes(path);

        // The second run must report the file unchanged, with no message and the same bytes.
        const RepairOutcome again = FixVariableTraceLength({path}, ui);
        EXPECT_TRUE(again.repaired.empty()) << c.name;
        EXPECT_EQ(again.unchanged, Lines{path}) << c.name;
        EXPECT_EQ(ReadBytes(path), once) << c.name << ": left as it was";
        EXPECT_TRUE(ui.messages.empty()) << c.name;
        EXPECT_FALSE(HasTempFile(dir.path())) << c.name;
    }

    // A valid file with extended textual headers is not rewritten without them.
    TempDir dir;
    const std::string path = dir.file("whole.sgy");
    // Revision 1 with one extended block and every trace already of the binary header's 20
    // samples.
    auto bytes = VariableFile(20, {20, 20, 20});
    WriteInt16BE(0x0100, 3200 + 300, bytes.data());
    WriteInt16BE(1, 3200 + 304, bytes.data());
    bytes.insert(bytes.begin() + 3600, std::size_t(3200), uint8_t(0x40));
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    EXPECT_EQ(FixVariableTraceLength({path}, ui).unchanged, Lines{path});
    EXPECT_EQ(ReadBytes(path), bytes);
}

// Bytes 3505-3506 count extended headers only where the blocks they count read as text: a
// count over trace data, in any revision, is not followed, and the traces from byte 3600 are
// repaired.
TEST(FixVariableTraceLength, ExtendedHeaderCountIsTrustedOnlyWhereItCanBeRight) {
    // No case inserts blocks, so any count points at trace data; every case is expected repaired
    // from byte 3600, ending with 0 in bytes 3505-3506.
    struct Case {
        const char* name;
        int revision;
        int extendedCount;
        bool repaired;
    } cases[] = {
        {"revision 0 with junk in the count", 0x0000, 0x0100, true},
        {"revision 1 with no count", 0x0100, 0, true},
        {"revision 1, a count past the end", 0x0100, 0x0100, true},
        {"revision 1, variable count, no end block", 0x0100, -1, true},
        {"revision 2, a count over trace data", 0x0200, 3, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("a.sgy");
        auto bytes = VariableFile(10, {10, 12, 8});
        WriteInt16BE(c.revision, 3200 + 300, bytes.data());
        WriteInt16BE(c.extendedCount, 3200 + 304, bytes.data());
        WriteBytes(path, bytes);
        ScriptedInteraction ui;
        const RepairOutcome outcome = FixVariableTraceLength({path}, ui);
        if (c.repaired) {
            EXPECT_EQ(outcome.repaired, Lines{path}) << c.name;
            ExpectFixed(path, 10, {10, 12, 8});
            EXPECT_EQ(ReadInt16BE(ReadBytes(path).data(), 3504), 0) << c.name;
            EXPECT_TRUE(ui.messages.empty()) << c.name;
        } else {
            EXPECT_EQ(outcome.failed, Lines{path}) << c.name;
            EXPECT_EQ(ReadBytes(path), bytes) << c.name << ": the file is untouched";
            ASSERT_EQ(ui.messages.size(), 1u) << c.name;
            EXPECT_NE(ui.messages[0].text.find(path), std::string::npos) << c.name;
        }
        EXPECT_FALSE(HasTempFile(dir.path())) << c.name;
    }
}

// The repair and "Save current" change nothing in a file marked read-only, whoever runs them.
TEST(ValidationWrites, ReadOnlyFilesAreRefusedForEveryone) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);  // the folder itself lets anyone replace the file
    const std::string path = dir.file("ro.sgy");
    WriteBytes(path, VariableFile(10, {10, 12}));
    ::chmod(path.c_str(), 0444);
    const auto before = ReadBytes(path);
    // Both tools must give exactly this text, and neither writes.
    const std::string readOnly =
        "Cannot write to file \"" + path + "\". The file is read-only; nothing was written.";

    // As this process's user (root in CI, where permission bits alone would not stop a write).
    ScriptedInteraction ui;
    EXPECT_EQ(FixVariableTraceLength({path}, ui).failed, Lines{path});
    EXPECT_FALSE(SaveParameters(path, {20, 1, 2000}, ui));
    EXPECT_EQ(ui.messageTexts(), (Lines{readOnly, readOnly}));
    EXPECT_EQ(ReadBytes(path), before);

    // As an ordinary user, who could rename a new file over it in this folder.
    const int status = RunAsOrdinaryUser([&] {
        ScriptedInteraction quiet;
        const RepairOutcome outcome = FixVariableTraceLength({path}, quiet);
        const bool saved = SaveParameters(path, {20, 1, 2000}, quiet);
        return outcome.failed == Lines{path} && !saved && quiet.messageTexts().size() == 2 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(HasTempFile(dir.path()));
}

// A file put at the path by another program while the repair ran is not renamed over.
TEST(FixVariableTraceLength, AFileReplacedDuringTheRunIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteBytes(path, VariableFile(10, std::vector<int>(20, 12)));
    const std::vector<uint8_t> other = {1, 2, 3, 4};
    ScriptedInteraction ui;
    // On the fifth pump, while the repair runs, another file is renamed over path.
    ui.onPump = [&](int pumps) {
        if (pumps != 5) return;
        WriteBytes(dir.file("other"), other);
        ::rename(dir.file("other").c_str(), path.c_str());
    };
    const RepairOutcome outcome = FixVariableTraceLength({path}, ui);
    EXPECT_EQ(outcome.failed, Lines{path});
    // The replacement survives; the repair's output is not renamed over it.
    EXPECT_EQ(ReadBytes(path), other);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("another program"), std::string::npos);
    EXPECT_FALSE(HasTempFile(dir.path()));
}

TEST(FixVariableTraceLength, AFullDiskLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteBytes(path, VariableFile(100, std::vector<int>(40, 120)));
    const auto before = ReadBytes(path);
    ScriptedInteraction ui;
    {
        // FileSizeLimit caps file size for this scope: 40 traces of 240 + 120 * 4 = 720 bytes
        // repair to 640 bytes each, and the limit allows only 3600 + 10 * 640, so the repaired
        // file cannot be written whole.
        FileSizeLimit limit(3600 + 10 * 640);
        EXPECT_EQ(FixVariableTraceLength({path}, ui).failed, Lines{path});
    }
    EXPECT_EQ(ReadBytes(path), before);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(path), std::string::npos);
    EXPECT_FALSE(HasTempFile(dir.path()));
}

TEST(FixVariableTraceLength, StopRequestLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteBytes(path, VariableFile(10, std::vector<int>(50, 12)));
    const auto before = ReadBytes(path);
    ScriptedInteraction ui;
    // The stop comes on the third pump, while the repair is under way.
    ui.stopAfterPumps = 3;
    const RepairOutcome outcome = FixVariableTraceLength({path}, ui);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(HasTempFile(dir.path()));
}

TEST(CopyFiles, NeverOverwritesAndSaysWhichWereNotCopied) {
    TempDir source, target;
    const std::string a = WriteSegy(source.file("a.sgy"), SegyLayout{10, 1, 2000, 3});
    const std::string b = WriteSegy(source.file("b.sgy"), SegyLayout{10, 1, 2000, 2});
    // b.sgy already exists in the target with other bytes.
    WriteBytes(target.file("b.sgy"), {1, 2, 3});
    // Only b is reported, its line beginning with its path; the missing source adds no line.
    const Lines notCopied = CopyFiles({a, b, source.file("gone.sgy")}, target.path());
    EXPECT_EQ(ReadBytes(target.file("a.sgy")), ReadBytes(a));
    EXPECT_EQ(ReadBytes(target.file("b.sgy")), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(notCopied.size(), 1u);
    EXPECT_EQ(notCopied[0].rfind(b, 0), 0u);
}

TEST(CopyFiles, AFullDiskLeavesNoHalfCopy) {
    TempDir source, target;
    const std::string a = WriteSegy(source.file("a.sgy"), SegyLayout{100, 1, 2000, 50});
    Lines notCopied;
    {
        // 3600 + 50 * 640 = 35600 bytes, past the limit of 10000.
        FileSizeLimit limit(10000);
        notCopied = CopyFiles({a}, target.path());
    }
    ASSERT_EQ(notCopied.size(), 1u);
    EXPECT_EQ(notCopied[0].rfind(a, 0), 0u);
    // No partial a.sgy remains in the target.
    EXPECT_FALSE(std::filesystem::exists(target.file("a.sgy")));
}

}  // namespace
