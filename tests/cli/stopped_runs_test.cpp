// What trevmar-cli says of a run that does not end normally - stopped by a signal at a chosen
// moment, failing half way - checked against the file itself: a stopped run has changed exactly
// traces 1 to t, as its stop line and its summary say, on 1, 2 and 3 threads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// The value of "key" in a line of a summary (a JSON string, escapes left as they are, or a
// number); empty when the line has none.
std::string Field(const std::string& line, const std::string& key) {
    std::size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return std::string();
    at += key.size() + 4;
    std::string value;
    if (line[at] != '"') {
        while (at < line.size() && line[at] != ',' && line[at] != '}') value += line[at++];
        return value;
    }
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\') value += line[at++];
        value += line[at];
    }
    return value;
}

struct Record {
    std::string path, status, message;
    long traces = -1;
};

std::vector<Record> ReadSummary(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("{", 0) != 0) continue;
        Record r{Field(line, "path"), Field(line, "status"), Field(line, "message")};
        const std::string traces = Field(line, "traces");
        r.traces = traces.empty() ? -1 : std::stol(traces);
        records.push_back(r);
    }
    return records;
}

// Whether python's own reader takes the file as JSON.
bool IsJson(const std::string& path) {
    const pid_t pid = StartProgram("/usr/bin/python3",
                                   {"-c", "import json,sys; json.load(open(sys.argv[1]))", path},
                                   "/dev/null", "/dev/null");
    return WaitProgram(pid) == 0;
}

// How far a run's stop or failure line says it got: traces 1 to t of the file are as the run
// leaves them. -1 when no line says.
long SaidThrough(const std::string& err, long total) {
    const std::string& text = err;
    // The number that begins at `at`, followed by `after`; -1 when there is none.
    const auto numberThen = [&](std::size_t at, const std::string& after) -> long {
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == at || text.compare(end, after.size(), after) != 0) return -1;
        return std::stol(text.substr(at, end - at));
    };
    for (std::size_t at = text.find("traces 1 to "); at != std::string::npos;
         at = text.find("traces 1 to ", at + 1)) {
        const std::size_t number = at + 12;
        const long through = numberThen(number, " of ");
        if (through < 0) continue;
        const std::size_t of = text.find(" of ", number) + 4;
        if (numberThen(of, " are") >= 0) return through;
    }
    for (std::size_t at = text.find("all "); at != std::string::npos; at = text.find("all ", at + 1))
        if (numberThen(at + 4, " traces are") >= 0) return total;
    if (text.find("no trace was") != std::string::npos ||
        text.find("was not changed") != std::string::npos ||
        text.find("was left as it was") != std::string::npos)
        return 0;
    return -1;
}

// The traces of a file, each as its bytes (the file's headers first, as trace 0).
std::vector<std::vector<uint8_t>> Traces(const std::vector<uint8_t>& bytes, int traceSize) {
    std::vector<std::vector<uint8_t>> traces;
    traces.emplace_back(bytes.begin(), bytes.begin() + std::min<std::size_t>(3600, bytes.size()));
    for (std::size_t at = 3600; at < bytes.size(); at += std::size_t(traceSize))
        traces.emplace_back(bytes.begin() + std::ptrdiff_t(at),
                            bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at + traceSize)));
    return traces;
}

// Whether `file` holds traces 1 to t as in `done` and the others as in `before`, its headers
// as both (a tool that changes traces in place leaves the file's headers); a message otherwise.
std::string HoldsTracesThrough(const std::vector<uint8_t>& file,
                               const std::vector<uint8_t>& before,
                               const std::vector<uint8_t>& done, int traceSize, long t) {
    if (file.size() != before.size()) return "the file's size changed";
    const auto now = Traces(file, traceSize), old = Traces(before, traceSize),
               changed = Traces(done, traceSize);
    if (now[0] != old[0]) return "the file's headers changed";
    for (std::size_t i = 1; i < now.size(); ++i) {
        const bool through = long(i) <= t;
        if (now[i] != (through ? changed[i] : old[i]))
            return "trace " + std::to_string(i) + " is not as " +
                   (through ? "the run leaves it" : "it was");
    }
    return std::string();
}

class StoppedRunsTest : public ::testing::Test {
protected:
    TempDir dir;

