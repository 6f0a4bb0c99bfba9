#include "core/trace_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "core/segy_file.h"

namespace {

KernelCopy kernelCopy = KernelCopy::Measured;
CopyWay lastChosen = CopyWay::Undecided;
int64_t copyChunkBytes = int64_t(4) << 20;

// Bytes per call: large enough that the calls cost nothing, small enough that a stop request or
// a progress step is never far away.
constexpr int64_t kCopyChunk = int64_t(8) << 20;
// The kernel's copy between page-cache files (ext4, this kernel) goes at the speed of one call
// for the whole file only when its calls start and end on 64 KiB boundaries of the source: with
// calls that end anywhere else (as runs of whole traces do), it took 1.35 times as long. Such
// calls are cut to the whole blocks, the bytes around them copied through the buffer.
constexpr int64_t kKernelBlock = int64_t(64) << 10;
// A buffer that stays in the processor's second-level cache between the read and the write:
// measured faster than 64 KiB (more calls) and than 1 MiB (out of the cache).
constexpr std::size_t kBufferBytes = std::size_t(256) << 10;
// The chunks timed before a run settles on a way: each way twice, in turn, the faster of its
// two counting (the first touch of a buffer or a page-cache hiccup costs one of them only).
constexpr int64_t kTrialBytes = int64_t(4) << 20;
constexpr int kTrials = 4;

[[noreturn]] void WriteFailed(const std::string& name, int error) {
    throw IoError("Cannot write to file \"" + name + "\". " + std::strerror(error));
}

[[noreturn]] void ReadFailed(const std::string& name, int error) {
    throw IoError("Cannot read file \"" + name + "\". " + std::strerror(error));
}

// The errors with which the kernel declines to copy between these two files; anything else is
// a real failure of the copy.
bool KernelDeclines(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY;
}

}  // namespace

void SetKernelCopy(KernelCopy use) { kernelCopy = use; }
KernelCopy KernelCopyUse() { return kernelCopy; }
CopyWay LastChosenCopyWay() { return lastChosen; }
void SetCopyChunkBytes(int64_t bytes) { copyChunkBytes = std::max<int64_t>(bytes, 1); }
int64_t CopyChunkBytes() { return copyChunkBytes; }

CopyRun::CopyRun() {
    if (kernelCopy == KernelCopy::Never) way_ = CopyWay::Buffer;
    if (kernelCopy == KernelCopy::Always) way_ = CopyWay::Kernel;
}

int64_t CopyRun::Copy(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const bool trial = way_ == CopyWay::Undecided;
        const CopyWay use = !trial ? way_ : trials_ % 2 == 0 ? CopyWay::Kernel : CopyWay::Buffer;
        const int64_t piece = trial ? std::min(count - done, kTrialBytes) : count - done;
        const Clock::time_point start = Clock::now();
        const int64_t moved =
            use == CopyWay::Kernel
                ? ByKernel(from, fromOffset + done, to, toOffset + done, piece)
                : ByBuffer(from, fromOffset + done, to, toOffset + done, piece);
        if (trial && way_ == CopyWay::Undecided) Timed(use, moved, Clock::now() - start);
        done += moved;
        if (moved < piece) break;  // the source ends here
    }
    return done;
}

void CopyRun::Timed(CopyWay way, int64_t bytes, Clock::duration took) {
    if (bytes <= 0) return;
    const double perByte =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()) / double(bytes);
    double& best = way == CopyWay::Kernel ? bestKernel_ : bestBuffer_;
    if (best < 0 || perByte < best) best = perByte;
    if (++trials_ < kTrials) return;
    way_ = bestKernel_ <= bestBuffer_ ? CopyWay::Kernel : CopyWay::Buffer;
    lastChosen = way_;
}

int64_t CopyRun::ByKernel(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                          int64_t count) {
    // The kernel takes the whole blocks of the source within the range; the pieces before the
    // first and after the last go through the buffer.
    const int64_t firstBlock = (fromOffset + kKernelBlock - 1) / kKernelBlock * kKernelBlock;
    const int64_t endBlock = (fromOffset + count) / kKernelBlock * kKernelBlock;
    if (endBlock <= firstBlock) return KernelCalls(from, fromOffset, to, toOffset, count);
    const int64_t head = firstBlock - fromOffset;
    if (head > 0) {
        const int64_t got = ByBuffer(from, fromOffset, to, toOffset, head);
        if (got < head) return got;  // the source ends here
    }
    const int64_t middle = endBlock - firstBlock;
    const int64_t moved = KernelCalls(from, firstBlock, to, toOffset + head, middle);
    if (moved < middle) return head + moved;  // the source ends here
    return head + moved +
           ByBuffer(from, endBlock, to, toOffset + head + middle, count - head - middle);
}

int64_t CopyRun::KernelCalls(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                             int64_t count) {
    int64_t done = 0;
    while (done < count) {
        loff_t in = fromOffset + done, out = toOffset + done;
        const ssize_t moved = ::copy_file_range(
            from.fd, &in, to.fd, &out, std::size_t(std::min(count - done, kCopyChunk)), 0);
        if (moved > 0) {
            done += moved;
            continue;
        }
        if (moved == 0) return done;  // the source ends here
        if (errno == EINTR) continue;
        if (KernelDeclines(errno)) {
            // Not between these two files: the buffer for the rest of the run.
            way_ = lastChosen = CopyWay::Buffer;
            return done + ByBuffer(from, fromOffset + done, to, toOffset + done, count - done);
        }
        // The kernel reports the errors of either side; a read error of a regular file is rare
        // beside a full disk or a file-size limit on the side being written.
        WriteFailed(to.name, errno);
    }
    return done;
}

int64_t CopyRun::ByBuffer(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                          int64_t count) {
    if (buffer_.empty()) buffer_.resize(std::size_t(std::min<int64_t>(count, kBufferBytes)));
    int64_t done = 0;
    while (done < count) {
        if (buffer_.size() < kBufferBytes && int64_t(buffer_.size()) < count - done)
            buffer_.resize(std::size_t(std::min<int64_t>(count - done, kBufferBytes)));
        const std::size_t want = std::size_t(std::min<int64_t>(count - done, buffer_.size()));
        const ssize_t got = ::pread(from.fd, buffer_.data(), want, fromOffset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ReadFailed(from.name, errno);
        if (got == 0) break;  // the source ends here
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(
                to.fd, buffer_.data() + put, std::size_t(got - put), toOffset + done + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) WriteFailed(to.name, n < 0 ? errno : ENOSPC);
            put += n;
        }
        done += got;
    }
    return done;
}

int64_t CopyFileBytes(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count) {
    CopyRun run;
    return run.Copy(from, fromOffset, to, toOffset, count);
}
