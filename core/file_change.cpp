#include "core/file_change.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_handle.h"
#include "core/interaction.h"
#include "core/io_error.h"
#include "core/segy_file.h"
#include "core/undo_journal.h"

namespace {

std::atomic<int> refusals{0};

bool withoutLock = false;
std::string& WithoutLockFlag() {
    static std::string flag;
    return flag;
}

// The counts of the runs ended since the command line last took them.
std::mutex endedLock;
std::vector<ChangeCount>& Ended() {
    static std::vector<ChangeCount> ended;
    return ended;
}

// The runs under way in this process, for the writes that look up their journal.
std::mutex scopesLock;
std::vector<FileChangeScope*>& Scopes() {
    static std::vector<FileChangeScope*> scopes;
    return scopes;
}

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

std::string CannotLockText(const std::string& path, int error) {
    const std::string& flag = WithoutLockFlag();
    return "Cannot lock file \"" + path + "\" for the run that changes it. " +
           std::strerror(error) + "; nothing was written." +
           (flag.empty() ? std::string()
                         : " Run with " + flag +
                               " to change it without a lock, when no other run can change it "
                               "meanwhile.");
}

bool ChangesWithoutLock() { return withoutLock; }

void SetChangesWithoutLock(bool allowed) { withoutLock = allowed; }

void SetChangeWithoutLockFlag(const std::string& flag) { WithoutLockFlag() = flag; }

FileChangeScope::FileChangeScope(std::string path, FileChangeKind kind, int fd)
    : path_(std::move(path)), kind_(kind), fd_(fd) {
    count_.path = path_;
    struct stat info {};
    if (::fstat(fd_, &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    std::lock_guard<std::mutex> hold(scopesLock);
    Scopes().push_back(this);
}

FileChangeScope::~FileChangeScope() {
    {
        std::lock_guard<std::mutex> hold(scopesLock);
        auto& scopes = Scopes();
        scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    }
    // A run that did not count its traces is stopped when a stop was asked for during it.
    if (!count_.complete && ui_ && ui_->stopRequested()) count_.stopped = true;
    {
        std::lock_guard<std::mutex> hold(endedLock);
        // The windows never take them: the last few are enough to tell.
        if (Ended().size() >= 64) Ended().erase(Ended().begin());
        Ended().push_back(count_);
    }
    // The journal records the file as the run left it, while the lock still keeps others off.
    if (journal_) {
        try {
            journal_->Finish(count_.stopped ? UndoState::Stopped : UndoState::Done);
        } catch (const IoError&) {
            // The kept bytes are on the disk; a journal still marked as running is offered
            // for recovery, which restores the same bytes.
        }
    }
    // Closing the only descriptor of the open file releases its lock.
    ::close(fd_);
}

UndoJournal* FileChangeScope::journal() {
    if (!undo_) return nullptr;
    if (!journal_) {
        const std::string root = UndoRoot();
        journal_ = UndoJournal::Begin(path_, tool_, settings_, root);
        std::function<bool(int64_t)> goOnWithout;
        if (AskWhenUndoDoesNotFit() && ui_) {
            goOnWithout = [this](int64_t bytes) {
                return ui_->message(MessageKind::Warning,
                                    UndoRoomQuestion(bytes, path_),
                                    "Undo",
                                    MessageButtons::YesNo) == Answer::Yes;
            };
        }
        journal_->SetRoom(UndoLimit(root), mostChanged_, std::move(goOnWithout));
    }
    return journal_->dropped() ? nullptr : journal_.get();
}

UndoJournal* FileChangeScope::JournalFor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return nullptr;
    return JournalFor(info.st_dev, info.st_ino);
}

UndoJournal* FileChangeScope::JournalFor(dev_t device, ino_t inode) {
    FileChangeScope* holder = nullptr;
    {
        std::lock_guard<std::mutex> hold(scopesLock);
        for (FileChangeScope* scope : Scopes())
            if (scope->device_ == device && scope->inode_ == inode) holder = scope;
    }
    return holder ? holder->journal() : nullptr;
}

int FileChangeScope::RefusedCount() { return refusals.load(); }

FileChangeScope* FileChangeScope::Holding(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return nullptr;
    return Holding(info.st_dev, info.st_ino);
}

FileChangeScope* FileChangeScope::Holding(dev_t device, ino_t inode) {
    std::lock_guard<std::mutex> hold(scopesLock);
    FileChangeScope* holder = nullptr;
    for (FileChangeScope* scope : Scopes())
        if (scope->device_ == device && scope->inode_ == inode) holder = scope;
    return holder;
}

void FileChangeScope::Through(int64_t trace) {
    count_.counted = true;
    count_.through = std::max<int64_t>(0, trace);
}

void FileChangeScope::Complete() {
    count_.counted = true;
    count_.complete = true;
}

std::vector<ChangeCount> FileChangeScope::TakeEnded() {
    std::lock_guard<std::mutex> hold(endedLock);
    std::vector<ChangeCount> ended;
    ended.swap(Ended());
    return ended;
}

namespace {

// The file's textual, binary and extended headers: what a run that changes headers of a file
// it has not parsed may change.
constexpr int64_t kAllFileHeaderBytes = 3600 + 100 * 3200;

}  // namespace

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const std::string& path,
                                                        FileChangeKind kind, Interaction& ui) {
    return Lock(path, kind, -1, kAllFileHeaderBytes, ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const SegyFile& file, FileChangeKind kind,
                                                        Interaction& ui) {
    const int64_t headers =
        file.layout.firstTraceOffset + int64_t(file.traceCount) * file.layout.traceHeaderBytes();
    return Lock(file.fileName, kind, file.descriptor(), headers, ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Begin(const std::string& path,
                                                        const FileHandle& open, FileChangeKind kind,
                                                        Interaction& ui) {
    return Lock(path, kind, open.fd(), kAllFileHeaderBytes, ui);
}

std::unique_ptr<FileChangeScope> FileChangeScope::Lock(const std::string& path, FileChangeKind kind,
                                                       int openFd, int64_t headerBytes,
                                                       Interaction& ui) {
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
            // Refused where the run would write, unless told to go on without; a read-only
            // file is refused by the tool.
            if (writable && !withoutLock) {
                ::close(fd);
                ui.error(CannotLockText(path, error));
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
        // A replacing run killed before its rename left its temporary file: the file is ours
        // now, so that run has ended, and its file goes.
        try {
            RemoveLeftTemporaries(uint64_t(locked.st_dev), uint64_t(locked.st_ino));
        } catch (const std::exception&) {
            // Nothing to remove where the journals cannot be read.
        }
        std::unique_ptr<FileChangeScope> scope(new FileChangeScope(path, kind, fd));
        scope->undo_ = UndoEnabled();
        // Named now, on the thread that starts the run, whichever thread writes first.
        if (scope->undo_) {
            scope->tool_ = UndoLabel::tool();
            scope->settings_ = UndoLabel::settings();
        }
        scope->ui_ = &ui;
        struct stat info {};
        ::fstat(fd, &info);
        scope->mostChanged_ = kind == FileChangeKind::HeadersInPlace
                                  ? std::min<int64_t>(headerBytes, int64_t(info.st_size))
                                  : int64_t(info.st_size);
        return scope;
    }
    ui.error(FileInUseText(path));
    ++refusals;
    return nullptr;
}
