// A run that changes a file: the one place where every change of a file in place, and every
// replacement of a file by a new version, begins and ends.
//
// While the scope lives the run holds an exclusive lock on the file (flock, taken without
// waiting), so a second run on the same file - in this program or in another process, from the
// window or from the command line - is refused at once instead of interleaving its writes with
// ours. The lock goes with the process: a run that crashes or is killed releases it. Tools that
// only read take no lock.
//
// The run's undo journal begins and ends with this scope too: the original bytes of every
// write into the file (SegyFile looks the journal up by the file it writes), or the whole file
// a replacement takes the place of, are kept before they are lost. When the journals have no
// room left for what the run keeps, the user is asked whether to go on without undo (the
// command line refuses instead).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

class FileHandle;
class Interaction;
class SegyFile;
class UndoJournal;

enum class FileChangeKind {
    InPlace,         // bytes of the file are overwritten where they lie, samples among them
    HeadersInPlace,  // only headers are overwritten: the undo copy is of those alone
    Replacement,     // a new version is written into an "SGY..." file and renamed over it
};

// "File "PATH" is in use: another run is changing it and holds its lock. ..."
std::string FileInUseText(const std::string& path);
// "Cannot lock file "PATH" for the run that changes it. REASON; nothing was written." - what a
// run (and an undo) says where the file system cannot lock the file; with the flag that allows
// the change all the same where the command line has one (SetChangeWithoutLockFlag).
std::string CannotLockText(const std::string& path, int error);
// Whether runs and undo go on where the file system cannot lock a file (off unless told).
bool ChangesWithoutLock();
void SetChangesWithoutLock(bool allowed);
// The option that allows it, named in CannotLockText ("--without-lock"); empty for none.
void SetChangeWithoutLockFlag(const std::string& flag);

// How far a run has got through the traces of the file it changes, counted where the traces are
// written: traces 1 to `through` are as the run leaves them (changed, or needing no change), the
// others as they were. The one count the tool's own stop or failure line, the command line's
// summary and the undo history go by.
struct ChangeCount {
    std::string path;
    bool counted = false;   // the run counted its traces (a run that does not, tells nothing)
    int64_t through = 0;
    bool complete = false;  // every trace it was to change is written
    bool stopped = false;   // stopped by the user (or a stop signal) before it was complete
};

class FileChangeScope {
public:
    // Begins a run that changes the file at `path`. Empty, after one error box through `ui`
    // (FileInUseText when another run holds the file), when the run may not begin; the tool
    // then leaves the file alone.
    static std::unique_ptr<FileChangeScope> Begin(const std::string& path, FileChangeKind kind,
                                                  Interaction& ui);
    // The same for a file a tool has open already: refused as well when the path no longer
    // names the file that is open (another program replaced it since), as writing to the old
    // one would change a file nobody sees.
    static std::unique_ptr<FileChangeScope> Begin(const SegyFile& file, FileChangeKind kind,
                                                  Interaction& ui);
    static std::unique_ptr<FileChangeScope> Begin(const std::string& path, const FileHandle& open,
                                                  FileChangeKind kind, Interaction& ui);
    ~FileChangeScope();  // the run has ended: the lock is released
    FileChangeScope(const FileChangeScope&) = delete;
    FileChangeScope& operator=(const FileChangeScope&) = delete;

    const std::string& path() const { return path_; }
    FileChangeKind kind() const { return kind_; }
    // The descriptor that holds the lock, open on the file the run changes.
    int descriptor() const { return fd_; }

    // The undo journal of the run that this process has under way on the file open on `fd`
    // (or with this device and inode), begun now if this is its first write; null when no run
    // holds that file or the run keeps no undo copy. Throws IoError when the journal cannot be
    // begun: the write must then not take place.
    static UndoJournal* JournalFor(int fd);
    static UndoJournal* JournalFor(dev_t device, ino_t inode);

    // How many runs this process has had refused because another run held their file: the
    // command line tells a refused file from a failed one by it.
    static int RefusedCount();

    // The run under way on the file open on `fd` (or with this device and inode); null when
    // none.
    static FileChangeScope* Holding(int fd);
    static FileChangeScope* Holding(dev_t device, ino_t inode);
    // Traces 1 to `trace` are as the run leaves them (see ChangeCount).
    void Through(int64_t trace);
    // Every trace the run was to change is written: the run is complete, even when a stop
    // came after its last trace.
    void Complete();
    const ChangeCount& count() const { return count_; }
    // The counts of the runs that have ended since the last call, in the order they ended.
    static std::vector<ChangeCount> TakeEnded();

private:
    FileChangeScope(std::string path, FileChangeKind kind, int fd);
    // `openFd`: a descriptor the tool has open on the file already, or -1. `headerBytes`: for
    // a run that changes headers only, the bytes of the headers it may change.
    static std::unique_ptr<FileChangeScope> Lock(const std::string& path, FileChangeKind kind,
                                                 int openFd, int64_t headerBytes, Interaction& ui);
    UndoJournal* journal();

    std::string path_;
    FileChangeKind kind_;
    int fd_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool undo_ = false;
    int64_t mostChanged_ = 0;  // the bytes the run may change, at most: what its copy may need
    Interaction* ui_ = nullptr;
    std::string tool_, settings_;  // what the history calls the run
    std::unique_ptr<UndoJournal> journal_;
    ChangeCount count_;
};