    std::vector<std::string> environment(int threads) const {
        return {"TREVMAR_UNDO_DIR=" + dir.file("undo"),
                "TREVMAR_THREADS=" + std::to_string(threads)};
    }
    ProgramRun cli(const std::vector<std::string>& arguments, int threads = 1) {
        return RunProgram(TREVMAR_CLI, arguments, dir.file("cli.out"), dir.file("cli.err"), "",
                          environment(threads));
    }
    pid_t start(const std::vector<std::string>& arguments, int threads = 1) {
        return StartProgram(TREVMAR_CLI, arguments, dir.file("run.out"), dir.file("run.err"), 0,
                            "", environment(threads));
    }
    static bool waitFor(const std::function<bool()>& ready) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    bool journalHoldsBytes() const {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir.file("undo"), ignored)) {
            std::error_code none;
            if (fs::file_size(entry.path() / "data", none) > 0 && !none) return true;
        }
        return false;
    }
    bool temporaryWritten() const {
        for (const auto& entry : fs::directory_iterator(dir.file("work")))
            if (entry.path().filename().string().rfind("SGY", 0) == 0 &&
                fs::file_size(entry.path()) > 3600)
                return true;
        return false;
    }
};

// The moments a run is stopped at.
enum class Moment {
    Locked,   // as soon as it holds its file: during a statistics pass, or its first traces
    Writing,  // once it writes into the file (an in-place run) or its new version (a replacement)
};

// Every tool that changes traces stopped at chosen moments on 1, 2 and 3 threads: its stop line
// and its summary record say how far it got, and the file holds exactly that. Filter once
// recorded 0 traces with 1295 filtered, AGC t - 1, clip said its last trace was not clipped.
TEST_F(StoppedRunsTest, AStoppedRunHasChangedExactlyTheTracesItSays) {
    ::mkdir(dir.file("work").c_str(), 0755);
    const SegyLayout layout{2000, 3, 2000, 4000};
    const struct {
        std::vector<std::string> tool;
        bool replaces;
    } tools[] = {
        {{"filter"}, false},
        {{"agc"}, false},
        {{"clip", "--median-percentage", "50"}, false},
        {{"null", "--first-sample", "2"}, false},
        {{"scale"}, true},
        {{"resample", "--sample-interval", "4000"}, true},
    };
    int stoppedRuns = 0;
    for (const auto& tool : tools) {
        // The file as a whole run leaves it.
        const std::string reference = WriteSegy(dir.file("reference.sgy"), layout);
        const auto before = ReadBytes(reference);
        std::vector<std::string> whole = tool.tool;
        whole.insert(whole.end(), {"--no-undo", reference});
        ASSERT_EQ(cli(whole).status, 0) << Slurp(dir.file("cli.err"));
        const auto done = ReadBytes(reference);
        for (const int threads : {1, 2, 3})
            for (const Moment moment : {Moment::Locked, Moment::Writing}) {
                SCOPED_TRACE(tool.tool[0] + " on " + std::to_string(threads) + " threads, " +
                             (moment == Moment::Locked ? "stopped at once" : "stopped writing"));
                fs::remove_all(dir.file("undo"));
                const std::string path = dir.file("work/line.sgy");
                WriteBytes(path, before);
                std::vector<std::string> arguments = tool.tool;
                arguments.insert(arguments.end(), {"--summary", dir.file("s.json"), path});
                const pid_t pid = start(arguments, threads);
                const bool seen = waitFor([&] {
                    if (!HoldsFileLock(pid, path)) return false;
                    return moment == Moment::Locked ||
                           (tool.replaces ? temporaryWritten() : journalHoldsBytes());
                });
                ::kill(pid, SIGTERM);
                const int status = WaitProgram(pid);
                const std::string err = Slurp(dir.file("run.err"));
                const auto records = ReadSummary(dir.file("s.json"));
                ASSERT_EQ(records.size(), 1u) << Slurp(dir.file("s.json"));
                if (status == 0 || !seen) {
                    // Ended before the signal: done, all of it.
                    EXPECT_EQ(records[0].status, "done") << err;
                    EXPECT_EQ(records[0].traces, layout.traceCount);
                    EXPECT_EQ(ReadBytes(path), done);
                    continue;
                }
                ++stoppedRuns;
                EXPECT_EQ(status, 128 + SIGTERM) << err;
                const long t = SaidThrough(err, layout.traceCount);
                ASSERT_GE(t, 0) << "no line says how far the run got:\n" << err;
                EXPECT_EQ(records[0].traces, t) << err;
                EXPECT_EQ(records[0].status, t == layout.traceCount ? "done" : "interrupted");
                if (tool.replaces) {
                    EXPECT_EQ(ReadBytes(path), t == 0 ? before : done);
                } else {
                    EXPECT_EQ(HoldsTracesThrough(ReadBytes(path), before, done,
                                                 layout.traceSize(), t),
                              "")
                        << "the stop line says " << t << ":\n"
                        << err;
                }
            }
    }
    EXPECT_GT(stoppedRuns, 20) << "most runs were stopped before their end";
}

