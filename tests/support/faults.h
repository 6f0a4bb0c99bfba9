// Faults a test can bring about: a disk that fills up, and running a piece of work as an
// ordinary user (root passes every permission check, so refusals must be tried without it).
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// While it lives, writes that would take any file past `bytes` fail with EFBIG, as on a full
// disk (the signal the kernel would send instead is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Runs `work` in a child process as user and group 65534 (nobody) when the test runs as root,
// in a child as the current user otherwise, and returns what `work` returned (or -1 when the
// child could not drop its rights or died). Files the work must reach need permissions that
// let that user in.
inline int RunAsOrdinaryUser(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(255);
        }
        ::_exit(work() & 0x7f);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

#include "core/trace_copy.h"

// While it lives, runs of whole traces are copied one trace at a time, and only through a buffer
// when `kernel` is false; a stop request then takes effect after the trace in hand.
class TraceByTraceCopy {
public:
    explicit TraceByTraceCopy(bool kernel = true)
        : savedChunk_(CopyChunkBytes()), savedKernel_(KernelCopyUse()) {
        SetCopyChunkBytes(1);
        SetKernelCopy(kernel ? KernelCopy::Always : KernelCopy::Never);
    }
    ~TraceByTraceCopy() {
        SetCopyChunkBytes(savedChunk_);
        SetKernelCopy(savedKernel_);
    }
    TraceByTraceCopy(const TraceByTraceCopy&) = delete;
    TraceByTraceCopy& operator=(const TraceByTraceCopy&) = delete;

private:
    int64_t savedChunk_;
    KernelCopy savedKernel_;
};
