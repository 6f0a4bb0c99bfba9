#include "core/file_change.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_handle.h"
#include "core/interaction.h"
#include "core/segy_file.h"

namespace {

std::atomic<int> refusals{0};

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens `path` to lock it: for writing where it may be written, as NFS emulates flock with a
// POSIX write lock, which needs a descriptor open for writing; for reading otherwise (the tool
// refuses a read-only file itself).
int OpenToLock(const std::string& path, bool& writable) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd;
}

}  // namespace

std::string FileInUseText(const std::string& path) {
    return "File \"" + path +
           "\" is in use: another run is changing it and holds its lock. Nothing was written; "
           "run this again once that run has ended.";
}

FileChangeScope::FileChangeScope(std::string path, FileChangeKind kind, int fd)
    : path_(std::move(path)), kind_(kind), fd_(fd) {}

FileChangeScope::~FileChangeScope() {
    // Closing the only descriptor of the open file releases its lock.
    ::close(fd_);
}

int FileChangeScope::RefusedCount() { return refusals.load(); }

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const std::string& path,
                                                        FileChangeKind kind, Interaction& ui) {
    return Lock(path, kind, -1, ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const SegyFile& file, FileChangeKind kind,
                                                        Interaction& ui) {
    return Lock(file.fileName, kind, file.descriptor(), ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const std::string& path,
                                                        const FileHandle& open, FileChangeKind kind,
                                                        Interaction& ui) {
    return Lock(path, kind, open.fd(), ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Lock(const std::string& path, FileChangeKind kind,
                                                       int openFd, Interaction& ui) {
    // A run that replaces the file renames its new version over the path while it holds the
    // lock of the old one; whoever locked the old file just then locked a file that is gone.
    // So the lock counts only once the path still names the locked file, and is tried anew on
    // what the path names now otherwise.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool writable = false;
        const int fd = OpenToLock(path, writable);
        if (fd < 0) {
            ui.error(OpenErrorText(path, errno));
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                ::close(fd);
                ++refusals;
                ui.error(FileInUseText(path));
                return nullptr;
            }
            // A file system without locks (ENOLCK: NFS mounted without its lock service).
            // Refused where the run would write; a read-only file is refused by the tool.
            if (writable) {
                ::close(fd);
                ui.error("Cannot lock file \"" + path + "\" for the run that changes it. " +
                         std::strerror(error) + "; nothing was written.");
                return nullptr;
            }
        }
        struct stat locked {
        }, named{};
        if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
            !SameInode(locked, named)) {
            ::close(fd);
            continue;
        }
        struct stat opened {};
        if (openFd >= 0 && (::fstat(openFd, &opened) != 0 || !SameInode(opened, locked))) {
            ::close(fd);
            ui.error("File \"" + path +
                     "\" was replaced by another program since it was opened; nothing was "
                     "written. Open it again.");
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return std::unique_ptr<FileChangeScope>(new FileChangeScope(path, kind, fd));
    }
    ui.error(FileInUseText(path));
    ++refusals;
    return nullptr;
}
