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

#include "core/file_change.h"
#include "core/io_error.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"
#include "core/undo_journal.h"
#include "core/undo_records.h"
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
    for (int delayMs : {1, 5, 20, 60, 250}) {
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

// An environment variable set for the length of a test, then put back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) old_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A run keeps in its journal what it changes and little more, however it writes: a header
// word in every trace keeps the headers (not the samples), whole traces written back with a
// word changed keep the words, a few traces keep a few megabytes at most. Each is undone to
// the exact bytes.
TEST(UndoJournal, ARunKeepsWhatItChangesAndLittleMore) {
    const SegyLayout layout{1000, 1, 2000, 2000};  // 2000 traces of 4240 bytes, 8.5 MB
    const int64_t traceBytes = layout.traceSize();
    struct Case {
        const char* name;
        FileChangeKind kind;
        std::function<void(SegyFile&)> change;
        int64_t mostKept;
    };
    const Case cases[] = {
        {"a header word in every trace", FileChangeKind::HeadersInPlace,
         [](SegyFile& f) {
             std::vector<uint8_t> header(240);
             for (int t = 1; t <= f.traceCount; ++t) {
                 f.ReadTraceHeader(t, header.data());
                 header[20] ^= 0xFF;
                 f.WriteTraceHeader(t, header.data());
             }
         },
         2000 * 240},
        {"whole traces written back in runs with a word changed", FileChangeKind::HeadersInPlace,
         [](SegyFile& f) {
             std::vector<uint8_t> trace(std::size_t(f.traceSize));
             InPlaceTraceWriter writer(f);
             for (int t = 1; t <= f.traceCount; ++t) {
                 f.ReadTrace(t, trace.data());
                 trace[8] ^= 0x5A;
                 writer.write(t, trace.data());
             }
             writer.flush();
         },
         2000 * 4},
        {"the samples of three traces", FileChangeKind::InPlace,
         [](SegyFile& f) {
             std::vector<uint8_t> zeros(std::size_t(f.traceSize) * 3, 0);
             f.WriteTraces(5, 3, zeros.data());
         },
         (int64_t(4) << 20) + traceBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ScopedVariable root("TREVMAR_UNDO_DIR", dir.file("undo"));
        const std::string path = WriteSegy(dir.file("a.sgy"), layout);
        const auto before = ReadBytes(path);
        {
            const UndoLabel label("Tool", c.name);
            ScriptedInteraction ui;
            auto file = SegyFile::Open(path, ui);
            ASSERT_TRUE(file);
            const auto scope = FileChangeScope::Begin(*file, c.kind, ui);
            ASSERT_TRUE(scope);
            c.change(*file);
        }
        ASSERT_NE(ReadBytes(path), before);
        const std::vector<UndoRun> history = UndoHistory(dir.file("undo"));
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].tool, "Tool");
        EXPECT_EQ(history[0].settings, c.name);
        EXPECT_EQ(history[0].state, UndoState::Done);
        EXPECT_GT(history[0].bytesKept, 0);
        EXPECT_LE(history[0].bytesKept, c.mostKept);
        UndoChange(history[0]);
        EXPECT_EQ(ReadBytes(path), before);
    }
}

// A run whose copy finds no room asks whether to go on without undo (the windows) or is
// refused before it writes (the command line); a run with undo turned off keeps nothing; a run
// that changes nothing leaves no journal behind.
TEST(UndoJournal, NoRoomForTheCopyIsAskedAboutOrRefusedBeforeTheWrite) {
    TempDir dir;
    const ScopedVariable root("TREVMAR_UNDO_DIR", dir.file("undo"));
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    const auto original = ReadBytes(path);
    const int64_t size = int64_t(original.size());
    struct Restore {
        ~Restore() {
            SetUndoLimit(0);
            SetAskWhenUndoDoesNotFit(true);
            SetUndoEnabled(true);
        }
    } restore;
    SetUndoLimit(size / 2);
    std::vector<uint8_t> zeros(std::size_t(kLayout.traceSize()) * std::size_t(kLayout.traceCount), 0);
    struct Case {
        const char* name;
        bool ask;
        Answer answer;
        bool written;
        std::string message;
    };
    const Case cases[] = {
        {"asked, no", true, Answer::No, false, UndoRoomQuestion(size, path)},
        {"asked, yes", true, Answer::Yes, true, UndoRoomQuestion(size, path)},
        {"command line", false, Answer::Ok, false, UndoRoomRefusal(size, path)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, original);
        SetAskWhenUndoDoesNotFit(c.ask);
        ScriptedInteraction ui;
        if (c.ask) ui.answer(c.answer);
        auto file = SegyFile::Open(path, ui);
        {
            const auto scope = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
            ASSERT_TRUE(scope);
            if (c.written) {
                file->WriteTraces(1, kLayout.traceCount, zeros.data());
            } else {
                try {
                    file->WriteTraces(1, kLayout.traceCount, zeros.data());
                    ADD_FAILURE() << "the write took place";
                } catch (const IoError& e) {
                    if (!c.ask) {
                        EXPECT_EQ(e.what(), c.message);
                    }
                }
            }
        }
        EXPECT_EQ(ReadBytes(path) != original, c.written);
        if (c.ask) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
        EXPECT_TRUE(UndoHistory(dir.file("undo")).empty()) << "no copy is left of a dropped run";
    }
    // Headers alone fit.
    SetAskWhenUndoDoesNotFit(false);
    WriteBytes(path, original);
    {
        ScriptedInteraction ui;
        auto file = SegyFile::Open(path, ui);
        const auto scope = FileChangeScope::Begin(*file, FileChangeKind::HeadersInPlace, ui);
        uint8_t header[240] = {7};
        file->WriteTraceHeader(3, header);
    }
    ASSERT_EQ(UndoHistory(dir.file("undo")).size(), 1u);
    UndoChange(UndoHistory(dir.file("undo"))[0]);
    EXPECT_EQ(ReadBytes(path), original);

    SetUndoLimit(0);
    for (const bool enabled : {false, true}) {
        SetUndoEnabled(enabled);
        ScriptedInteraction ui;
        auto file = SegyFile::Open(path, ui);
        const auto scope = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
        std::vector<uint8_t> header(240);
        file->ReadTraceHeader(1, header.data());
        if (!enabled) header[0] ^= 1;  // changed without a copy
        file->WriteTraceHeader(1, header.data());  // with one: the same bytes again
    }
    EXPECT_EQ(UndoHistory(dir.file("undo")).size(), 1u) << "only the undone run is listed";
}

