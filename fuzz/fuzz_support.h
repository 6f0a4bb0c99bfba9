// What the fuzz targets share: a folder of their own for the files they make, and a reader
// that takes numbers off the front of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The per-process work folder (removed when the process ends).
const std::string& FuzzFolder();
// Writes `bytes` to a file of that name in the work folder and returns its path.
std::string FuzzFile(const char* name, const uint8_t* bytes, std::size_t size);
std::string ReadWholeFile(const std::string& path);
// Whether the work folder holds a file whose name starts with "SGY" (a temporary file left).
bool FuzzFolderHasTemporaryFile();
// A program's own consistency check: a broken rule ends the process so the fuzzer keeps the input.
void Require(bool condition, const char* rule);

class InputReader {
public:
    InputReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <typename T>
    T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_);
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    const uint8_t* rest() const { return data_; }
    std::size_t restSize() const { return size_; }

private:
    const uint8_t* data_;
    std::size_t size_;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
