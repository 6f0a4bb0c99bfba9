// Helpers shared by the tests of the edit tools: a disk that fills up and byte views of small
// SEG-Y files.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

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

// Trace t (1-based) of a whole file image.
inline std::vector<uint8_t> TraceOf(const std::vector<uint8_t>& file, int traceSize, int t) {
    const auto begin = file.begin() + 3600 + std::ptrdiff_t(t - 1) * traceSize;
    return std::vector<uint8_t>(begin, begin + traceSize);
}
