#include "core/file_checks.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/segy_layout.h"

FileLayout ReadFileLayout(const FileHandle& file, int64_t size) {
    uint8_t headers[kFileHeaderBytes] = {};
    file.readAt(0, headers, std::size_t(std::min<int64_t>(size, kFileHeaderBytes)));
    return DetectLayout(headers, size, [&file](int64_t offset, uint8_t* buffer, std::size_t n) {
        return file.readAt(offset, buffer, n);
    });
}

namespace {

// The number of whole traces the size holds, or -1 when bytes are left over or none is there.
int64_t WholeTraces(int64_t fileSize, const FileLayout& layout) {
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    return traces >= 1 && LayoutLeftoverBytes(layout, fileSize) == 0 ? traces : -1;
}

}  // namespace

FileHandle::FileHandle(const std::string& path, int openFlags, unsigned createMode)
    : fd_(::open(path.c_str(), openFlags | O_CLOEXEC | O_NONBLOCK, createMode)),
      error_(fd_ < 0 ? errno : 0) {
    if (fd_ < 0) return;
    struct stat info {};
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
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? int64_t(info.st_size) : -1;
}

bool FileHandle::readAt(int64_t offset, void* buffer, std::size_t count) const {
    return ::pread(fd_, buffer, count, offset) == ssize_t(count);
}

std::string OpenErrorText(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " +
           (error == kNotRegularFile ? std::string("It is not a regular file.")
                                     : std::string(std::strerror(error)));
}

std::string TooManyTracesText(const std::string& path, int64_t traces) {
    return path + "\nThe file holds " + std::to_string(traces) +
           " traces, more traces than this program can address (" + std::to_string(kMaxTraceCount) +
           ").";
}

bool CheckHasSamples(const SegyFile& file, Interaction& ui) {
    if (file.samplesPerTrace >= 1) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe traces of this file hold no samples (0 samples per trace); "
                   "the file was not changed.");
    return false;
}

bool CheckSamplesCanBeRewritten(const SegyFile& file, Interaction& ui) {
    if (file.formatCode != 4) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe samples of this file are in format 4 (fixed point with gain), which "
                   "this program cannot decode; the file was not changed.");
    return false;
}

bool MayChangeFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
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

bool IsSegyFile(const std::string& path) {
    if (!FileExists(path)) return false;
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) return false;
    const int64_t size = file.size();
    if (size < kFileHeaderBytes) return false;
    const FileLayout layout = ReadFileLayout(file, size);
    if (layout.sampleInterval < 1 || layout.sampleInterval > 10000) return false;
    if (layout.sampleSize() == 0) return false;
    const int64_t traces = WholeTraces(size, layout);
    return traces >= 1 && traces <= kMaxTraceCount;
}

bool CheckSegyFile(const std::string& path, Interaction& ui) {
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) {
        ui.message(MessageKind::Error, OpenErrorText(path, file.error()));
        return false;
    }
    const int64_t size = file.size();
    if (size < kFileHeaderBytes) {
        ui.message(MessageKind::Error,
                   path + "\nUnknown file format\nFile smaller than 3600 bytes");
        return false;
    }
    const FileLayout layout = ReadFileLayout(file, size);
    if (layout.sampleInterval == 0) {
        ui.message(MessageKind::Error,
                   path + "\nUnusual sample interval = " + std::to_string(layout.sampleInterval));
        return false;
    }
    if (layout.sampleSize() == 0) {
        ui.message(MessageKind::Error,
                   path + "\nUnknown sample code " + std::to_string(layout.formatCode));
        return false;
    }
    const int64_t traces = WholeTraces(size, layout);
    if (traces > kMaxTraceCount) {
        ui.message(MessageKind::Error, TooManyTracesText(path, traces));
        return false;
    }
    if (traces >= 1) return true;
    ui.message(MessageKind::Error, path + "\nUnknown file format\npossible: variable trace length");
    return false;
}
