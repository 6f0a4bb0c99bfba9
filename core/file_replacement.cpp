#include "core/file_replacement.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/io_error.h"
#include "core/undo_journal.h"

std::string TempFileErrorText(const std::string& path) {
    return "Unable to create temp file\r\nfile: " + path;
}

namespace {

// The temporary files of the replacements under way, where a signal handler can read them: a
// slot's path is complete before the slot is marked used, and the file is gone (removed or
// renamed) before the mark is cleared.
struct TemporarySlot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
TemporarySlot temporarySlots[8];

int RememberTemporary(const std::string& path) {
    if (path.size() >= sizeof temporarySlots[0].path) return -1;
    for (int i = 0; i < int(std::size(temporarySlots)); ++i) {
        TemporarySlot& slot = temporarySlots[i];
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return i;
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot >= 0) temporarySlots[slot].used = 0;
}

}  // namespace

void RemoveTemporaryFilesNow() {
    for (TemporarySlot& slot : temporarySlots)
        if (slot.used) ::unlink(slot.path);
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
    // The file and its record come into being together: a signal handler that removes the
    // temporary files never finds one it has no record of.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        temporary_ = pattern;
        slot_ = RememberTemporary(temporary_);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) return Start::NoTemporary;
    // Until the rename, no trace of the file has changed: that is how far the run has got.
    if (FileChangeScope* scope = FileChangeScope::Holding(device_, inode_)) scope->Through(0);
    // Named in the run's journal before anything is written into it: a run killed before its
    // rename leaves the file, and undo, the next run on the file or "history --clean" remove it.
    try {
        if (UndoJournal* journal = FileChangeScope::JournalFor(device_, inode_)) {
            journal->KeepTemporary(temporary_);
            journaled_ = true;
        }
    } catch (const IoError&) {
        // A journal that cannot be made refuses the rename at its end, and says why.
    }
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
    // The file that is about to be replaced is kept for undo first, by the run's journal.
    try {
        if (UndoJournal* journal = FileChangeScope::JournalFor(device_, inode_))
            journal->KeepReplaced(path_, temporary_);
    } catch (const IoError& e) {
        discard();
        return std::string("no undo copy of it could be kept: ") + e.what();
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        discard();
        return "the new version could not replace it: " + reason;
    }
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    // Every trace of the new version is in the file now.
    if (FileChangeScope* scope = FileChangeScope::Holding(device_, inode_)) scope->Complete();
    return {};
}

void FileReplacement::discard() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    if (journaled_) {
        try {
            if (UndoJournal* journal = FileChangeScope::JournalFor(device_, inode_))
                journal->KeepTemporary(std::string());
        } catch (const IoError&) {
            // The index names a file that is gone: undo finds nothing to remove.
        }
        journaled_ = false;
    }
}
