// trevmar-cli over many files as a scheduler runs it, as its own process in an environment of
// PATH alone: one run at a time on a file (the lock), file lists, the summary of each file's
// outcome, and the copies --output-folder and --suffix change instead of the inputs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_handle.h"
#include "core/number_formats.h"
#include "tests/support/program_runs.h"
#include "tests/support/segy_fixture.h"

namespace {

// One record of a summary, as a script reads it.
struct Record {
    std::string path, output, status, message;
    long traces = -1;
    double seconds = -1;
};

// The value of "key" in one line of a summary: a JSON string (escapes undone) or a number as
// its text; empty when the line has no such key.
std::string Field(const std::string& line, const std::string& key) {
    std::size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return std::string();
    at += key.size() + 4;
    std::string value;
    if (line[at] != '"') {
        while (at < line.size() && (std::isdigit((unsigned char)line[at]) || line[at] == '.'))
            value += line[at++];
        return value;
    }
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\') ++at;
        value += line[at];
    }
    return value;
}

// The records of a summary: a JSON array, one object a line (the program's own layout).
std::vector<Record> ReadSummary(const std::string& json) {
    std::vector<Record> records;
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("{", 0) != 0) continue;
        Record r{Field(line, "path"),
                 Field(line, "output"),
                 Field(line, "status"),
                 Field(line, "message")};
        r.traces = std::stol(Field(line, "traces"));
        r.seconds = std::stod(Field(line, "seconds"));
        records.push_back(r);
    }
    return records;
}

// Whether python's own reader takes the summary as JSON.
bool IsJson(const std::string& path) {
    const pid_t pid = StartProgram("/usr/bin/python3",
                                   {"-c", "import json,sys; json.load(open(sys.argv[1]))", path},
                                   "/dev/null",
                                   "/dev/null");
    return WaitProgram(pid) == 0;
}

// Runs of the subcommands that change their files in place or replace them, each on one file.
std::vector<std::vector<std::string>> ChangingRuns() {
    return {
        {"filter"},
        {"null", "--first-trace", "2", "--last-trace", "3", "--first-sample", "4"},
        {"headers", "--set", "9:int32:100:-3", "--last-trace", "5"},
        {"headers", "--reverse"},
        {"interpolate",
         "--byte-location",
         "181",
         "--first-trace",
         "1",
         "--last-trace",
         "9",
         "--first-value",
         "1",
         "--last-value",
         "9"},
        {"clip", "--median-percentage", "50"},
        {"agc"},
        {"scale"},
        {"resample", "--sample-interval", "4000"},
        {"recalculate", "--expression", "H1+1", "--h1-byte", "9", "--h3-byte", "21"},
        {"duplicates", "--byte-loc", "21"},
    };
}

class FileRunsTest : public ::testing::Test {
protected:
    TempDir dir;

    ProgramRun cli(const std::vector<std::string>& arguments,
                   const std::string& in = std::string()) {
        return RunProgram(TREVMAR_CLI, arguments, dir.file("cli.out"), dir.file("cli.err"), in);
    }
    // 16-bit samples: the filter refuses patterned IBM words beyond the largest float.
    std::string segy(const std::string& name, SegyLayout layout = {20, 3, 2000, 12}) {
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos) ::mkdir(dir.file(name.substr(0, slash)).c_str(), 0755);
        return WriteSegy(dir.file(name), layout);
    }
};

