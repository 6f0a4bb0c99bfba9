// Runs of whole traces copied file to file, by the kernel, through a buffer, or the way the first
// chunks of the run find faster.
#include "core/trace_copy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "core/file_checks.h"
#include "core/segy_file.h"
#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// 280-byte traces: after the 3600-byte headers no trace starts on a page boundary.
const SegyLayout kLayout{10, 1, 2000, 40};

class TraceCopyTest : public ::testing::TestWithParam<KernelCopy> {
protected:
    void SetUp() override {
        SetKernelCopy(GetParam());
        input = SegyFile::Open(WriteSegy(dir.file("in.sgy"), kLayout), ui);
        ASSERT_TRUE(input);
        output = SegyFile::Create(dir.file("out.sgy"), 10, 1, 2000, ui);
        ASSERT_TRUE(output);
        output->SetTextHeader(input->textHeader.data());
        output->SetBinaryHeader(input->binaryHeader.data());
        output->WriteTextHeader();
        output->WriteBinaryHeader();
    }
    void TearDown() override {
        SetKernelCopy(KernelCopy::Measured);
        SetCopyChunkBytes(int64_t(4) << 20);
    }
    // The input's bytes of traces first..last.
    std::vector<uint8_t> Traces(int first, int last) {
        const auto bytes = ReadBytes(dir.file("in.sgy"));
        return std::vector<uint8_t>(bytes.begin() + 3600 + (first - 1) * 280,
                                    bytes.begin() + 3600 + last * 280);
    }
    std::vector<uint8_t> OutputTraces() {
        const auto bytes = ReadBytes(dir.file("out.sgy"));
        return std::vector<uint8_t>(bytes.begin() + 3600, bytes.end());
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<SegyFile> input, output;
};

TEST_P(TraceCopyTest, RunsLandAfterBufferedTracesInOrder) {
    std::vector<uint8_t> trace(280);
    input->ReadTrace(7, trace.data());
    output->AppendTrace(trace.data());  // still in the append buffer when the run is copied
    EXPECT_EQ(output->AppendTracesFrom(*input, 3, 5), 3);
    EXPECT_EQ(output->AppendTracesFrom(*input, 0, 1), 1) << "trace numbers are clamped";
    EXPECT_EQ(output->AppendTracesFrom(*input, 9, 8), 0);
    output->Flush();
    EXPECT_EQ(output->traceCount, 5);
    auto expected = Traces(7, 7);
    for (const auto& run : {Traces(3, 5), Traces(1, 1)})
        expected.insert(expected.end(), run.begin(), run.end());
    EXPECT_EQ(OutputTraces(), expected);
}

TEST_P(TraceCopyTest, CopiedTracesReadBackThroughTheReadAhead) {
    std::vector<uint8_t> trace(280), back(280);
    input->ReadTrace(1, trace.data());
    output->AppendTrace(trace.data());
    output->ReadTrace(1, back.data());  // the read-ahead block now ends at the old end
    output->AppendTracesFrom(*input, 10, 20);
    for (int t = 2; t <= 12; ++t) {
        output->ReadTrace(t, back.data());
        input->ReadTrace(t + 8, trace.data());
        ASSERT_EQ(back, trace) << "output trace " << t;
    }
}

TEST_P(TraceCopyTest, StopsBetweenChunks) {
    SetCopyChunkBytes(3 * 280);
    std::vector<int64_t> steps;
    const int64_t copied = output->AppendTracesFrom(*input, 1, 40, [&](int64_t done) {
        steps.push_back(done);
        return done < 6;
    });
    EXPECT_EQ(copied, 6);
    EXPECT_EQ(steps, (std::vector<int64_t>{3, 6}));
    EXPECT_EQ(OutputTraces(), Traces(1, 6));
}

TEST_P(TraceCopyTest, AFullDiskIsReportedAndTheInputKept) {
    SetCopyChunkBytes(4 * 280);  // chunks of four traces, so the run is not a short one
    const auto before = ReadBytes(dir.file("in.sgy"));
    {
        FileSizeLimit limit(3600 + 10 * 280);
        try {
            output->AppendTracesFrom(*input, 1, 40);
            output->Flush();  // a short run goes through the append block
            ADD_FAILURE() << "the copy must fail at the limit";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.file("out.sgy")), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(ReadBytes(dir.file("in.sgy")), before);
}

TEST_P(TraceCopyTest, AShortenedSourceIsAnError) {
    ASSERT_EQ(::truncate(dir.file("in.sgy").c_str(), 3600 + 20 * 280), 0);
    EXPECT_THROW(output->AppendTracesFrom(*input, 15, 30), IoError);
}

TEST_P(TraceCopyTest, TracesOfAnotherSizeAreRefused) {
    auto other = SegyFile::Open(WriteSegy(dir.file("other.sgy"), SegyLayout{12, 1, 2000, 3}), ui);
    ASSERT_TRUE(other);
    EXPECT_THROW(output->AppendTracesFrom(*other, 1, 3), IoError);
}

const char* ModeName(KernelCopy mode) {
    return mode == KernelCopy::Always ? "Kernel" : mode == KernelCopy::Never ? "Buffer" : "Measured";
}

INSTANTIATE_TEST_SUITE_P(KernelAndBuffer, TraceCopyTest,
                         ::testing::Values(KernelCopy::Always, KernelCopy::Never,
                                           KernelCopy::Measured),
                         [](const auto& info) { return ModeName(info.param); });

TEST(CopyFileBytes, CopiesAnyRangeBetweenAnyOffsets) {
    TempDir dir;
    std::vector<uint8_t> source(100000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + i / 251);
    WriteBytes(dir.file("a"), source);
    for (KernelCopy mode : {KernelCopy::Always, KernelCopy::Never, KernelCopy::Measured}) {
        SetKernelCopy(mode);
        WriteBytes(dir.file("b"), std::vector<uint8_t>(13, 0xEE));
        FileHandle from(dir.file("a"), O_RDONLY), to(dir.file("b"), O_RDWR);
        EXPECT_EQ(
            CopyFileBytes({from.fd(), dir.file("a")}, 4097, {to.fd(), dir.file("b")}, 13, 50000),
            50000);
        EXPECT_EQ(
            CopyFileBytes({from.fd(), dir.file("a")}, 99990, {to.fd(), dir.file("b")}, 50013, 100),
            10)
            << "a copy ends with its source";
        // A range over whole 64 KiB blocks whose source ends before the first of them.
        EXPECT_EQ(
            CopyFileBytes({from.fd(), dir.file("a")}, 70000, {to.fd(), dir.file("b")}, 50113, 200000),
            30000)
            << ModeName(mode);
        auto expected = std::vector<uint8_t>(13, 0xEE);
        expected.insert(expected.end(), source.begin() + 4097, source.begin() + 4097 + 50000);
        expected.insert(expected.end(), source.end() - 10, source.end());
        expected.resize(50113, 0);
        expected.insert(expected.end(), source.begin() + 70000, source.end());
        EXPECT_EQ(ReadBytes(dir.file("b")), expected) << ModeName(mode);
        // Offsets at the same place within a page: the kernel's own copy where allowed.
        WriteBytes(dir.file("c"), std::vector<uint8_t>(5, 0xEE));
        FileHandle aligned(dir.file("c"), O_RDWR);
        EXPECT_EQ(
            CopyFileBytes(
                {from.fd(), dir.file("a")}, 8192 + 5, {aligned.fd(), dir.file("c")}, 5, 60000),
            60000);
        expected.assign(5, 0xEE);
        expected.insert(expected.end(), source.begin() + 8197, source.begin() + 8197 + 60000);
        EXPECT_EQ(ReadBytes(dir.file("c")), expected) << ModeName(mode);
    }
    SetKernelCopy(KernelCopy::Measured);
}

// A run long enough to time both ways settles on one, and every chunk lands where it belongs
// whichever way it went: trial chunks, the chunk that ends the trials and those after it.
TEST(CopyRun, SettlesOnTheFasterWayAndCopiesEveryByte) {
    TempDir dir;
    const int64_t size = (int64_t(21) << 20) + 4099;  // past four trial chunks, in odd pieces
    std::vector<uint8_t> source(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 131 + i / 4093);
    WriteBytes(dir.file("a"), source);
    for (const int64_t toOffset : {int64_t(0), int64_t(977)}) {  // the same place in a page, another
        WriteBytes(dir.file("b"), std::vector<uint8_t>(std::size_t(toOffset), 0xEE));
        FileHandle from(dir.file("a"), O_RDONLY), to(dir.file("b"), O_RDWR);
        CopyRun run;
        ASSERT_EQ(run.way(), CopyWay::Undecided);
        const int64_t piece = (int64_t(3) << 20) + 17;
        for (int64_t at = 0; at < size; at += piece) {
            const int64_t bytes = std::min(piece, size - at);
            ASSERT_EQ(run.Copy({from.fd(), dir.file("a")}, at, {to.fd(), dir.file("b")},
                               toOffset + at, bytes),
                      bytes);
        }
        EXPECT_NE(run.way(), CopyWay::Undecided);
        EXPECT_EQ(LastChosenCopyWay(), run.way());
        auto expected = std::vector<uint8_t>(std::size_t(toOffset), 0xEE);
        expected.insert(expected.end(), source.begin(), source.end());
        EXPECT_TRUE(ReadBytes(dir.file("b")) == expected) << "to offset " << toOffset;
    }
    // The forced ways are taken from the start, and untimed.
    for (const auto& [mode, way] : {std::pair{KernelCopy::Always, CopyWay::Kernel},
                                    std::pair{KernelCopy::Never, CopyWay::Buffer}}) {
        SetKernelCopy(mode);
        EXPECT_EQ(CopyRun().way(), way) << ModeName(mode);
    }
    SetKernelCopy(KernelCopy::Measured);
}

}  // namespace
