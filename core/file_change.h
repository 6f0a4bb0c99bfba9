// A run that changes a file: the one place where every change of a file in place, and every
// replacement of a file by a new version, begins and ends.
//
// While the scope lives the run holds an exclusive lock on the file (flock, taken without
// waiting), so a second run on the same file - in this program or in another process, from the
// window or from the command line - is refused at once instead of interleaving its writes with
// ours. The lock goes with the process: a run that crashes or is killed releases it. Tools that
// only read take no lock.
//
// A later undo journal of in-place changes begins and ends with this scope: it knows the file,
// whether the run changes it in place or replaces it, and holds the locked descriptor of the
// file as it was when the run began.
#pragma once

#include <memory>
#include <string>

class FileHandle;
class Interaction;
class SegyFile;

enum class FileChangeKind {
    InPlace,      // bytes of the file are overwritten where they lie
    Replacement,  // a new version is written into an "SGY..." file and renamed over it
};

// "File "PATH" is in use: another run is changing it and holds its lock. ..."
std::string FileInUseText(const std::string& path);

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

    // How many runs this process has had refused because another run held their file: the
    // command line tells a refused file from a failed one by it.
    static int RefusedCount();

private:
    FileChangeScope(std::string path, FileChangeKind kind, int fd);
    // `openFd`: a descriptor the tool has open on the file already, or -1.
    static std::unique_ptr<FileChangeScope> Lock(const std::string& path, FileChangeKind kind,
                                                 int openFd, Interaction& ui);

    std::string path_;
    FileChangeKind kind_;
    int fd_;
};
