// Small SEG-Y files written byte by byte for tests, and a temporary folder that removes itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Undo copies off for the life of the object: for tests of what a failed write of the file
// itself does, which the undo copy's own write would otherwise fail first.
class UndoOff {
public:
    UndoOff();
    ~UndoOff();
    UndoOff(const UndoOff&) = delete;
    UndoOff& operator=(const UndoOff&) = delete;

private:
    bool was_;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct SegyLayout {
    int samplesPerTrace = 10;
    int formatCode = 1;
    int sampleInterval = 2000;
    int traceCount = 3;
    int sampleSize() const;
    int traceSize() const { return 240 + samplesPerTrace * sampleSize(); }
    // Byte i of trace t (1-based): a pattern that differs between traces and positions, so a
    // trace moved or copied to the wrong place shows up in a byte comparison.
    static uint8_t PatternByte(int trace, int i) { return uint8_t(trace * 31 + i * 7 + 1); }
};

// Builds a whole file in memory: text header "C01..." in EBCDIC, binary header words 17-18,
// 21-22, 25-26 and the traces filled with PatternByte.
std::vector<uint8_t> MakeSegyBytes(const SegyLayout& layout);
std::string WriteSegy(const std::string& path, const SegyLayout& layout);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
