// Replacing a file by a new version of it. The new version is written into an "SGY..."
// temporary file in the file's own folder and renamed over the file only when it is complete,
// so the file is never lost: every failure leaves it as it was and removes the temporary file.
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

// "Unable to create temp file\r\nfile: " + path
std::string TempFileErrorText(const std::string& path);

// Removes the temporary files of the replacements still under way, for a program that must end
// at once (a second interrupt): it makes only async-signal-safe calls, so a signal handler may
// call it. The replacements' own failures and stops remove their files themselves.
void RemoveTemporaryFilesNow();

class FileReplacement {
public:
    // `path` is the file to replace and `originalFd` a descriptor open on it: the file it names
    // is the one the replacement may take the place of. A path through symbolic links replaces
    // the file they lead to (the temporary file goes into that file's folder); the links stay.
    FileReplacement(std::string path, int originalFd);
    ~FileReplacement();  // removes the temporary file unless it was committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    enum class Start { Ready, ReadOnly, NoTemporary };
    // Refuses a file the program may not change (ReadOnly: show ReadOnlyWriteText) before
    // anything is written, then creates the empty temporary file (NoTemporary: show
    // TempFileErrorText).
    Start start();
    const std::string& temporaryPath() const { return temporary_; }

    // Gives the temporary file the original's permissions (and, run as root, its owner) and
    // renames it over the path, after checking that the path still names the file that was
    // opened. Returns an empty text on success; otherwise the reason, with the temporary file
    // removed and whatever is at the path left alone.
    std::string commit();
    // Removes the temporary file; the original stays as it was.
    void discard();

private:
    std::string path_;
    std::string temporary_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool identified_ = false;
    int slot_ = -1;  // where RemoveTemporaryFilesNow finds the temporary file
    bool journaled_ = false;  // the run's undo journal names the temporary file
};