// Two in-place runs on one file once interleaved their writes and both said they were done: the
// second is refused at once, naming the file, whichever tool it is, while read-only tools go on;
// the lock goes with the first run when it is killed.
TEST_F(FileRunsTest, ASecondRunOnAFileInUseIsRefusedUntilTheFirstIsKilled) {
    const std::string path = segy("big.sgy", {4000, 3, 2000, 4000});
    const pid_t first = StartAndHoldLock(
        TREVMAR_CLI, {"filter", path}, path, dir.file("first.out"), dir.file("first.err"));
    ASSERT_GT(first, 0) << "the first run was not seen holding the file: "
                        << Slurp(dir.file("first.err"));
    const auto held = ReadBytes(path);
    std::vector<std::vector<std::string>> changing = ChangingRuns();
    changing.push_back({"validate", "--fix-format", "3"});
    changing.push_back({"validate", "--fix-length"});
    for (std::vector<std::string> arguments : changing) {
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        arguments.insert(arguments.end(), {"--summary", dir.file("s.json"), path});
        const ProgramRun run = cli(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(FileInUseText(path)), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(path), held);
        const auto records = ReadSummary(Slurp(dir.file("s.json")));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].status, "refused");
        EXPECT_EQ(records[0].traces, 0);
    }
    for (const std::vector<std::string>& reading :
         {std::vector<std::string>{"histogram", path},
          {"headers", path},
          {"graph", path},
          {"clip", "--check", path},
          {"cut", "--last-trace", "2", path, dir.file("cut.sgy")}}) {
        SCOPED_TRACE(reading[0]);
        const ProgramRun run = cli(reading);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("in use"), std::string::npos) << run.err;
    }
    ::kill(first, SIGKILL);
    EXPECT_EQ(WaitProgram(first), 128 + SIGKILL);
    const ProgramRun after = cli({"null", "--first-trace", "2", "--last-trace", "3", path});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_NE(ReadBytes(path), held);
}

TEST_F(FileRunsTest, FileListsAndTheSummaryReadBack) {
    const std::string a = segy("a.sgy"), b = segy("b.sgy", {20, 3, 2000, 7});
    const std::string missing = dir.file("missing.sgy");
    const std::string empty = segy("empty.sgy", {0, 3, 2000, 4});  // no samples to filter
    {
        std::ofstream list(dir.file("list.txt"), std::ios::binary);
        list << a << "\n" << missing << "\n\n" << empty << "\r\n" << b << "\n";
    }
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;  // standard input
        bool summaryOnStdout;
    } cases[] = {
        {"list file",
         {"filter", "--files-from", dir.file("list.txt"), "--summary", dir.file("s.json")},
         "",
         false},
        {"standard input",
         {"filter", "--files-from", "-", "--summary", "-"},
         dir.file("list.txt"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        segy("a.sgy");
        segy("b.sgy", {20, 3, 2000, 7});
        const auto aBefore = ReadBytes(a), bBefore = ReadBytes(b);
        const ProgramRun run = cli(c.arguments, c.input);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(ReadBytes(a), aBefore) << "a was filtered";
        EXPECT_NE(ReadBytes(b), bBefore) << "b was filtered";
        const std::string json = c.summaryOnStdout ? run.out : Slurp(dir.file("s.json"));
        if (!c.summaryOnStdout) {
            EXPECT_TRUE(IsJson(dir.file("s.json"))) << json;
        }
        const auto records = ReadSummary(json);
        ASSERT_EQ(records.size(), 4u) << json;
        // The file that could not be opened is told first, before the runs.
        EXPECT_EQ(records[0].path, missing);
        EXPECT_EQ(records[0].status, "failed");
        EXPECT_NE(records[0].message.find("No such file or directory"), std::string::npos);
        EXPECT_EQ(records[1].path, a);
        EXPECT_EQ(records[1].status, "done");
        EXPECT_EQ(records[1].traces, 12);
        EXPECT_EQ(records[1].message, "Filtering done: 1 files processed");
        EXPECT_EQ(records[2].path, empty);
        EXPECT_EQ(records[2].status, "failed");
        EXPECT_FALSE(records[2].message.empty());
        EXPECT_EQ(records[3].path, b);
        EXPECT_EQ(records[3].status, "done");
        EXPECT_EQ(records[3].traces, 7);
        for (const Record& r : records) EXPECT_GE(r.seconds, 0) << r.path;
        // Every success line names its file.
        EXPECT_NE(run.err.find("trevmar-cli: " + a + ": Filtering done"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("trevmar-cli: " + b + ": Filtering done"), std::string::npos);
    }
    // An empty slice of a list leaves nothing to do, and says so; a command that needs its own
    // operands still needs them.
    WriteBytes(dir.file("empty.txt"), {});
    const ProgramRun none =
        cli({"filter", "--files-from", dir.file("empty.txt"), "--summary", dir.file("s.json")});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find("nothing to do"), std::string::npos) << none.err;
    EXPECT_EQ(ReadSummary(Slurp(dir.file("s.json"))).size(), 0u);
    EXPECT_TRUE(IsJson(dir.file("s.json")));
    EXPECT_EQ(cli({"cut", "--files-from", dir.file("empty.txt")}).status, 2);
    const ProgramRun unreadable = cli({"filter", "--files-from", dir.file("no-list.txt")});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("--files-from: cannot read"), std::string::npos);
}

