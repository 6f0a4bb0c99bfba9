// Files as the program opens them: a descriptor that closes itself, the identity of two paths,
// and the texts every tool shows when a file cannot be opened, created or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

bool FileExists(const std::string& path);

// Whether the program may change the file in place or replace it: it has a write permission bit
// (a file marked read-only stays so, even for root) and this process may write it.
bool MayChangeFile(const std::string& path);

// The bytes a new file at `path` could take: the space free to this process on the disk of the
// path's folder, plus what a regular file already at the path holds (it would be replaced).
// Nothing when the folder cannot be asked.
std::optional<int64_t> RoomForFile(const std::string& path);

// The texts every tool shows for these failures, naming the file.
std::string OpenErrorText(const std::string& path, int error);  // "Cannot open file "p". why"
// The error FileHandle gives for a path that names a pipe, a device or anything else that is not
// a regular file; OpenErrorText turns it into "... It is not a regular file."
constexpr int kNotRegularFile = -1;
std::string CreateErrorText(const std::string& path, const std::string& reason);
std::string ReadOnlyWriteText(const std::string& path);  // "... read-only; nothing was written."

// A POSIX file descriptor that closes itself on every way out. Only regular files (or links to
// them) open: the open never waits for a writer (a named pipe would block forever), and a
// folder, a pipe or a device fails with kNotRegularFile like any other unusable file.
class FileHandle {
public:
    FileHandle(const std::string& path, int openFlags, unsigned createMode = 0666);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }                                 // errno of a failed open
    int64_t size() const;                                                // -1 when it cannot be had
    bool readAt(int64_t offset, void* buffer, std::size_t count) const;  // all bytes or false

private:
    int fd_;
    int error_;
};
// True when both paths name the same file on disk (same device and inode), whatever their
// spelling. A path that does not exist is the same as no other.
bool SameFile(const std::string& first, const std::string& second);
// Whether `output` names `input`: the same text, or the same file on disk however it is spelled
// (a link, a relative path). Linux lets a second open truncate a file that is being read, so the
// tools compare by identity before they create anything.
bool NamesSameFile(const std::string& output, const std::string& input);
