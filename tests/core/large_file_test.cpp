// A sparse file past 4 GiB: offsets must be 64-bit all the way from the size to the pwrite.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

TEST(LargeFile, LastTraceOfASparseFileAboveFourGiB) {
    TempDir dir;
    const std::string path = dir.file("big.sgy");
    const SegyLayout layout{1000, 1, 2000, 0};
    const int64_t traceSize = layout.traceSize();                  // 4240
    const int64_t traces = (int64_t(4) << 30) / traceSize + 1000;  // past 4 GiB
    WriteSegy(path, layout);
    ASSERT_EQ(::truncate(path.c_str(), 3600 + traces * traceSize), 0);

    ScriptedInteraction ui;
    ASSERT_TRUE(CheckSegyFile(path, ui));
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->traceCount, traces);

    std::vector<uint8_t> trace(traceSize);
    for (int64_t i = 0; i < traceSize; ++i) trace[i] = uint8_t(i * 13 + 5);
    file->WriteTrace(file->traceCount, trace.data());
    std::vector<uint8_t> back(traceSize, 0);
    file->ReadTrace(file->traceCount, back.data());
    EXPECT_EQ(back, trace);
    file.reset();

    // Check the bytes landed at the right place with an independent read.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> raw(traceSize);
    ASSERT_EQ(::pread(fd, raw.data(), traceSize, 3600 + (traces - 1) * traceSize), traceSize);
    ::close(fd);
    EXPECT_EQ(raw, trace);
}
