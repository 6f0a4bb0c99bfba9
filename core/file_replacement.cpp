#include "core/file_replacement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_checks.h"

std::string TempFileErrorText(const std::string& path) {
    return "Unable to create temp file\r\nfile: " + path;
}

FileReplacement::FileReplacement(std::string path, int originalFd) : path_(std::move(path)) {
    // Through a symbolic link the file to replace is the link's target, as for the tools that
    // change files in place; renaming over the link itself would leave the target as it was.
    char* target = ::realpath(path_.c_str(), nullptr);
    if (target) {
        path_ = target;
        std::free(target);
    }
    struct stat info {};
    if (originalFd >= 0 && ::fstat(originalFd, &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
        identified_ = true;
    }
}

FileReplacement::~FileReplacement() { discard(); }

FileReplacement::Start FileReplacement::start() {
    if (!identified_ || !MayChangeFile(path_)) return Start::ReadOnly;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::string pattern =
        ((folder.empty() ? std::filesystem::path(".") : folder) / "SGYXXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Start::NoTemporary;
    ::close(fd);
    temporary_ = pattern;
    return Start::Ready;
}

std::string FileReplacement::commit() {
    if (temporary_.empty()) return "no new version of the file was written.";
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || now.st_dev != device_ || now.st_ino != inode_) {
        discard();
        return "another program replaced or removed the file during the run; what is there now "
               "was left as it is.";
    }
    // Owner first: changing it clears set-user-ID bits, which the mode then restores.
    // The owner can only be given by root; a failure there is not worth losing the run for.
    if (::geteuid() == 0) {
        const int ignored = ::chown(temporary_.c_str(), owner_, group_);
        (void)ignored;
    }
    if (::chmod(temporary_.c_str(), mode_) != 0) {
        const std::string reason = std::strerror(errno);
        discard();
        return "the new version could not be given the file's permissions: " + reason;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        discard();
        return "the new version could not replace it: " + reason;
    }
    temporary_.clear();
    return {};
}

void FileReplacement::discard() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
}
