// Whether a path holds a SEG-Y file the SegyFile object can handle: every trace the size the
// binary header gives, with nothing left over. IsSegyFile answers silently; CheckSegyFile tells
// the user what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Interaction;

bool IsSegyFile(const std::string& path);
bool CheckSegyFile(const std::string& path, Interaction& ui);

bool FileExists(const std::string& path);

// The texts every tool shows for these failures, naming the file.
std::string OpenErrorText(const std::string& path, int error);  // "Cannot open file "p". why"
std::string CreateErrorText(const std::string& path, const std::string& reason);
std::string ReadOnlyWriteText(const std::string& path);  // "... read-only; nothing was written."

// A POSIX file descriptor that closes itself on every way out. A folder does not open (EISDIR),
// so a path that names one fails like any other unusable file.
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
};  // a regular file (or a link to one)
// True when both paths name the same file on disk (same device and inode), whatever their
// spelling. A path that does not exist is the same as no other.
bool SameFile(const std::string& first, const std::string& second);
