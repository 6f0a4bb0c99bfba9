// The undo journal: every write into a file's existing bytes is kept first, an undo puts back
// the exact bytes, a run cut short by a killed process is rolled back, and a file changed after
// the run is not undone unasked.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "core/segy_file.h"
#include "core/undo_journal.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

const SegyLayout kLayout{50, 1, 2000, 40};

// Runs `change` on the file at `path` opened in place with a journal under `root`, finished.
UndoRun ChangeWithJournal(const std::string& path, const std::string& root,
                          const std::function<void(SegyFile&)>& change) {
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    EXPECT_TRUE(file);
    auto journal = UndoJournal::Begin(path, "test", "settings", root);
    file->SetUndoJournal(journal.get());
    change(*file);
    file->Flush();
    file.reset();
    journal->Finish();
    return journal->run();
}

TEST(UndoJournal, EveryKindOfWriteIsUndoneToTheExactBytes) {
    struct Case {
        const char* name;
        std::function<void(SegyFile&)> change;
    };
    std::vector<uint8_t> ones(std::size_t(kLayout.traceSize()) * 5, 0x11);
    const Case cases[] = {
        {"a trace header", [](SegyFile& f) {
             uint8_t header[240] = {1, 2, 3};
             f.WriteTraceHeader(7, header);
         }},
        {"a run of traces", [&](SegyFile& f) { f.WriteTraces(3, 5, ones.data()); }},
        {"the same trace twice",
         [&](SegyFile& f) {
             f.WriteTraces(10, 1, ones.data());
             std::vector<uint8_t> twos(std::size_t(f.traceSize), 0x22);
             f.WriteTrace(10, twos.data());
         }},
        {"overlapping runs and the binary header",
         [&](SegyFile& f) {
             f.WriteTraces(1, 5, ones.data());
             f.WriteTraces(3, 5, ones.data());
             f.binaryHeader[0] = 0x7F;
             f.WriteBinaryHeader();
         }},
        {"the last trace", [&](SegyFile& f) { f.WriteTraces(40, 1, ones.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
        const auto before = ReadBytes(path);
        const UndoRun run = ChangeWithJournal(path, dir.file("undo"), c.change);
        EXPECT_NE(ReadBytes(path), before);
        EXPECT_EQ(run.state, UndoState::Done);
        EXPECT_GT(run.bytesKept, 0);

        const std::vector<UndoRun> history = UndoHistory(dir.file("undo"));
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].path, path);
        EXPECT_EQ(history[0].tool, "test");
        EXPECT_EQ(history[0].bytesKept, run.bytesKept);
        EXPECT_EQ(UndoProblem(history[0]), "");
        UndoChange(history[0]);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(UndoHistory(dir.file("undo"))[0].state, UndoState::Undone);
    }
}

TEST(UndoJournal, AFileChangedAfterTheRunOrReplacedIsNamedAsSuch) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    const auto before = ReadBytes(path);
    uint8_t header[240] = {9};
    UndoRun run = ChangeWithJournal(path, dir.file("undo"),
                                    [&](SegyFile& f) { f.WriteTraceHeader(1, header); });
    // Another program appends a byte.
    auto changed = ReadBytes(path);
    changed.push_back(0);
    WriteBytes(path, changed);
    EXPECT_EQ(UndoProblem(run), "The file " + path + " was changed after the run.");
    // Replaced by another file of the same name.
    WriteBytes(dir.file("new.sgy"), before);
    ASSERT_EQ(std::rename(dir.file("new.sgy").c_str(), path.c_str()), 0);
    EXPECT_NE(UndoProblem(run).find("is another file now"), std::string::npos) << UndoProblem(run);
    std::remove(path.c_str());
    EXPECT_EQ(UndoProblem(run), "The file " + path + " no longer exists.");
}

