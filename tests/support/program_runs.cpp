/*
 * Runs a program in a child process with a minimal environment and its output streams sent to
 * files. StartProgram forks and execs, WaitProgram reaps it, and RunProgram chains the two and
 * then reads both output files back. HoldsFileLock looks for a flock in /proc/locks.
 * StartAndHoldLock polls it to freeze a run, with SIGSTOP, while it holds a file's lock.
 */
#include "tests/support/program_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outPath, const std::string& errPath, rlim_t fileSizeLimit,
                   const std::string& inPath, const std::vector<std::string>& environment) {
    // The undo journals of a test's runs stay where the test keeps them.
    std::vector<std::string> variables{"PATH=/usr/bin:/bin"};
    // The caller's variables come after PATH.
    variables.insert(variables.end(), environment.begin(), environment.end());
    // When the caller passes its own undo-folder variable, the test's inherited one is left out,
    // so the child sees only one.
    const bool ownUndo = std::any_of(environment.begin(), environment.end(), [](const std::string& v) {
        return v.rfind("TREVMAR_UNDO_DIR=", 0) == 0;
    });
    if (const char* undo = std::getenv("TREVMAR_UNDO_DIR"); undo && !ownUndo)
        variables.push_back(std::string("TREVMAR_UNDO_DIR=") + undo);
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, under the test's: a run a test holds stopped (SIGSTOP)
        // must not be taken for a stopped job of a group the kernel finds orphaned, which it
        // would wake with SIGHUP while the test still needs it held.
        setpgid(0, 0);
        if (fileSizeLimit > 0) {
            // Soft and hard limits are both set, so the program cannot raise its own limit back.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (!inPath.empty()) {
            const int in = open(inPath.c_str(), O_RDONLY);
            dup2(in, 0);
        }
        // The program path doubles as argv[0].
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> env;
        // The pointers refer into the child's copy of `variables`, which lives until execve
        // replaces the process.
        for (std::string& v : variables) env.push_back(v.data());
        env.push_back(nullptr);
        execve(program.c_str(), argv.data(), env.data());
        // If execve fails, the caller sees status 127 through WaitProgram.
        _exit(127);
    }
    return pid;
}

int WaitProgram(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A run ended by SIGKILL (9) reports 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& outPath, const std::string& errPath,
                      const std::string& inPath, const std::vector<std::string>& environment) {
    ProgramRun run;
    // Runs with no file-size limit.
    run.status =
        WaitProgram(StartProgram(program, arguments, outPath, errPath, 0, inPath, environment));
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    return run;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HoldsFileLock(pid_t pid, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // "1: FLOCK  ADVISORY  WRITE 4711 08:02:1234 0 EOF": kind, pid, device:inode.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long holder = 0;
        fields >> number >> kind >> mode >> access >> holder >> where;
        // Only exclusive flock entries held by this exact pid count.
        if (kind != "FLOCK" || access != "WRITE" || holder != long(pid)) continue;
        const std::size_t colon = where.rfind(':');
        // The last field of "08:02:1234" is the inode; only the inode is compared with the file's.
        if (colon != std::string::npos &&
            where.substr(colon + 1) == std::to_string((unsigned long)info.st_ino))
            return true;
    }
    return false;
}

pid_t StartAndHoldLock(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& path, const std::string& outPath,
                       const std::string& errPath) {
    const pid_t pid = StartProgram(program, arguments, outPath, errPath);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (HoldsFileLock(pid, path)) {
            // Stopped first and then checked again, because the lock may have been released
            // between the check and the signal.
            kill(pid, SIGSTOP);
            // Stopped while still holding it (it may have let go just before the signal).
            if (HoldsFileLock(pid, path)) return pid;
            // Resumed so that it can take the lock again on a later pass.
            kill(pid, SIGCONT);
        }
        int status = 0;
        // A run that has already ended is reaped here and reported as -1.
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
        // Polls every 200 microseconds, so a brief hold is still likely to be seen.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // After 30 seconds without a caught hold, the run is killed and reaped so that no child
    // outlives the test.
    kill(pid, SIGKILL);
    WaitProgram(pid);
    return -1;
}
