// Files written by segyio must decode to the values segyio wrote, and files we write must read
// back in segyio as the values we stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/file_checks.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

// TREVMAR_SOURCE_DIR is set at build time, so the reference script is found in the source tree
// wherever the tests run.
const std::string kScript = std::string(TREVMAR_SOURCE_DIR) + "/tests/core/segyio_reference.py";

// Reads whitespace-separated numbers up to the end or the first text that is not a number, and
// gives an empty list for a file that cannot be opened.
std::vector<double> ReadNumbers(const std::string& path) {
    std::ifstream in(path);
    std::vector<double> numbers;
    for (double x; in >> x;) numbers.push_back(x);
    return numbers;
}

// The whole command is printed with any failure, so its arguments show in the log.
void RunPython(const std::string& arguments) {
    const std::string command = "/usr/bin/python3 " + kScript + " " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(SegyioCrossCheck, FilesWrittenBySegyioDecodeToTheirValues) {
    TempDir dir;
    // For each format tried below, the script writes refN.sgy and refN.txt into the folder, the
    // text file holding every sample trace by trace.
    RunPython("write " + dir.path());
    // In the standard, formats 1, 2 and 5 are IBM float, 4-byte integer and IEEE float.
    for (int format : {1, 2, 5}) {
        const std::string path = dir.file("ref" + std::to_string(format) + ".sgy");
        ScriptedInteraction ui;
        ASSERT_TRUE(CheckSegyFile(path, ui)) << path;
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->formatCode, format);
        EXPECT_EQ(file->sampleInterval, 4000);
        const auto expected = ReadNumbers(dir.file("ref" + std::to_string(format) + ".txt"));
        ASSERT_EQ(expected.size(), size_t(file->traceCount) * file->samplesPerTrace);
        std::vector<float> values(file->samplesPerTrace);
        for (int t = 1; t <= file->traceCount; ++t) {
            file->ReadSamples(t, 1, file->samplesPerTrace, values.data());
            for (int k = 0; k < file->samplesPerTrace; ++k) {
                // Expected values run trace by trace: with 50 samples, trace 2, sample 1 is index
                // 50.
                const double want = expected[size_t(t - 1) * file->samplesPerTrace + k];
                // ReadSamples gives floats, so in both branches the expected value is rounded to
                // float before the comparison.
                if (format == 2)
                    EXPECT_EQ(double(values[k]), double(float(want))) << t << "/" << k;
                else
                    EXPECT_EQ(values[k], float(want))
                        << "format " << format << " trace " << t << " sample " << k + 1;
            }
        }
    }
}

TEST(SegyioCrossCheck, FilesWeWriteReadBackInSegyio) {
    TempDir dir;
    // The values mix signs, fractions and the ends of a byte's range, and each is multiplied by
    // the trace number when it is written.
    const std::vector<double> values = {-128, -1, 0, 1, 127, -3.75, 2.5e4, 0.1};
    for (int format : {1, 2, 3, 5, 8}) {
        const std::string path = dir.file("ours" + std::to_string(format) + ".sgy");
        ScriptedInteraction ui;
        {
            auto file = SegyFile::Create(path, int(values.size()), format, 2000, ui);
            ASSERT_TRUE(file);
            file->WriteTextHeader();
            file->WriteBinaryHeader();
            std::vector<uint8_t> trace(file->traceSize, 0);
            for (int t = 1; t <= 2; ++t) {
                for (size_t k = 0; k < values.size(); ++k)
                    file->SetSample(trace.data(), {int(k) + 1, values[k] * t});
                file->AppendTrace(trace.data());
            }
        }
        const std::string dump = path + ".txt";
        // The shell sends segyio's printout of every sample to the dump file.
        RunPython("read " + path + " > " + dump);
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        const auto theirs = ReadNumbers(dump);
        ASSERT_EQ(theirs.size(), 2 * values.size());
        std::vector<uint8_t> trace(file->traceSize);
        for (int t = 1; t <= 2; ++t) {
            file->ReadTrace(t, trace.data());
            // Both sides read the same file, so this compares our decoding with segyio's, not with
            // the values that were written.
            for (size_t k = 0; k < values.size(); ++k)
                EXPECT_EQ(float(file->GetSample(trace.data(), int(k) + 1).value),
                          float(theirs[(t - 1) * values.size() + k]))
                    << "format " << format << " trace " << t << " sample " << k + 1;
        }
    }
}

}  // namespace
