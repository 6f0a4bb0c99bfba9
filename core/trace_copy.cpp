#include "core/trace_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/vfs.h>
#include <unistd.h>

#include "core/segy_file.h"

namespace {

KernelCopy kernelCopy = KernelCopy::SharedBlocks;
int64_t copyChunkBytes = int64_t(4) << 20;

// Bytes per call: large enough that the calls cost nothing, small enough that a stop request or
// a progress step is never far away.
constexpr int64_t kCopyChunk = int64_t(8) << 20;
constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

[[noreturn]] void WriteFailed(const std::string& name, int error) {
    throw IoError("Cannot write to file \"" + name + "\". " + std::strerror(error));
}

[[noreturn]] void ReadFailed(const std::string& name, int error) {
    throw IoError("Cannot read file \"" + name + "\". " + std::strerror(error));
}

// Whether the file system of `fd` can share blocks between files, so that the kernel's copy
// costs next to nothing.
bool SharesBlocks(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x9123683EUL:  // btrfs
        case 0x58465342UL:  // XFS
        case 0x2FC12FC1UL:  // ZFS
        case 0xCA451A4EUL:  // bcachefs
        case 0x7461636FUL:  // OCFS2
        case 0x6969UL:      // NFS: the server copies
        case 0xFE534D42UL:  // SMB2
        case 0xFF534D42UL:  // CIFS
            return true;
        default: return false;
    }
}

// The errors with which the kernel declines to copy between these two files; anything else is
// a real failure of the copy.
bool KernelDeclines(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY;
}

int64_t CopyThroughBuffer(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                          int64_t count) {
    std::vector<uint8_t> buffer(std::size_t(std::min<int64_t>(count, kBufferBytes)));
    int64_t done = 0;
    while (done < count) {
        const std::size_t want = std::size_t(std::min<int64_t>(count - done, buffer.size()));
        const ssize_t got = ::pread(from.fd, buffer.data(), want, fromOffset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ReadFailed(from.name, errno);
        if (got == 0) break;  // the source ends here
        for (ssize_t put = 0; put < got;) {
            const ssize_t n =
                ::pwrite(to.fd, buffer.data() + put, std::size_t(got - put), toOffset + done + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) WriteFailed(to.name, n < 0 ? errno : ENOSPC);
            put += n;
        }
        done += got;
    }
    return done;
}

}  // namespace

void SetKernelCopy(KernelCopy use) { kernelCopy = use; }
KernelCopy KernelCopyUse() { return kernelCopy; }
void SetCopyChunkBytes(int64_t bytes) { copyChunkBytes = std::max<int64_t>(bytes, 1); }
int64_t CopyChunkBytes() { return copyChunkBytes; }

int64_t CopyFileBytes(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count) {
    // Bytes that sit at another offset within the page on each side cost the kernel more than a
    // copy through a buffer does (measured: over twice the time; a SEG-Y trace run rarely lines
    // up).
    static const int64_t page = std::max<long>(::sysconf(_SC_PAGESIZE), 1);
    const bool useKernel =
        kernelCopy == KernelCopy::Always ||
        (kernelCopy == KernelCopy::SharedBlocks && SharesBlocks(to.fd) && SharesBlocks(from.fd));
    const bool samePageOffset = fromOffset % page == toOffset % page;
    int64_t done = 0;
    while (useKernel && samePageOffset && done < count) {
        loff_t in = fromOffset + done, out = toOffset + done;
        const ssize_t moved = ::copy_file_range(
            from.fd, &in, to.fd, &out, std::size_t(std::min(count - done, kCopyChunk)), 0);
        if (moved > 0) {
            done += moved;
            continue;
        }
        if (moved == 0) return done;  // the source ends here
        if (errno == EINTR) continue;
        if (KernelDeclines(errno)) break;
        // The kernel reports the errors of either side; a read error of a regular file is rare
        // beside a full disk or a file-size limit on the side being written.
        WriteFailed(to.name, errno);
    }
    return done + CopyThroughBuffer(from, fromOffset + done, to, toOffset + done, count - done);
}