TEST_F(FileRunsTest, QuietAndVerbose) {
    const std::string a = segy("a.sgy");
    const ProgramRun quiet = cli({"filter", "--quiet", a});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    const ProgramRun verbose = cli({"filter", "--verbose", a});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.err.find("trevmar-cli: " + a + ": started (12 traces)"), std::string::npos)
        << verbose.err;
    const std::string doneLine = "trevmar-cli: " + a + ": done in ";
    const std::size_t done = verbose.err.find(doneLine);
    ASSERT_NE(done, std::string::npos) << verbose.err;
    const std::string took = verbose.err.substr(done + doneLine.size());
    EXPECT_TRUE(std::isdigit((unsigned char)took[0]) && took.find(" s\n") != std::string::npos)
        << took;
    EXPECT_EQ(cli({"filter", "--quiet", "--verbose", a}).status, 2);
    // Errors still show under --quiet.
    const ProgramRun failed = cli({"filter", "--quiet", dir.file("none.sgy")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("No such file"), std::string::npos);
}

// A summary written when a stop signal ends the run: the file under way is "interrupted" with the
// traces done so far, the files after it were never started.
TEST_F(FileRunsTest, AnInterruptedRunSaysSoInItsSummary) {
    const int traces = 300000;
    const std::string path = segy("long.sgy", {0, 1, 2000, traces});
    const pid_t pid = StartProgram(TREVMAR_CLI,
                                   {"headers",
                                    "--set",
                                    "9:int32:1:1",
                                    "--last-trace",
                                    std::to_string(traces),
                                    "--summary",
                                    dir.file("s.json"),
                                    path},
                                   dir.file("o"),
                                   dir.file("e"));
    for (int i = 0; i < 4000 && !HoldsFileLock(pid, path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    const int status = WaitProgram(pid);
    const auto records = ReadSummary(Slurp(dir.file("s.json")));
    ASSERT_EQ(records.size(), 1u);
    if (records[0].status == "done") GTEST_SKIP() << "the run ended before the signal came";
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(records[0].status, "interrupted");
    EXPECT_LT(records[0].traces, traces);
}

// The tools that change files in place or replace them leave the input as it was with
// --output-folder: the copy there holds what the in-place run gives.
TEST_F(FileRunsTest, OutputFolderChangesACopyAndLeavesTheInput) {
    for (const auto& tool : ChangingRuns()) {
        SCOPED_TRACE(tool[0] + (tool.size() > 1 ? " " + tool[1] : ""));
        const std::string input = segy("in/line.sgy"), direct = segy("direct/line.sgy");
        const auto before = ReadBytes(input);
        std::vector<std::string> inPlace = tool, copied = tool;
        inPlace.push_back(direct);
        copied.insert(copied.end(),
                      {"--output-folder", dir.file("out"), "--summary", dir.file("s.json"), input});
        ::mkdir(dir.file("out").c_str(), 0755);
        ASSERT_EQ(cli(inPlace).status, 0);
        const ProgramRun run = cli(copied);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBytes(input), before);
        EXPECT_EQ(ReadBytes(dir.file("out/line.sgy")), ReadBytes(direct));
        const auto records = ReadSummary(Slurp(dir.file("s.json")));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].path, input);
        EXPECT_EQ(records[0].output, dir.file("out/line.sgy"));
        EXPECT_EQ(records[0].status, "done");
        // A second run gives the same: it starts again from the input.
        EXPECT_EQ(cli(copied).status, 0);
        EXPECT_EQ(ReadBytes(dir.file("out/line.sgy")), ReadBytes(direct));
    }
}