// A stop signal that comes during the last trace leaves the file changed to its end: the summary
// once marked it "interrupted" with 0 traces, and a script that reruns interrupted files applied
// the tool twice.
TEST_F(StoppedRunsTest, AStopDuringTheLastTraceLeavesTheFileDone) {
    for (const std::vector<std::string>& tool :
         {std::vector<std::string>{"filter"}, {"null", "--first-sample", "2"}}) {
        SCOPED_TRACE(tool[0]);
        // One trace: the run cannot stop before its last.
        const std::string path = WriteSegy(dir.file("one.sgy"), {60000, 3, 2000, 1});
        const auto before = ReadBytes(path);
        std::vector<std::string> arguments = tool;
        arguments.insert(arguments.end(), {"--summary", dir.file("s.json"), path});
        const pid_t pid = start(arguments);
        // The signal arrives while the run holds the file.
        const bool held = waitFor([&] { return HoldsFileLock(pid, path); });
        ::kill(pid, SIGSTOP);
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);
        const int status = WaitProgram(pid);
        if (!held) GTEST_SKIP() << "the run ended before it was seen holding its file";
        EXPECT_EQ(status, 128 + SIGTERM);
        const auto records = ReadSummary(dir.file("s.json"));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].status, "done") << Slurp(dir.file("run.err"));
        EXPECT_EQ(records[0].traces, 1);
        EXPECT_NE(ReadBytes(path), before);
    }
}

// A run of several files stopped in the second: its stop line once said "0 files before it were
// filtered" when one was.
TEST_F(StoppedRunsTest, AStopLineCountsTheFilesDoneBeforeItsFile) {
    const std::string first = WriteSegy(dir.file("a.sgy"), {200, 3, 2000, 10});
    const std::string second = WriteSegy(dir.file("b.sgy"), {2000, 3, 2000, 4000});
    const pid_t pid = start({"filter", "--summary", dir.file("s.json"), first, second});
    const bool held = waitFor([&] { return HoldsFileLock(pid, second); });
    ::kill(pid, SIGSTOP);
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
    EXPECT_EQ(WaitProgram(pid), 128 + SIGTERM);
    if (!held) GTEST_SKIP() << "the run ended before it was seen holding the second file";
    const std::string err = Slurp(dir.file("run.err"));
    EXPECT_NE(err.find("Filtering stopped in " + second), std::string::npos) << err;
    EXPECT_NE(err.find(" 1 files before it were filtered."), std::string::npos) << err;
    const auto records = ReadSummary(dir.file("s.json"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, "done");
    EXPECT_EQ(records[1].status, "interrupted");
}

// Runs that fail half way (here the undo copy's room runs out) once misreported their progress:
// "Filtering done: 1 files processed", "the traces before it have been changed" of traces that
// were not, no count at all. The closing boxes count only the files really processed, and the
// failure's own message names the last trace written, as the summary does.
TEST_F(StoppedRunsTest, ARunThatFailsHalfWaySaysTheLastTraceItWrote) {
    ::mkdir(dir.file("work").c_str(), 0755);
    const SegyLayout layout{2000, 3, 2000, 4000};
    const struct {
        std::vector<std::string> tool;
        const char* closing;  // the closing box, when the tool has one
    } tools[] = {
        {{"filter"}, "Filtering done: 0 files processed"},
        {{"agc"}, nullptr},
        {{"clip", "--median-percentage", "50"}, "number of files clipped = "},
        {{"null", "--first-sample", "2"}, nullptr},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.tool[0]);
        const std::string reference = WriteSegy(dir.file("reference.sgy"), layout);
        const auto before = ReadBytes(reference);
        std::vector<std::string> whole = tool.tool;
        whole.insert(whole.end(), {"--no-undo", reference});
        ASSERT_EQ(cli(whole).status, 0);
        const auto done = ReadBytes(reference);

        fs::remove_all(dir.file("undo"));
        const std::string path = WriteSegy(dir.file("work/line.sgy"), layout);
        std::vector<std::string> arguments = tool.tool;
        // Room for a few megabytes of the file's 17.
        arguments.insert(arguments.end(),
                         {"--undo-limit", "6M", "--summary", dir.file("s.json"), path});
        const ProgramRun run = cli(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Not enough room to keep an undo copy"), std::string::npos)
            << run.err;
        const long t = SaidThrough(run.err, layout.traceCount);
        ASSERT_GT(t, 0) << run.err;
        ASSERT_LT(t, layout.traceCount) << run.err;
        EXPECT_EQ(HoldsTracesThrough(ReadBytes(path), before, done, layout.traceSize(), t), "")
            << run.err;
        const auto records = ReadSummary(dir.file("s.json"));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].status, "failed");
        EXPECT_EQ(records[0].traces, t);
        if (tool.closing) {
            EXPECT_NE(run.err.find(tool.closing), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.err.find("1 files processed"), std::string::npos) << run.err;
    }
    // Refused before the first write: nothing was changed, and no file was processed.
    const std::string path = WriteSegy(dir.file("work/small.sgy"), {200, 3, 2000, 40});
    const ProgramRun refused = cli({"filter", "--undo-limit", "1K", path});
    EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Filtering done: 0 files processed"), std::string::npos)
        << refused.err;
}

