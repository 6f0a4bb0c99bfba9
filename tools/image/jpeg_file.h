// JPEG files of pictures, through libjpeg-turbo. A picture is saved into a temporary file beside
// its final name and renamed over it only when complete, so a failed save (a full disk, a folder
// without write permission) leaves no half-written image under that name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height pixels (blue, green, red and an unused byte each, row-major) as a colour
// JPEG at `quality` (1..100; 0 counts as 1) and saves it at `path`, replacing a file there.
// Returns an empty text, or the reason it failed.
std::string SaveJpeg(const uint32_t* pixels, int width, int height, int quality,
                     const std::string& path);

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, row-major
};
// Reads a JPEG file; false when it is not one.
bool LoadJpeg(const std::string& path, DecodedJpeg& picture);
