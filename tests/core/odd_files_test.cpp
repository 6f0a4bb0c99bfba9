// Files no tool should trust: pipes and devices at a SEG-Y path, more traces than a 32-bit
// trace number reaches, traces without samples, and files cut short by another program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// Ends the test process if a call blocks: a hang is a failure, not a test that never ends.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

TEST(OddFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.sgy");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        Deadline deadline(20);
        const std::string refused = "Cannot open file \"" + path + "\". It is not a regular file.";
        EXPECT_FALSE(IsSegyFile(path)) << path;
        ScriptedInteraction ui;
        EXPECT_FALSE(CheckSegyFile(path, ui)) << path;
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{refused});
        FileHandle handle(path, O_RDONLY);
        EXPECT_FALSE(handle.isOpen());
        EXPECT_EQ(handle.error(), kNotRegularFile);
        EXPECT_FALSE(SegyFile::Open(path, ui)) << path;
    }
}

// A sparse file of 2^31 traces of 240 bytes (a header and no samples).
std::string SparseFile(const TempDir& dir, const char* name, int64_t traces) {
    const std::string path = dir.file(name);
    WriteSegy(path, SegyLayout{0, 8, 2000, 0});
    if (::truncate(path.c_str(), 3600 + traces * 240) != 0) return {};
    return path;
}

TEST(OddFiles, MoreTracesThanAThirtyTwoBitNumberAreRefused) {
    TempDir dir;
    const std::string path = SparseFile(dir, "huge.sgy", int64_t(1) << 31);
    ASSERT_FALSE(path.empty());
    const std::string refused = path +
                                "\nThe file holds 2147483648 traces, more traces than this "
                                "program can address (2147483647).";
    EXPECT_FALSE(IsSegyFile(path));
    ScriptedInteraction ui;
    EXPECT_FALSE(CheckSegyFile(path, ui));
    EXPECT_FALSE(SegyFile::Open(path, ui));
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{refused, refused}));

    const std::string largest = SparseFile(dir, "largest.sgy", kMaxTraceCount);
    ASSERT_FALSE(largest.empty());
    EXPECT_TRUE(IsSegyFile(largest));
    auto file = SegyFile::Open(largest, ui);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->traceCount, kMaxTraceCount);
}

TEST(OddFiles, TracesWithoutSamplesDecodeAsNothing) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("empty.sgy"), SegyLayout{0, 1, 2000, 3});
    ScriptedInteraction ui;
    ASSERT_TRUE(CheckSegyFile(path, ui)) << "the check accepts such a file";
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->traceSize, 240);
    std::vector<uint8_t> trace(240, 0x55);
    EXPECT_EQ(file->GetSample(trace.data(), 1).value, 0.0);
    file->SetSample(trace.data(), SampleValue{1, 7.0});
    EXPECT_EQ(trace, std::vector<uint8_t>(240, 0x55)) << "nothing is stored past the header";
    float values[4] = {1, 1, 1, 1};
    file->ReadSamples(2, 1, 4, values);
    for (float v : values) EXPECT_EQ(v, 0.0f);

    EXPECT_FALSE(CheckHasSamples(*file, ui));
    EXPECT_EQ(
        ui.messageTexts(),
        std::vector<std::string>{path + "\nThe traces of this file hold no samples (0 samples per "
                                        "trace); the file was not changed."});
}

// An in-place write never reaches past the end of a file that another program cut short.
TEST(OddFiles, WritesNeverExtendAFileThatWasShortened) {
    TempDir dir;
    const SegyLayout layout{10, 1, 2000, 6};
    const std::string path = WriteSegy(dir.file("a.sgy"), layout);
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    std::vector<uint8_t> trace(std::size_t(layout.traceSize()));
    file->ReadTrace(5, trace.data());  // read-ahead now holds every trace
    const off_t shortened = 3600 + 3 * layout.traceSize();
    ASSERT_EQ(::truncate(path.c_str(), shortened), 0);

    file->WriteTrace(3, trace.data());  // still inside the file
    try {
        file->WriteTrace(5, trace.data());
        ADD_FAILURE() << "a write past the new end must fail";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("trace 5"), std::string::npos) << e.what();
    }
    EXPECT_THROW(file->WriteTraceHeader(4, trace.data()), IoError);
    file.reset();
    EXPECT_EQ(ReadBytes(path).size(), std::size_t(shortened));
}

}  // namespace