TEST(UndoJournal, LaterRunsOnTheSameFileAreUndoneFirst) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    const std::string other = WriteSegy(dir.file("b.sgy"), kLayout);
    const auto before = ReadBytes(path);
    std::vector<uint8_t> trace(std::size_t(kLayout.traceSize()), 0x33);
    const UndoRun first = ChangeWithJournal(path, dir.file("undo"),
                                            [&](SegyFile& f) { f.WriteTraces(2, 1, trace.data()); });
    ChangeWithJournal(other, dir.file("undo"), [&](SegyFile& f) { f.WriteTraces(2, 1, trace.data()); });
    std::fill(trace.begin(), trace.end(), 0x44);
    ChangeWithJournal(path, dir.file("undo"), [&](SegyFile& f) { f.WriteTraces(1, 1, trace.data()); });

    const std::vector<UndoRun> history = UndoHistory(dir.file("undo"));
    ASSERT_EQ(history.size(), 3u);
    const std::vector<UndoRun> runs = RunsToUndo(history, first);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].folder, first.folder);  // newest first
    for (const UndoRun& run : runs) UndoChange(run);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_NE(ReadBytes(other), before) << "the other file keeps its change";
}

// A process killed while it changes a file leaves a journal that says "running"; undoing it
// gives back the exact bytes, wherever the kill came.
TEST(UndoJournal, ARunKilledPartWayIsRolledBackByteForByte) {
    const SegyLayout big{200, 1, 2000, 4000};
    int changedWhenKilled = 0;
    for (int delayMs : {1, 5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        TempDir dir;
        const std::string path = WriteSegy(dir.file("a.sgy"), big);
        const auto before = ReadBytes(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SilentInteraction quiet;
            auto file = SegyFile::Open(path, quiet);
            auto journal = UndoJournal::Begin(path, "test", "", dir.file("undo"));
            file->SetUndoJournal(journal.get());
            std::vector<uint8_t> trace(std::size_t(file->traceSize), 0x5A);
            for (int pass = 0; pass < 1000; ++pass)
                for (int t = 1; t <= file->traceCount; t += 7) file->WriteTraces(t, 1, trace.data());
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::vector<UndoRun> history = UndoHistory(dir.file("undo"));
        if (history.empty()) continue;  // killed before its journal was made: nothing changed
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].state, UndoState::Running);
        EXPECT_EQ(UndoProblem(history[0]), "");
        changedWhenKilled += ReadBytes(path) != before;
        UndoChange(history[0]);
        EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_GT(changedWhenKilled, 0) << "no kill came while the file was being changed";
}

TEST(UndoJournal, AJournalThatCannotBeMadeIsAnErrorBeforeAnyWrite) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    WriteBytes(dir.file("blocker"), {1});  // a file where the journal's folder would go
    EXPECT_THROW(UndoJournal::Begin(path, "test", "", dir.file("blocker") + "/undo"), IoError);
}

TEST(UndoJournal, TheFolderFollowsTheEnvironment) {
    // Each variable as it was, put back at the end.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"TREVMAR_UNDO_DIR", "XDG_STATE_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("TREVMAR_UNDO_DIR", "/somewhere/undo", 1);
    ::setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(UndoRoot(), "/somewhere/undo");
    ::unsetenv("TREVMAR_UNDO_DIR");
    EXPECT_EQ(UndoRoot(), "/state/trevmar/undo");
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", "/home/user", 1);
    EXPECT_EQ(UndoRoot(), "/home/user/.local/state/trevmar/undo");
    for (const auto& [name, value] : saved)
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

// With undo enabled, a file opened to be changed keeps a journal of its own from its first
// write, named after the label of the run, and finishes it when it is closed.
TEST(UndoJournal, AFileChangedInPlaceStartsItsOwnJournalWhenUndoIsOn) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    const auto before = ReadBytes(path);
    ::setenv("TREVMAR_UNDO_DIR", dir.file("undo").c_str(), 1);
    SetUndoEnabled(true);
    {
        UndoLabel label("Null", "traces 1 to 3");
        ScriptedInteraction ui;
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        std::vector<uint8_t> zeros(std::size_t(file->traceSize) * 3, 0);
        file->WriteTraces(1, 3, zeros.data());
    }
    SetUndoEnabled(false);
    ::unsetenv("TREVMAR_UNDO_DIR");
    const std::vector<UndoRun> history = UndoHistory(dir.file("undo"));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].tool, "Null");
    EXPECT_EQ(history[0].settings, "traces 1 to 3");
    EXPECT_EQ(history[0].state, UndoState::Done);
    EXPECT_EQ(history[0].bytesKept, 3 * kLayout.traceSize());
    UndoChange(history[0]);
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
