// Files of every layout through the tools: the validation verdict and report, a cut, a
// concatenation and an in-place clip, each read back in the file's own byte order, with its
// extended textual headers, additional trace headers and trailer where it has them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/file_checks.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/edit/concatenate_two.h"
#include "tools/edit/cut_one.h"
#include "tools/headers/validation.h"
#include "tools/signal/scale_amp.h"

namespace {

// One named layout variant; the name goes into SCOPED_TRACE, so a failing expectation says which
// layout produced it.
struct LayoutCase {
    const char* name;
    LayoutPlan plan;
};

// Five plans cover little-endian and pair-swapped byte order, ASCII text, revisions 2 and 2.1 with
// the marker, extended textual headers, an additional trace header, a trailer, a declared trace
// count and sample formats 2, 6 and 11. Any field left unset keeps its LayoutPlan default, so the
// "full" case uses the default byte order.
std::vector<LayoutCase> Layouts() {
    std::vector<LayoutCase> cases;
    LayoutPlan little;
    little.order = ByteOrder::LittleEndian;
    cases.push_back({"little-endian revision 0", little});
    LayoutPlan pairs;
    pairs.order = ByteOrder::PairSwapped;
    pairs.formatCode = 2;
    cases.push_back({"pair-swapped 32-bit integers", pairs});
    LayoutPlan rev2;
    rev2.order = ByteOrder::LittleEndian;
    rev2.text = TextEncoding::Ascii;
    rev2.revisionMajor = 2;
    rev2.marker = true;
    rev2.extendedTextHeaders = 2;
    cases.push_back({"revision 2, little-endian, ASCII, extended headers", rev2});
    LayoutPlan full;
    full.revisionMajor = 2;
    full.revisionMinor = 1;
    full.marker = true;
    full.formatCode = 6;  // 8-byte doubles
    full.additionalTraceHeaders = 1;
    full.trailerRecords = 1;
    full.declareTraceCount = true;
    cases.push_back({"revision 2.1, doubles, additional header, trailer", full});
    LayoutPlan words;
    words.revisionMajor = 2;
    words.marker = true;
    words.order = ByteOrder::LittleEndian;
    words.formatCode = 11;  // unsigned 16-bit
    cases.push_back({"revision 2, unsigned 16-bit samples", words});
    return cases;
}

// Trace n of a file as (sequence number, CDP X, samples), read in the file's byte order.
struct TraceWords {
    int32_t sequence, cdpX;
    std::vector<double> samples;
    bool operator==(const TraceWords& o) const {
        return sequence == o.sequence && cdpX == o.cdpX && samples == o.samples;
    }
};

// Reads trace n whole and takes the 32-bit words at header bytes 0 and 180 in the file's byte
// order. It decodes every sample through GetSample, so all formats compare as doubles. The ==
// below is exact, so a cut or concatenation must give back identical decoded values, not merely
// close ones.
TraceWords ReadTraceWords(SegyFile& file, int n) {
    std::vector<uint8_t> trace(std::size_t(file.traceSize));
    file.ReadTrace(n, trace.data());
    TraceWords words{ReadI32(trace.data(), 0, file.byteOrder()),
                     ReadI32(trace.data(), 180, file.byteOrder()),
                     {}};
    for (int k = 1; k <= file.samplesPerTrace; ++k)
        words.samples.push_back(file.GetSample(trace.data(), k).value);
    return words;
}

TEST(Layouts, EveryToolReadsAndWritesEveryLayout) {
    for (const LayoutCase& c : Layouts()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The raw bytes are kept so the clip can later be shown to leave everything before the
        // first trace as it was.
        const std::string input = WriteLayoutFile(dir.file("in.sgy"), c.plan);
        const auto inputBytes = ReadBytes(input);
        ScriptedInteraction ui;

        // Validation: valid, and the report explains the layout.
        EXPECT_TRUE(IsSegyFile(input));
        const FileReport report = ReportOnFile(input);
        for (const std::string& line : report.lines)
            EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << line;
        ASSERT_GE(report.lines.size(), 3u);
        EXPECT_EQ(report.lines[2].rfind("Layout:  SEG-Y ", 0), 0u) << report.lines[2];

        auto in = SegyFile::Open(input, ui);
        ASSERT_TRUE(in);
        // The input's layout summary is the reference that every output must reproduce.
        const std::string summary = LayoutSummary(in->layout);

        // A cut of traces 2 and 3: the same layout, the traces as they were.
        CutSettings cut;
        cut.inputPath = input;
        cut.outputPath = dir.file("cut.sgy");
        // Keeps traces 2 through 3 and samples 1 through c.plan.samples. Output trace 1 must equal
        // input trace 2, sequence number included, so the cut does not renumber.
        cut.window = {2, 3, 1, 1, c.plan.samples, 1};
        ASSERT_EQ(CutOneFile(cut, ui).outcome, RunOutcome::Finished);
        auto out = SegyFile::Open(cut.outputPath, ui);
        ASSERT_TRUE(out);
        EXPECT_EQ(LayoutSummary(out->layout), summary);
        ASSERT_EQ(out->traceCount, 2);
        EXPECT_TRUE(ReadTraceWords(*out, 1) == ReadTraceWords(*in, 2));
        EXPECT_TRUE(ReadTraceWords(*out, 2) == ReadTraceWords(*in, 3));
        // Extended textual headers and the trailer must come through unchanged; for plans without
        // them, the two reads must still agree.
        EXPECT_EQ(out->ReadExtendedTextHeaders(), in->ReadExtendedTextHeaders());
        EXPECT_EQ(out->ReadTrailer(), in->ReadTrailer());
        // Only revision 2 and later carry the 64-bit trace count. It must read 2 even for plans
        // that never set declareTraceCount.
        if (c.plan.revisionMajor >= 2) {
            EXPECT_EQ(ReadU64(out->binaryHeader.data(), binary_word::kTraceCount,
                              out->byteOrder()),
                      2u)
                << "the trace count says what was written";
        }

        // The file with itself: twice the traces, the same layout.
        ConcatenateSettings twice;
        // Head and tail are both the whole input, so the output holds 2 × traces. The output path
        // is not a setting but the answer scripted for the tool's file dialog.
        twice.headPath = twice.tailPath = input;
        twice.lastTraceHead = twice.lastTraceTail = c.plan.traces;
        ui.answerPath(dir.file("twice.sgy"));
        ConcatenateTwo(twice, ui);
        auto both = SegyFile::Open(dir.file("twice.sgy"), ui);
        ASSERT_TRUE(both);
        EXPECT_EQ(LayoutSummary(both->layout), summary);
        ASSERT_EQ(both->traceCount, 2 * c.plan.traces);
        // The first tail trace equals input trace 1, sequence number included, so the tail keeps
        // its own numbering.
        EXPECT_TRUE(ReadTraceWords(*both, c.plan.traces + 1) == ReadTraceWords(*in, 1));

        // Clipping in place at 15: samples beyond it change, nothing else does.
        in.reset();
        ClipSettings clip;
        clip.use = ClipLevel::SetValue;
        clip.setValue = 15;
        ClipFiles({input}, clip, ui);
        auto clipped = SegyFile::Open(input, ui);
        ASSERT_TRUE(clipped);
        // The expected value of sample k (from 0) of trace t is k + 10t, capped at 15. Trace 1
        // keeps 10 through 15 and its k = 6 value of 16 reads back as 15. Every sample of trace 2
        // onward, 20 or more, becomes 15.
        for (int t = 1; t <= c.plan.traces; ++t) {
            const TraceWords words = ReadTraceWords(*clipped, t);
            EXPECT_EQ(words.sequence, t);
            for (int k = 0; k < c.plan.samples; ++k)
                EXPECT_EQ(words.samples[std::size_t(k)], std::min(k + 10.0 * t, 15.0))
                    << "trace " << t << " sample " << k + 1;
        }
        const auto clippedBytes = ReadBytes(input);
        // Compares every byte before the first trace, so the textual, binary and any extended
        // headers must be untouched by the clip.
        EXPECT_EQ(std::memcmp(clippedBytes.data(), inputBytes.data(),
                              std::size_t(LayoutTraceStart(c.plan, 1))),
                  0)
            << "headers untouched";
        // One ScriptedInteraction collected the messages of every tool run on this layout, and
        // none may be an error.
        for (const auto& message : ui.messages)
            EXPECT_NE(message.kind, MessageKind::Error) << message.text;
    }
}

// segyio, an independent reader, writes a little-endian file and reads back what the tools make
// of it: a cut and an in-place clip.
TEST(Layouts, ToolOutputsOfALittleEndianFileReadRightInSegyio) {
    TempDir dir;
    const std::string input = dir.file("le.sgy"), cutPath = dir.file("cut.sgy");
    // Writes the script into the temporary folder and runs it with python3. std::system returns
    // the exit status, so 0 means every assert in the script held.
    const auto runPython = [&](const std::string& name, const std::string& script) {
        const std::string path = dir.file(name);
        WriteBytes(path, std::vector<uint8_t>(script.begin(), script.end()));
        return std::system(("/usr/bin/python3 " + path).c_str());
    };
    // segyio writes ten little-endian traces in format 5 (IEEE float) at a 4000 µs interval. Trace
    // i (from 0) has sequence i + 1, CDP X 1000 + i and samples 0.75k − i for k = 0..19.
    ASSERT_EQ(runPython("write.py",
                        "import numpy, segyio, types\n"
                        "plan = types.SimpleNamespace(iline=189, xline=193, sorting=None,\n"
                        "                             endian='big', ext_headers=0)\n"
                        "plan.format = 5\n"
                        "plan.samples = list(range(0, 80, 4))\n"
                        "plan.tracecount = 10\n"
                        "plan.endian = 'little'\n"
                        "with segyio.create('" + input + "', plan) as f:\n"
                        "    for i in range(10):\n"
                        "        f.header[i] = {segyio.su.tracl: i + 1, segyio.su.cdpx: 1000 + i,\n"
                        "                       segyio.su.ns: 20, segyio.su.dt: 4000}\n"
                        "        f.trace[i] = numpy.arange(20, dtype=numpy.float32) * 0.75 - i\n"
                        "    f.bin.update(hdt=4000, hns=20)\n"),
              0);
    ScriptedInteraction ui;
    CutSettings cut;
    cut.inputPath = input;
    cut.outputPath = cutPath;
    // Keeps traces 3 to 7 and all 20 samples. segyio must therefore see five traces with sequence
    // n + 3, CDP X 1002 + n and the samples of zero-based input trace n + 2.
    cut.window = {3, 7, 1, 1, 20, 1};
    ASSERT_EQ(CutOneFile(cut, ui).outcome, RunOutcome::Finished);
    ClipSettings clip;
    clip.use = ClipLevel::SetValue;
    clip.setValue = 5;
    // The clip runs after the cut, so the cut saw unclipped samples. The check expects level 5 to
    // bound both signs: trace 9 spans −9 to 5.25 and must read back as −5 to 5.
    ClipFiles({input}, clip, ui);
    for (const auto& message : ui.messages)
        EXPECT_NE(message.kind, MessageKind::Error) << message.text;
    EXPECT_EQ(runPython("check.py",
                        "import numpy, segyio, sys\n"
                        "def trace(i):\n"
                        "    return numpy.arange(20, dtype=numpy.float32) * 0.75 - i\n"
                        "with segyio.open('" + cutPath + "', ignore_geometry=True, endian='little') as f:\n"
                        "    assert f.tracecount == 5, f.tracecount\n"
                        "    assert f.bin[segyio.BinField.Interval] == 4000\n"
                        "    for n in range(5):\n"
                        "        assert f.header[n][segyio.su.tracl] == n + 3\n"
                        "        assert f.header[n][segyio.su.cdpx] == 1002 + n\n"
                        "        assert numpy.array_equal(f.trace[n], trace(n + 2)), n\n"
                        "with segyio.open('" + input + "', ignore_geometry=True, endian='little') as f:\n"
                        "    assert f.tracecount == 10\n"
                        "    for n in range(10):\n"
                        "        assert f.header[n][segyio.su.tracl] == n + 1\n"
                        "        want = numpy.clip(trace(n), -5, 5)\n"
                        "        assert numpy.array_equal(f.trace[n], want), (n, f.trace[n], want)\n"),
              0);
}

}  // namespace
