/*
 * Implements FileHandle and the path helpers with POSIX calls. The constructor opens with
 * close-on-exec and non-blocking set, keeps errno, refuses anything fstat does not report as a
 * regular file, then clears the non-blocking flag. size and readAt work through fstat and pread on
 * the kept descriptor. The other functions work from a path alone, through stat, statvfs and
 * faccessat, or build the fixed texts the tools show.
 */
#include "core/file_handle.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

FileHandle::FileHandle(const std::string& path, int openFlags, unsigned createMode)
    : fd_(::open(path.c_str(), openFlags | O_CLOEXEC | O_NONBLOCK, createMode)),
      error_(fd_ < 0 ? errno : 0) {
    if (fd_ < 0) return;
    struct stat info {};
    // A folder, pipe or device opens but fails here: the descriptor is closed and kNotRegularFile
    // replaces errno, so OpenErrorText says the path is not a regular file.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        error_ = kNotRegularFile;
        return;
    }
    // Regular files never block; the flag only kept the open itself from waiting.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t FileHandle::size() const {
    struct stat info {};
    // Gives -1 both for a handle that never opened and for a failed fstat.
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? int64_t(info.st_size) : -1;
}

bool FileHandle::readAt(int64_t offset, void* buffer, std::size_t count) const {
    // pread leaves the descriptor's offset alone, and a short read counts as failure.
    return ::pread(fd_, buffer, count, offset) == ssize_t(count);
}

std::string OpenErrorText(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " +
           (error == kNotRegularFile ? std::string("It is not a regular file.")
                                     : std::string(std::strerror(error)));
}

bool MayChangeFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // The permission bits are tested first because faccessat grants root write access whatever the
    // bits say.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string CreateErrorText(const std::string& path, const std::string& reason) {
    return "Cannot create file \"" + path + "\". " + reason;
}

std::string ReadOnlyWriteText(const std::string& path) {
    return "Cannot write to file \"" + path + "\". The file is read-only; nothing was written.";
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool NamesSameFile(const std::string& output, const std::string& input) {
    return output == input || SameFile(output, input);
}

std::optional<int64_t> RoomForFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "data/a.sgy" gives "data", "/a.sgy" gives "/", and "a.sgy" gives ".".
    const std::string folder =
        slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // The block count times the block size is computed in long double so it cannot overflow, then
    // capped at INT64_MAX.
    const long double free = (long double)disk.f_bavail * (long double)disk.f_frsize;
    int64_t room = free >= (long double)INT64_MAX ? INT64_MAX : int64_t(free);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        room = existing.st_size > INT64_MAX - room ? INT64_MAX : room + existing.st_size;
    return room;
}