// A summary once kept the previous run's records when the run was killed (kill -9, or a second
// SIGTERM while the current trace finishes, as GNU parallel and Slurm send): it describes this
// run from its start, names the file under way as interrupted, and stays JSON.
TEST_F(StoppedRunsTest, ASummaryNeverDescribesAnotherRun) {
    ::mkdir(dir.file("work").c_str(), 0755);
    const std::string small = WriteSegy(dir.file("work/small.sgy"), {200, 3, 2000, 10});
    const std::string big = WriteSegy(dir.file("work/big.sgy"), {2000, 3, 2000, 4000});
    const std::string summary = dir.file("s.json");
    for (const std::vector<int>& signals : {std::vector<int>{SIGKILL}, {SIGTERM, SIGTERM}}) {
        SCOPED_TRACE(signals.size() == 1 ? "kill -9" : "SIGTERM twice");
        // An earlier run's summary, of other files.
        ASSERT_EQ(cli({"filter", "--summary", summary, small}).status, 0);
        ASSERT_EQ(ReadSummary(summary).size(), 1u);
        const pid_t pid = start({"agc", "--summary", summary, small, big});
        const bool held = waitFor([&] { return HoldsFileLock(pid, big); });
        ::kill(pid, SIGSTOP);
        for (int signal : signals) ::kill(pid, signal);
        ::kill(pid, SIGCONT);
        WaitProgram(pid);
        if (!held) GTEST_SKIP() << "the run ended before it was seen holding the second file";
        EXPECT_TRUE(IsJson(summary)) << Slurp(summary);
        const auto records = ReadSummary(summary);
        ASSERT_EQ(records.size(), 2u) << Slurp(summary);
        EXPECT_EQ(records[0].path, small);
        EXPECT_EQ(records[0].status, "done");
        EXPECT_EQ(records[1].path, big);
        EXPECT_EQ(records[1].status, "interrupted");
    }
}

// File names that are not UTF-8 (Latin-1 names of old survey folders) once made the summary
// invalid JSON: each such byte is written as \udcXX, which gives the name back to a script
// (Python's os.fsencode).
TEST_F(StoppedRunsTest, ASummaryOfNamesThatAreNotUtf8IsJson) {
    const std::string latin = dir.file("Prof\xE9l-\xC4rger.sgy");
    const std::string utf8 = dir.file("Prof\xC3\xA9l.sgy");
    WriteSegy(latin, {20, 3, 2000, 5});
    WriteSegy(utf8, {20, 3, 2000, 5});
    ASSERT_EQ(cli({"filter", "--summary", dir.file("s.json"), latin, utf8}).status, 0);
    ASSERT_TRUE(IsJson(dir.file("s.json"))) << Slurp(dir.file("s.json"));
    // The names as a script reads them back, byte for byte.
    const pid_t pid = StartProgram(
        "/usr/bin/python3",
        {"-c",
         "import json,os,sys\n"
         "for r in json.load(open(sys.argv[1])): sys.stdout.buffer.write(os.fsencode(r['path'])"
         " + b'\\n')",
         dir.file("s.json")},
        dir.file("names"), dir.file("py.err"));
    ASSERT_EQ(WaitProgram(pid), 0) << Slurp(dir.file("py.err"));
    EXPECT_EQ(Slurp(dir.file("names")), latin + "\n" + utf8 + "\n");
}

}  // namespace
