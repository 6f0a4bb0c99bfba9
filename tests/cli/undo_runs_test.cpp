// Undo after runs that did not end normally, as trevmar-cli is run by users and schedulers: runs
// killed (kill -9) or stopped at chosen moments, runs of other processes on the same file, runs
// in another pid namespace, journals on a small file system and files that cannot be locked.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/program_runs.h"
#include "tests/support/segy_fixture.h"

namespace {

namespace fs = std::filesystem;

class UndoAfterKillsTest : public ::testing::Test {
protected:
    TempDir dir;

    std::string undoRoot() const { return dir.file("undo"); }
    std::vector<std::string> environment(std::vector<std::string> more = {}) const {
        more.push_back("TREVMAR_UNDO_DIR=" + undoRoot());
        return more;
    }
    ProgramRun cli(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& more = {}) {
        return RunProgram(TREVMAR_CLI, arguments, dir.file("cli.out"), dir.file("cli.err"), "",
                          environment(more));
    }
    pid_t start(const std::vector<std::string>& arguments,
                const std::vector<std::string>& more = {}) {
        return StartProgram(TREVMAR_CLI, arguments, dir.file("run.out"), dir.file("run.err"), 0,
                            "", environment(more));
    }
    // A file whose band-pass takes long enough to be killed half way (16-bit samples).
    std::string bigFile(const std::string& name) {
        ::mkdir(dir.file("work").c_str(), 0755);
        return WriteSegy(dir.file("work/" + name), {6000, 3, 2000, 3000});
    }