// The oldest finished journals go first when a new run needs their room.
TEST(UndoJournal, TheOldestCopiesMakeRoomForANewOne) {
    TempDir dir;
    std::vector<std::string> folders;
    for (int i = 0; i < 3; ++i) {
        const std::string path = WriteSegy(dir.file("f" + std::to_string(i) + ".sgy"), kLayout);
        std::vector<uint8_t> trace(std::size_t(kLayout.traceSize()) * 10, uint8_t(i + 1));
        folders.push_back(ChangeWithJournal(path, dir.file("undo"), [&](SegyFile& f) {
                              f.WriteTraces(1, 10, trace.data());
                          }).folder);
    }
    const int64_t each = UndoHistory(dir.file("undo"))[0].bytesKept;
    ASSERT_GT(each, 0);
    EXPECT_TRUE(MakeUndoRoom(each, 3 * each, dir.file("undo")));
    std::vector<UndoRun> left = UndoHistory(dir.file("undo"));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].folder, folders[1]) << "the oldest went";
    EXPECT_FALSE(MakeUndoRoom(4 * each, 3 * each, dir.file("undo") + "/other"));
}

}  // namespace

namespace {

// A child process that writes into the file with a journal until it is killed (kill -9).
UndoRun KilledWhileWriting(const std::string& path, const std::string& root) {
    const pid_t child = ::fork();
    if (child == 0) {
        SilentInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        auto journal = UndoJournal::Begin(path, "test", "", root);
        file->SetUndoJournal(journal.get());
        std::vector<uint8_t> trace(std::size_t(file->traceSize), 0x5A);
        for (;;)
            for (int t = 1; t <= file->traceCount; t += 7) file->WriteTraces(t, 1, trace.data());
    }
    // Killed once it has written.
    for (int i = 0; i < 20000 && UndoHistory(root).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::vector<UndoRun> history = UndoHistory(root);
    if (history.empty()) return UndoRun();
    // A write under way when it died may have set the file's time up to two seconds later;
    // another program's change comes at a later tick of the file system's clock.
    undo_records::WriteMark mark;
    if (undo_records::ReadWriteMark(history[0].folder, mark) && mark.underWay())
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return history[0];
}

}  // namespace

// A run that never finished was once undone without a look at its file: a change made after it
// by another program was overwritten in part. Its last write's mark tells the two apart.
TEST(UndoJournal, AKilledRunWhoseFileChangedSinceIsNamedAsSuch) {
    const SegyLayout big{200, 1, 2000, 4000};
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;  // another program's; none: unchanged
    } cases[] = {
        {"nothing after it", nullptr},
        {"bytes written in place",
         [](const std::string& path) {
             auto bytes = ReadBytes(path);
             bytes[4000] ^= 1;
             WriteBytes(path, bytes);
         }},
        {"a byte appended",
         [](const std::string& path) {
             auto bytes = ReadBytes(path);
             bytes.push_back(0);
             WriteBytes(path, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = WriteSegy(dir.file("a.sgy"), big);
        const UndoRun run = KilledWhileWriting(path, dir.file("undo"));
        ASSERT_EQ(run.state, UndoState::Running);
        if (c.change) c.change(path);
        EXPECT_EQ(UndoProblem(run),
                  c.change ? "The file " + path + " was changed after the run." : "");
    }
}

// Runs are ordered by the sequence they began in, not by their folders' names, which once put a
// run of process 1 (a container) before a run of process 12345 of the same second.
TEST(UndoJournal, RunsAreOrderedByTheSequenceTheyBeganIn) {
    TempDir dir;
    const std::string path = WriteSegy(dir.file("a.sgy"), kLayout);
    std::vector<int64_t> numbers;
    for (int i = 0; i < 3; ++i) {
        // Left unfinished, the journals stay.
        numbers.push_back(UndoJournal::Begin(path, "test", "", dir.file("undo"))->run().sequence);
        // The counter lost (a journal folder copied elsewhere): the journals that remain
        // still come before the next run.
        if (i == 1) std::remove(dir.file("undo/sequence").c_str());
    }
    EXPECT_EQ(numbers[1], numbers[0] + 1);
    EXPECT_EQ(numbers[2], numbers[1] + 1);

    UndoRun older, newer;
    older.sequence = 41;
    older.folder = "/u/0000000000000041-000000001000-99999-0";
    newer.sequence = 42;
    newer.folder = "/u/0000000000000042-000000001000-1-0";
    EXPECT_TRUE(UndoRunIsLater(newer, older));
    EXPECT_FALSE(UndoRunIsLater(older, newer));
    // Journals of an older version (no sequence) come before every numbered one.
    UndoRun unnumbered;
    unnumbered.started = 2000;
    unnumbered.folder = "/u/000000002000-5-0";
    EXPECT_TRUE(UndoRunIsLater(older, unnumbered));
}
