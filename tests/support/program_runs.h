// A program run as its own process, as a user or a scheduler starts it: in an environment of
// PATH alone (no DISPLAY, no QT_QPA_PLATFORM; the test's own undo folder), its output streams into files. And a run caught
// while it holds the lock of a file it changes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Starts `program` with `arguments`; standard output and error go to `outPath` and `errPath`,
// standard input comes from `inPath` (nothing when empty). `fileSizeLimit`: the most bytes the
// program may write into one file (RLIMIT_FSIZE), 0 for no limit. `environment`: variables
// ("NAME=value") beside PATH and the test's TREVMAR_UNDO_DIR.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outPath, const std::string& errPath, rlim_t fileSizeLimit = 0,
                   const std::string& inPath = std::string(),
                   const std::vector<std::string>& environment = {});
// Waits for it: its exit status, or 128 + the signal that ended it.
int WaitProgram(pid_t pid);

// A program run to its end: its status and what it wrote.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& outPath, const std::string& errPath,
                      const std::string& inPath = std::string(),
                      const std::vector<std::string>& environment = {});
// The whole of a file as text (empty when it cannot be read).
std::string Slurp(const std::string& path);

// Whether process `pid` holds a flock on the file at `path`, as /proc/locks says (asking takes
// no lock, so it cannot disturb the run).
bool HoldsFileLock(pid_t pid, const std::string& path);

// Starts `program` on a run that changes `path` and stops it (SIGSTOP) as soon as it holds the
// file's lock, so that the file stays locked for as long as a test needs. -1 when the run
// ended, or never took the lock within 30 seconds (it is then ended).
pid_t StartAndHoldLock(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& path, const std::string& outPath,
                       const std::string& errPath);