TEST_F(FileRunsTest, WhereCopiesGoAndWhenThereIsNone) {
    const std::string input = segy("in/line.sgy");
    const auto before = ReadBytes(input);
    ::mkdir(dir.file("out").c_str(), 0755);
    const struct {
        std::vector<std::string> options;
        std::string copy;  // empty: none is left
        int status;
    } cases[] = {
        {{"--output-folder", dir.file("out"), "--suffix", "_bp"}, dir.file("out/line_bp.sgy"), 0},
        {{"--suffix", "_bp"}, dir.file("in/line_bp.sgy"), 0},
        {{"--output-folder", dir.file("out/")}, dir.file("out/line.sgy"), 0},
        {{"--output-folder", dir.file("in")}, "", 1},  // the input itself
        {{"--output-folder", dir.file("nowhere")}, "", 1},
        {{"--suffix", "a/b"}, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        std::vector<std::string> arguments{"filter"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(input);
        const ProgramRun run = cli(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(ReadBytes(input), before);
        if (!c.copy.empty()) {
            EXPECT_TRUE(FileExists(c.copy));
            EXPECT_NE(ReadBytes(c.copy), before) << "the copy was filtered";
            ::unlink(c.copy.c_str());
        }
    }
    // Options that change nothing take no copies.
    EXPECT_EQ(cli({"clip", "--check", "--output-folder", dir.file("out"), input}).status, 2);
    EXPECT_EQ(cli({"headers", "--output-folder", dir.file("out"), input}).status, 2);

    // Two inputs of one name would share their copy: the second is refused.
    const std::string twin = segy("other/line.sgy");
    const ProgramRun both = cli({"filter",
                                 "--output-folder",
                                 dir.file("out"),
                                 "--summary",
                                 dir.file("s.json"),
                                 input,
                                 twin});
    EXPECT_EQ(both.status, 1);
    auto records = ReadSummary(Slurp(dir.file("s.json")));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, "done");
    EXPECT_EQ(records[1].status, "failed");
    EXPECT_NE(records[1].message.find("another file of this run"), std::string::npos);

    // A run that fails on its copy leaves no copy that would look like a result.
    const std::string empty = segy("in/empty.sgy", {0, 3, 2000, 4});
    const ProgramRun failed =
        cli({"filter", "--output-folder", dir.file("out"), "--summary", dir.file("s.json"), empty});
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(FileExists(dir.file("out/empty.sgy")));
    records = ReadSummary(Slurp(dir.file("s.json")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, "failed");
    EXPECT_EQ(records[0].output, "");
}

}  // namespace

namespace {

// trevmar-cli with a journal folder of the test's own.
class UndoRunsTest : public FileRunsTest {
protected:
    std::string undoRoot() const { return dir.file("undo"); }
    ProgramRun cliUndo(const std::vector<std::string>& arguments) {
        return RunProgram(TREVMAR_CLI, arguments, dir.file("cli.out"), dir.file("cli.err"), "",
                          {"TREVMAR_UNDO_DIR=" + undoRoot()});
    }
};

// Every tool that changes a file in place or replaces it keeps what it changes, and undo puts
// back the exact bytes (and, for a replaced file, the file itself).
TEST_F(UndoRunsTest, EveryChangeOfEveryToolIsUndoneToTheExactBytes) {
    std::vector<std::vector<std::string>> changing = ChangingRuns();
    changing.push_back({"validate", "--fix-format", "5"});
    int index = 0, changedRuns = 0;
    for (std::vector<std::string> arguments : changing) {
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        const std::string path = segy("u" + std::to_string(index++) + ".sgy");
        const auto original = ReadBytes(path);
        struct stat before {};
        ::stat(path.c_str(), &before);
        arguments.push_back(path);
        const ProgramRun run = cliUndo(arguments);
        // A format code of 4-byte samples makes the 2-byte file fail its validation.
        ASSERT_EQ(run.status, arguments[0] == "validate" ? 1 : 0) << run.err;
        const ProgramRun history = cliUndo({"history", path});
        if (ReadBytes(path) == original) {
            // A run that changed nothing leaves nothing to undo.
            EXPECT_EQ(history.out.find(path), std::string::npos) << history.out;
            continue;
        }
        ++changedRuns;
        EXPECT_NE(history.out.find("trevmar-cli " + arguments[0]), std::string::npos)
            << history.out;
        EXPECT_NE(history.out.find(" done "), std::string::npos) << history.out;
        const ProgramRun undone = cliUndo({"undo", path});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(ReadBytes(path), original);
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_NE(cliUndo({"history", path}).out.find(" undone "), std::string::npos);
    }
    EXPECT_GE(changedRuns, 9) << "most runs change the test file";
    // The replaced files' copies went with their undo.
    EXPECT_FALSE(FileExists(dir.file(".trevmar-undo")));
}

// A run killed half way (kill -9: no chance to clean up) is listed as not finished and rolled
// back to the exact bytes the file had.
TEST_F(UndoRunsTest, AKilledRunIsRolledBackToTheExactBytes) {
    const std::string path = segy("big.sgy", {6000, 3, 2000, 3000});
    const auto original = ReadBytes(path);
    const pid_t pid = StartProgram(TREVMAR_CLI, {"filter", path}, dir.file("o"), dir.file("e"), 0,
                                   "", {"TREVMAR_UNDO_DIR=" + undoRoot()});
    // Killed once the run has kept some bytes and so has begun to write.
    bool writing = false;
    for (int wait = 0; wait < 3000 && !writing; ++wait) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(undoRoot(), ignored)) {
            // A journal's folder is made before its data file: no size yet is no bytes yet.
            std::error_code none;
            const auto size = std::filesystem::file_size(entry.path() / "data", none);
            writing = writing || (!none && size > 0);
        }
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    const int status = WaitProgram(pid);
    if (status == 0) GTEST_SKIP() << "the run ended before it was killed";
    ASSERT_TRUE(writing);
    const ProgramRun history = cliUndo({"history", path});
    EXPECT_NE(history.out.find("not finished"), std::string::npos) << history.out;
    EXPECT_NE(history.err.find("did not finish"), std::string::npos) << history.err;
    const ProgramRun undone = cliUndo({"undo", path});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(ReadBytes(path), original);
}

// Without room for the undo copy the command line refuses the run and says how to go on;
// --no-undo changes the file without one.
TEST_F(UndoRunsTest, NoRoomRefusesTheRunUnlessUndoIsTurnedOff) {
    const std::string path = segy("line.sgy");
    const auto original = ReadBytes(path);
    const ProgramRun refused = cliUndo({"filter", "--undo-limit", "1K", path});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("Not enough room to keep an undo copy of 0.1 MB of " + path +
                               "; nothing was changed."),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadBytes(path), original);

    const ProgramRun unkept = cliUndo({"filter", "--no-undo", path});
    EXPECT_EQ(unkept.status, 0) << unkept.err;
    EXPECT_NE(ReadBytes(path), original);
    EXPECT_EQ(cliUndo({"history", path}).out, "");

    for (const char* bad : {"1X", "-5", "none", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(cliUndo({"filter", "--undo-limit", bad, path}).status, 2);
    }
}

}  // namespace
