// Blocks of traces worked on by several threads and handed back in trace order.
#include "core/trace_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "core/segy_file.h"
#include "core/undo_journal.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// 280-byte traces.
const SegyLayout kLayout{10, 1, 2000, 200};

class TracePipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = SegyFile::Open(WriteSegy(dir.file("in.sgy"), kLayout), ui);
        ASSERT_TRUE(file);
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<SegyFile> file;
};

struct PipelineCase {
    int threads;
    std::size_t blockBytes;
    std::vector<TraceSpan> spans;
};

// Every trace of the spans reaches the calling thread once, in order, with its own bytes as
// changed by the work, whatever the threads and the block size.
TEST_F(TracePipelineTest, HandsBackEveryTraceInOrder) {
    const std::vector<PipelineCase> cases = {
        {1, 4 << 20, {{1, 200}}},
        {2, 280, {{1, 200}}},       // a trace a block
        {2, 280 * 7, {{1, 200}}},  // the last block short
        {4, 280 * 3, {{5, 10}, {40, 1}, {41, 17}, {199, 2}}},
        {8, 280 * 2, {{3, 3}}},    // fewer blocks than threads
        {2, 4 << 20, {}},
    };
    const std::size_t size = std::size_t(file->traceSize);
    for (const PipelineCase& c : cases) {
        std::vector<int64_t> expected;
        for (const TraceSpan& span : c.spans)
            for (int64_t t = span.first; t < span.first + span.count; ++t) expected.push_back(t);
        std::vector<int64_t> seen;
        bool bytesRight = true;
        const bool completed = RunTracePipeline(
            *file, c.spans,
            [&](TraceBlock& block) {
                for (int k = 0; k < block.count; ++k) {
                    block.trace(k, size)[239] ^= 0xFF;  // a change the work makes
                    block.values.push_back(double(block.first + k));
                }
            },
            [&](TraceBlock& block) {
                for (int k = 0; k < block.count; ++k) {
                    const int t = int(block.first + k);
                    seen.push_back(t);
                    bytesRight &= block.values[std::size_t(k)] == double(t);
                    for (std::size_t i = 0; i < size; ++i) {
                        const uint8_t want = uint8_t(SegyLayout::PatternByte(t, int(i)) ^
                                                     (i == 239 ? 0xFF : 0));
                        bytesRight &= block.trace(k, size)[i] == want;
                    }
                }
                return true;
            },
            {c.threads, c.blockBytes});
        EXPECT_TRUE(completed) << c.threads << " threads";
        EXPECT_EQ(seen, expected) << c.threads << " threads, blocks of " << c.blockBytes;
        EXPECT_TRUE(bytesRight) << c.threads << " threads, blocks of " << c.blockBytes;
    }
}

// A run ended by the calling thread, or by a failure of the work, has handed back exactly the
// blocks before that point; the failure comes out on the calling thread.
TEST_F(TracePipelineTest, EndsAtTheBlockWhereItStopsOrFails) {
    for (const int threads : {1, 2, 3}) {
        int handed = 0;
        const bool completed = RunTracePipeline(
            *file, {{1, 200}}, [](TraceBlock&) {},
            [&](TraceBlock& block) {
                EXPECT_EQ(block.first, 1 + 10 * handed);
                return ++handed < 4;
            },
            {threads, 280 * 10});
        EXPECT_FALSE(completed);
        EXPECT_EQ(handed, 4) << threads << " threads";

        int64_t lastHanded = 0;
        EXPECT_THROW(RunTracePipeline(
                         *file, {{1, 200}},
                         [](TraceBlock& block) {
                             if (block.first == 71) throw std::runtime_error("work failed");
                         },
                         [&](TraceBlock& block) {
                             lastHanded = block.first + block.count - 1;
                             return true;
                         },
                         {threads, 280 * 10}),
                     std::runtime_error);
        EXPECT_EQ(lastHanded, 70) << threads << " threads";

        // A failure on the calling thread ends the workers too.
        EXPECT_THROW(RunTracePipeline(
                         *file, {{1, 200}}, [](TraceBlock&) {},
                         [](TraceBlock& block) -> bool {
                             if (block.first > 20) throw std::runtime_error("write failed");
                             return true;
                         },
                         {threads, 280 * 10}),
                     std::runtime_error);
    }
}

// A read past the file's end is a failure of the run, not of the process.
TEST_F(TracePipelineTest, ReadingPastTheEndFails) {
    int handed = 0;
    EXPECT_ANY_THROW(RunTracePipeline(
        *file, {{150, 100}}, [](TraceBlock&) {},
        [&](TraceBlock&) {
            ++handed;
            return true;
        },
        {2, 280 * 10}));
    EXPECT_EQ(handed, 5);  // traces 150..199
}

// Blocks of 1 MiB by default, 4 MiB where every block written flushes an undo journal.
TEST(TracePipelineBlocks, LargerWhereTheFileKeepsUndo) {
    TempDir dir;
    ScriptedInteraction ui;
    const SegyLayout layout{10, 1, 2000, 20000};  // 280-byte traces, 5.3 MB
    auto file = SegyFile::Open(WriteSegy(dir.file("in.sgy"), layout), ui);
    ASSERT_TRUE(file);
    const auto largestBlock = [&] {
        int largest = 0;
        RunTracePipeline(*file, {{1, 20000}}, [](TraceBlock&) {}, [&](TraceBlock& block) {
            largest = std::max(largest, block.count);
            return true;
        });
        return largest;
    };
    EXPECT_FALSE(file->KeepsUndo());
    EXPECT_EQ(largestBlock(), (1 << 20) / 280);
    auto journal = UndoJournal::Begin(dir.file("in.sgy"), "test", "settings", dir.file("undo"));
    file->SetUndoJournal(journal.get());
    EXPECT_TRUE(file->KeepsUndo());
    EXPECT_EQ(largestBlock(), (4 << 20) / 280);
    file->SetUndoJournal(nullptr);
    journal->Finish();
}

TEST(TraceThreadsTest, TakesTheEnvironmentOrTheCores) {
    const char* before = std::getenv("TREVMAR_THREADS");
    const std::string saved = before ? before : "";
    unsetenv("TREVMAR_THREADS");
    const int cores = TraceThreads();
    EXPECT_GE(cores, 1);
    const std::vector<std::pair<const char*, int>> cases = {
        {"1", 1}, {"3", 3}, {"1000", 256}, {"0", cores}, {"-2", cores}, {"two", cores},
        {"2x", cores}, {"", cores},
    };
    for (const auto& [text, threads] : cases) {
        setenv("TREVMAR_THREADS", text, 1);
        EXPECT_EQ(TraceThreads(), threads) << '"' << text << '"';
    }
    if (before)
        setenv("TREVMAR_THREADS", saved.c_str(), 1);
    else
        unsetenv("TREVMAR_THREADS");
}

TEST(SpansOfTracesTest, JoinsConsecutiveNumbers) {
    const std::vector<TraceSpan> spans = SpansOfTraces({1, 2, 3, 7, 9, 10});
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].first, 1);
    EXPECT_EQ(spans[0].count, 3);
    EXPECT_EQ(spans[1].first, 7);
    EXPECT_EQ(spans[1].count, 1);
    EXPECT_EQ(spans[2].first, 9);
    EXPECT_EQ(spans[2].count, 2);
    EXPECT_TRUE(SpansOfTraces({}).empty());
}

}  // namespace