    // The journals under the test's folder.
    std::vector<fs::path> journals() const {
        std::vector<fs::path> found;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(undoRoot(), ignored))
            if (fs::exists(entry.path() / "index")) found.push_back(entry.path());
        return found;
    }
    // Waits (30 s at most) until `ready` holds; whether it did.
    static bool waitFor(const std::function<bool()>& ready) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // Some original bytes are kept: the run has begun to write into its file.
    bool writing() const {
        for (const fs::path& journal : journals()) {
            std::error_code none;
            if (fs::file_size(journal / "data", none) > 0 && !none) return true;
        }
        return false;
    }
    // A run killed during a write may have changed its file's time of change up to two
    // seconds after the write began: a change by another program is told from it after that.
    void waitPastAWriteUnderWay() const {
        for (const fs::path& journal : journals()) {
            std::ifstream in(journal / "written", std::ios::binary);
            uint8_t mark[16] = {};
            in.read(reinterpret_cast<char*>(mark), sizeof mark);
            uint64_t began = 0, ended = 0;
            for (int i = 7; i >= 0; --i) {
                began = began << 8 | mark[i];
                ended = ended << 8 | mark[8 + i];
            }
            if (began > ended) std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        }
        // Another program's change comes at a later tick of the file system's clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Starts a band-pass of `path` and kills it (kill -9) once it writes; false when the run
    // ended first.
    bool filterKilledHalfWay(const std::string& path) {
        const pid_t pid = start({"filter", path});
        const bool seen = waitFor([&] { return writing(); });
        ::kill(pid, SIGKILL);
        return WaitProgram(pid) == 128 + SIGKILL && seen;
    }
    // The history line of the newest run on `path`.
    std::string historyLine(const std::string& path) {
        const ProgramRun history = cli({"history", path});
        std::istringstream lines(history.out);
        std::string first;
        std::getline(lines, first);
        return first;
    }
};

// The bytes a history line says the run keeps.
long long BytesOf(const std::string& line) {
    const std::size_t bytes = line.find(" bytes");
    if (bytes == std::string::npos) return -1;
    std::size_t begin = line.find_last_of(' ', bytes - 1);
    return std::stoll(line.substr(begin + 1, bytes - begin - 1));
}

// A killed run's undo once went ahead without asking although another program had changed the
// file since, and left a mix of both: it is checked against what the run's last write left.
TEST_F(UndoAfterKillsTest, AKilledRunWhoseFileChangedSinceIsUndoneOnlyWhenToldYes) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> change;
    } cases[] = {
        {"a run without undo",
         [&](const std::string& path) {
             const ProgramRun run = cli({"null", "--no-undo", "--first-trace", "1",
                                         "--last-trace", "3", path});
             ASSERT_EQ(run.status, 0) << run.err;
         }},
        {"a copy over the path",
         [&](const std::string& path) {
             std::vector<uint8_t> other = ReadBytes(path);
             other[5000] ^= 0xFF;
             WriteBytes(dir.file("other.sgy"), other);
             const pid_t cp = StartProgram("/bin/cp", {dir.file("other.sgy"), path},
                                           dir.file("cp.out"), dir.file("cp.err"));
             ASSERT_EQ(WaitProgram(cp), 0);
         }},
        {"bytes written in place",
         [&](const std::string& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(3600 + 240);
             file.write("\x7f\x7f", 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(undoRoot());
        const std::string path = bigFile("line.sgy");
        if (!filterKilledHalfWay(path)) GTEST_SKIP() << "the run ended before it was killed";
        waitPastAWriteUnderWay();
        c.change(path);
        const auto changed = ReadBytes(path);
        const ProgramRun refused = cli({"undo", path});
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("was changed after the run"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("give --yes"), std::string::npos) << refused.err;
        EXPECT_EQ(ReadBytes(path), changed) << "nothing was put back unasked";
        const ProgramRun yes = cli({"undo", "--yes", path});
        EXPECT_EQ(yes.status, 0) << yes.err;
        EXPECT_NE(historyLine(path).find(" undone "), std::string::npos);
    }
}

// Runs begun in the same second were ordered by their folders' names (seconds, process number):
// a run in a container (process 1) was taken for the older one, so undo took back the run before
// it first and then refused the newer as "changed after the run".
TEST_F(UndoAfterKillsTest, RunsOfTheSameSecondAreUndoneNewestFirstWhateverTheirProcessNumbers) {
    const std::string path = bigFile("line.sgy");
    const auto original = ReadBytes(path);
    // The check of a namespace of its own, where the run is process 1.
    const ProgramRun probe =
        RunProgram("/usr/bin/unshare", {"--pid", "--fork", "--mount-proc", "/bin/sh", "-c",
                                        "test $$ = 1"},
                   dir.file("u.out"), dir.file("u.err"));
    if (probe.status != 0) GTEST_SKIP() << "no pid namespace here: " << probe.err;
    // Both runs within one second: begun just after a second has turned.
    waitFor([] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000 < 50;
    });
    const ProgramRun first = cli({"null", "--first-trace", "1", "--last-trace", "1", path});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto afterFirst = ReadBytes(path);
    const ProgramRun second = RunProgram(
        "/usr/bin/unshare",
        {"--pid", "--fork", "--mount-proc", TREVMAR_CLI, "null", "--first-trace", "2",
         "--last-trace", "2", path},
        dir.file("cli.out"), dir.file("cli.err"), "", environment());
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_NE(ReadBytes(path), afterFirst);

    const ProgramRun undoSecond = cli({"undo", path});
    EXPECT_EQ(undoSecond.status, 0) << undoSecond.err;
    EXPECT_EQ(ReadBytes(path), afterFirst) << "the newer run is taken back first";
    const ProgramRun undoFirst = cli({"undo", path});
    EXPECT_EQ(undoFirst.status, 0) << undoFirst.err;
    EXPECT_EQ(ReadBytes(path), original);
}

// A replacing run killed (kill -9) before its rename once left its SGY... temporary file for
// good: the journal names it, and undo, the next run on the file or "history --clean" remove it.
TEST_F(UndoAfterKillsTest, TheTemporaryFileOfAKilledReplacementIsRemoved) {
    const auto temporaries = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.file("work")))
            if (entry.path().filename().string().rfind("SGY", 0) == 0) found.push_back(entry);
        return found;
    };
    const struct {
        const char* name;
        std::vector<std::string> run;
        std::function<void(const std::string& path)> removal;
        bool fileAsBefore;
    } cases[] = {
        {"undo", {"scale"},
         [&](const std::string& path) {
             const ProgramRun undone = cli({"undo", path});
             EXPECT_EQ(undone.status, 0) << undone.err;
         },
         true},
        {"the next run", {"resample", "--sample-interval", "4000"},
         [&](const std::string& path) {
             const ProgramRun next =
                 cli({"null", "--first-trace", "1", "--last-trace", "1", path});
             EXPECT_EQ(next.status, 0) << next.err;
         },
         false},
        {"history --clean", {"scale"},
         [&](const std::string& path) {
             const ProgramRun clean = cli({"history", "--clean"});
             EXPECT_EQ(clean.status, 0) << clean.err;
             EXPECT_NE(clean.err.find("removed"), std::string::npos) << clean.err;
             EXPECT_NE(historyLine(path).find("not finished"), std::string::npos);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(undoRoot());
        const std::string path = bigFile("line.sgy");
        const auto before = ReadBytes(path);
        std::vector<std::string> arguments = c.run;
        arguments.push_back(path);
        const pid_t pid = start(arguments);
        // Killed once its new version is being written.
        const bool seen = waitFor([&] {
            for (const fs::path& t : temporaries())
                if (fs::file_size(t) > 0) return true;
            return false;
        });
        ::kill(pid, SIGKILL);
        if (WaitProgram(pid) != 128 + SIGKILL || !seen)
            GTEST_SKIP() << "the run ended before it was killed";
        ASSERT_EQ(temporaries().size(), 1u);
        const std::string line = historyLine(path);
        EXPECT_NE(line.find("not finished"), std::string::npos) << line;
        EXPECT_NE(line.find(temporaries()[0].string()), std::string::npos) << line;
        c.removal(path);
        EXPECT_TRUE(temporaries().empty());
        if (c.fileAsBefore) {
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

// The history once showed "0 bytes" for a killed run however much its journal held, and a run
// stopped by Ctrl+C as "done".
TEST_F(UndoAfterKillsTest, TheHistoryShowsWhatAKilledRunKeepsAndAStoppedRunAsStopped) {
    const std::string path = bigFile("line.sgy");
    if (!filterKilledHalfWay(path)) GTEST_SKIP() << "the run ended before it was killed";
    ASSERT_EQ(journals().size(), 1u);
    const long long held = (long long)fs::file_size(journals()[0] / "data");
    const std::string killed = historyLine(path);
    EXPECT_NE(killed.find("not finished"), std::string::npos) << killed;
    EXPECT_GE(BytesOf(killed), held) << killed;
    EXPECT_GT(BytesOf(killed), 0) << killed;
    ASSERT_EQ(cli({"undo", path}).status, 0);

    fs::remove_all(undoRoot());
    const pid_t pid = start({"filter", path});
    const bool seen = waitFor([&] { return writing(); });
    ::kill(pid, SIGINT);
    if (WaitProgram(pid) != 128 + SIGINT || !seen)
        GTEST_SKIP() << "the run ended before it was stopped";
    const std::string stopped = historyLine(path);
    EXPECT_NE(stopped.find(" stopped "), std::string::npos) << stopped;
    EXPECT_GT(BytesOf(stopped), 0) << stopped;
}

// A mounted file system of a few hundred kilobytes, gone with the object.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
        ::mkdir(folder.c_str(), 0755);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// A replacing run asked for room for the whole file although the file it replaces is kept under
// a second name beside it, which costs nothing: refused with journals on a small file system,
// even with --undo-limit 1G, or with a small limit anywhere.
TEST_F(UndoAfterKillsTest, AReplacedFileKeptUnderASecondNameNeedsNoRoom) {
    SmallFileSystem small(dir.file("small"));
    struct Case {
        const char* name;
        std::string root;
        std::string limit;
    };
    std::vector<Case> cases = {{"a small limit", undoRoot(), "1K"}};
    if (small.mounted())
        cases.push_back({"journals on a small file system", dir.file("small/undo"), "1G"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteSegy(dir.file("scaled.sgy"), {2000, 3, 2000, 300});
        const auto before = ReadBytes(path);
        const std::vector<std::string> root{"TREVMAR_UNDO_DIR=" + c.root};
        const ProgramRun scaled = RunProgram(TREVMAR_CLI, {"scale", "--undo-limit", c.limit, path},
                                             dir.file("o"), dir.file("e"), "", root);
        EXPECT_EQ(scaled.status, 0) << scaled.err;
        EXPECT_NE(ReadBytes(path), before);
        const ProgramRun undone = RunProgram(TREVMAR_CLI, {"undo", path}, dir.file("o"),
                                             dir.file("e"), "", root);
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_FALSE(fs::exists(dir.file(".trevmar-undo")));
    }
    if (!small.mounted()) GTEST_SKIP() << "no small file system could be mounted here";
}

// Where the file system cannot lock a file (NFS mounted without its lock service), the tools
// that change files refused it but undo went ahead unlocked: undo refuses it the same way, and
// --without-lock lets both go on.
TEST_F(UndoAfterKillsTest, UndoIsRefusedWithoutALockAsTheChangingToolsAre) {
    const std::string path = WriteSegy(dir.file("line.sgy"), {200, 3, 2000, 40});
    const auto before = ReadBytes(path);
    ASSERT_EQ(cli({"filter", path}).status, 0);
    const auto filtered = ReadBytes(path);
    // flock fails with ENOLCK in the program, as on such a file system.
    const std::vector<std::string> noLocks{"LD_PRELOAD=" TREVMAR_NO_LOCKS,
                                           "ASAN_OPTIONS=verify_asan_link_order=0"};
    const std::string refusal = "Cannot lock file \"" + path + "\" for the run that changes it. ";
    const ProgramRun tool = cli({"null", "--first-trace", "1", "--last-trace", "1", path}, noLocks);
    EXPECT_EQ(tool.status, 1);
    EXPECT_NE(tool.err.find(refusal), std::string::npos) << tool.err;
    EXPECT_NE(tool.err.find("--without-lock"), std::string::npos) << tool.err;
    const ProgramRun undo = cli({"undo", path}, noLocks);
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(refusal), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("--without-lock"), std::string::npos) << undo.err;
    EXPECT_EQ(ReadBytes(path), filtered);
    const ProgramRun allowed = cli({"undo", "--without-lock", path}, noLocks);
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_EQ(ReadBytes(path), before);
    const ProgramRun changed =
        cli({"null", "--without-lock", "--first-trace", "1", "--last-trace", "1", path}, noLocks);
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(ReadBytes(path), before);
}

}  // namespace

namespace {

// --no-undo and --undo-limit were listed for subcommands that only read; they go with the ones
// that change files, and --without-lock with those and undo.
TEST(UndoOptionsHelp, TheUndoAndLockOptionsAreListedWhereTheyApply) {
    TempDir dir;
    const struct {
        const char* command;
        bool undo, lock;
    } cases[] = {
        {"cut", false, false},     {"histogram", false, false}, {"history", false, false},
        {"filter", true, true},    {"scale", true, true},       {"validate", true, true},
        {"undo", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ProgramRun help =
            RunProgram(TREVMAR_CLI, {c.command, "--help"}, dir.file("o"), dir.file("e"));
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.find("--no-undo") != std::string::npos, c.undo) << help.out;
        EXPECT_EQ(help.out.find("--undo-limit") != std::string::npos, c.undo) << help.out;
        EXPECT_EQ(help.out.find("--without-lock") != std::string::npos, c.lock) << help.out;
    }
}

}  // namespace
