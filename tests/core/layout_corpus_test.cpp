// The layout corpus: files in every byte order, format, revision and arrangement of extended
// textual headers, additional headers and trailers, and the traps other writers set (see
// layout_corpus.py, which makes them from one table). Each is either read with every trace's
// words and samples where they were written, the same by the file checks and SegyFile, or
// refused with the real reason; and where segyio can read a file, it reads the same words and
// samples as we do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/file_checks.h"
#include "core/header_fields.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

// Built from the source folder given at compile time, so the test runs the corpus script from the
// source tree, not from the build folder.
const std::string kScript = std::string(TREVMAR_SOURCE_DIR) + "/tests/core/layout_corpus.py";

// One manifest entry: expect is compared with "refuse", segyio tells whether a segyio dump exists
// for the file, and refusal is the text a refused file's message must contain.
struct CorpusFile {
    std::string name, expect, endian, refusal;
    int traces = 0, samples = 0;
    bool segyio = false;
};

std::vector<CorpusFile> ReadManifest(const std::string& folder) {
    std::ifstream in(folder + "/manifest.txt");
    std::vector<CorpusFile> files;
    for (std::string line; std::getline(in, line);) {
        CorpusFile f;
        // Everything after the first " | " is the refusal text and may contain spaces, so it is
        // cut off before the remaining words are split.
        const std::size_t bar = line.find(" | ");
        if (bar != std::string::npos) {
            f.refusal = line.substr(bar + 3);
            line.resize(bar);
        }
        std::istringstream words(line);
        int segyio = 0;
        // Words that are missing leave the defaults; a missing manifest gives an empty list, which
        // the size assert in the test catches.
        words >> f.name >> f.expect >> f.traces >> f.samples >> segyio >> f.endian;
        f.segyio = segyio == 1;
        files.push_back(f);
    }
    return files;
}

// What segyio read: per trace, (byte, value) of each header word and the samples.
struct Reference {
    int traces = 0;
    std::vector<std::vector<std::pair<int, int64_t>>> words;
    std::vector<std::vector<double>> samples;
};

// The dump is a stream of tagged tokens: "traces N" gives the count, "trace n" opens a new trace
// (n is read and dropped), "h byte value" adds a header word, and "s value" adds a sample.
Reference ReadDump(const std::string& path) {
    std::ifstream in(path);
    Reference r;
    std::string kind;
    while (in >> kind) {
        if (kind == "traces") {
            in >> r.traces;
        } else if (kind == "trace") {
            int n;
            in >> n;
            r.words.emplace_back();
            r.samples.emplace_back();
        } else if (kind == "h") {
            int byte;
            int64_t value;
            in >> byte >> value;
            r.words.back().push_back({byte, value});
        } else if (kind == "s") {
            double value;
            in >> value;
            r.samples.back().push_back(value);
        }
    }
    return r;
}

TEST(LayoutCorpus, EveryFileReadsAsWrittenOrIsRefusedForItsRealReason) {
    TempDir dir;
    // First the script writes the files and the manifest, then it writes segyio's dumps; a nonzero
    // exit status fails the test before anything is compared.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + kScript + " write " + dir.path()).c_str()), 0);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + kScript + " dump " + dir.path()).c_str()), 0);
    const std::vector<CorpusFile> files = ReadManifest(dir.path());
    ASSERT_GT(files.size(), 150u);
    int comparedWithSegyio = 0;
    for (const CorpusFile& c : files) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name + ".sgy");
        ScriptedInteraction ui;
        const bool passes = CheckSegyFile(path, ui);
        // The quick check and the full check must agree on every file.
        EXPECT_EQ(IsSegyFile(path), passes);
        if (c.expect == "refuse") {
            EXPECT_FALSE(passes);
            // A refusal must give exactly one message, and that message must contain the
            // manifest's reason.
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find(c.refusal), std::string::npos)
                << ui.messages[0].text;
            continue;
        }
        ASSERT_TRUE(passes) << (ui.messages.empty() ? "" : ui.messages[0].text);
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_EQ(file->traceCount, c.traces);
        ASSERT_EQ(file->samplesPerTrace, c.samples);
        const ByteOrder order = file->byteOrder();
        std::vector<uint8_t> trace(std::size_t(file->traceSize));
        std::vector<float> values(std::size_t(c.samples));
        // Traces are numbered from 1. Each one carries its number at offsets 0 and 4, -100 times
        // its number at offset 36, -100 at offset 70, and 1000 plus its number at offset 180.
        // Sample index k holds k + 10t, so in trace 2 sample index 3 is 23.
        for (int t = 1; t <= c.traces; ++t) {
            file->ReadTrace(t, trace.data());
            EXPECT_EQ(ReadI32(trace.data(), 0, order), t);
            EXPECT_EQ(ReadI32(trace.data(), 4, order), t);
            EXPECT_EQ(ReadI32(trace.data(), 36, order), -100 * t);
            EXPECT_EQ(ReadI16(trace.data(), 70, order), -100);
            EXPECT_EQ(ReadI32(trace.data(), 180, order), 1000 + t);
            file->ReadSamples(t, 1, c.samples, values.data());
            for (int k = 0; k < c.samples; ++k)
                ASSERT_EQ(values[std::size_t(k)], float(k + 10 * t)) << "trace " << t;
        }
        if (!c.segyio) continue;

        const Reference theirs = ReadDump(dir.file(c.name + ".dump"));
        ASSERT_EQ(theirs.traces, file->traceCount);
        ++comparedWithSegyio;
        for (int t = 1; t <= c.traces; ++t) {
            file->ReadTrace(t, trace.data());
            for (const auto& [byte, value] : theirs.words[std::size_t(t - 1)]) {
                const HeaderField* field = TraceHeaderField(byte);
                if (!field) continue;
                // byte is 1-based, so the offset is byte - 1; 2-byte fields are read as int16 and
                // all other fields as int32.
                const int64_t ours = field->size == 2 ? ReadI16(trace.data(), byte - 1, order)
                                                      : ReadI32(trace.data(), byte - 1, order);
                EXPECT_EQ(ours, value) << "trace " << t << " byte " << byte;
            }
            file->ReadSamples(t, 1, c.samples, values.data());
            const auto& samples = theirs.samples[std::size_t(t - 1)];
            ASSERT_EQ(samples.size(), values.size());
            for (std::size_t k = 0; k < samples.size(); ++k)
                EXPECT_EQ(values[k], float(samples[k])) << "trace " << t << " sample " << k + 1;
        }
    }
    // Requires that more than 60 files were actually compared, so the segyio comparison cannot
    // quietly drop out.
    EXPECT_GT(comparedWithSegyio, 60);
}

}  // namespace
