/*
 * Encodes a buffer of 32-bit BGRX pixels with TurboJPEG and saves it by writing a temporary file
 * beside the target, flushing it and renaming it over the target. It also decodes a JPEG file into
 * packed RGB bytes. Compressor ties the encoder handle and the encoder's output buffer to one
 * scope, so every early return in SaveJpeg frees both.
 */
#include "tools/image/jpeg_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// tjCompress2 allocates the encoded data into `buffer` while it is null. The destructor releases
// whatever exists on every return path, including a failed tjInitCompress.
struct Compressor {
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    ~Compressor() {
        if (buffer) tjFree(buffer);
        if (handle) tjDestroy(handle);
    }
};

std::string SaveError(const std::string& path, const std::string& reason) {
    return "Cannot save the image \"" + path + "\". " + reason;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once. With a umask
// of 022 the result is 0644, the mode a plain create would give; mkstemp makes the file 0600.
mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// write may store fewer bytes than asked or be interrupted by a signal. The loop resumes after the
// bytes written and retries on EINTR; any other failure returns false with errno left for the
// caller.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

}  // namespace

std::string SaveJpeg(const uint32_t* pixels, int width, int height, int quality,
                     const std::string& path) {
    // The byte view of `pixels` and the row pitch of width * 4 below hold only for four-byte
    // pixels.
    static_assert(sizeof(uint32_t) == 4);
    Compressor jpeg;
    if (!jpeg.handle) return SaveError(path, "The JPEG encoder could not be started.");
    unsigned long size = 0;
    // Full colour resolution: thin red and black wiggles would blur into each other at half.
    const int result = tjCompress2(jpeg.handle,
                                   reinterpret_cast<const unsigned char*>(pixels),
                                   width,
                                   width * 4,
                                   height,
                                   TJPF_BGRX,
                                   &jpeg.buffer,
                                   &size,
                                   TJSAMP_444,
                                   std::clamp(quality, 1, 100),
                                   TJFLAG_ACCURATEDCT);
    if (result != 0) return SaveError(path, tjGetErrorStr2(jpeg.handle));

    // The temporary is in the target's folder, so the rename stays on one file system. mkstemp
    // overwrites the six X characters in place.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return SaveError(path, std::strerror(errno));
    bool written = ::fchmod(fd, CreationMode()) == 0 && WriteAll(fd, jpeg.buffer, size);
    // errno is taken at once, before later calls can change it, so the first failure's reason is
    // reported.
    int error = written ? 0 : errno;
    // A full disk may show only when the data reach it.
    if (written && ::fsync(fd) != 0) written = false, error = errno;
    // The descriptor is closed on every path, but a close error counts only when everything before
    // it succeeded.
    if (::close(fd) != 0 && written) written = false, error = errno;
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = false, error = errno;
    if (!written) {
        ::unlink(temporary.c_str());
        return SaveError(path, std::strerror(error));
    }
    return {};
}

bool LoadJpeg(const std::string& path, DecodedJpeg& picture) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (bytes.empty()) return false;
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    bool ok =
        tjDecompressHeader3(
            handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) == 0;
    if (ok) {
        picture.width = width;
        picture.height = height;
        // The buffer is sized from the header before decoding: a 100 x 50 picture gets 15000
        // bytes, with a row pitch of width * 3.
        picture.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
        ok = tjDecompress2(handle,
                           bytes.data(),
                           bytes.size(),
                           picture.rgb.data(),
                           width,
                           width * 3,
                           height,
                           TJPF_RGB,
                           0) == 0;
    }
    // The handle is freed whether or not decoding succeeded.
    tjDestroy(handle);
    return ok;
}
