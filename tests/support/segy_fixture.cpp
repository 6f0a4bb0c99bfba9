/*
 * Makes scratch folders and minimal big-endian SEG-Y files for tests, and reads and writes files
 * as bytes. TempDir owns a fresh folder and removes it with everything in it. UndoOff disables
 * undo journaling for its lifetime and restores the previous setting.
 */
#include "tests/support/segy_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/undo_journal.h"

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trevmar-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer, so `pattern` then holds the created folder's name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Make read-only test files removable again before deleting the folder.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(),
                                     std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add,
                                     ignored);
    // Errors are ignored, so removal failures never throw from the destructor.
    std::filesystem::remove_all(path_, ignored);
}

int SegyLayout::sampleSize() const {
    const int size = SampleSizeForFormat(formatCode);
    // Formats for which SampleSizeForFormat gives 0 are laid out with 4-byte samples.
    return size == 0 ? 4 : size;
}

std::vector<uint8_t> MakeSegyBytes(const SegyLayout& layout) {
    std::vector<uint8_t> bytes(std::size_t(3600) +
                               std::size_t(layout.traceCount) * layout.traceSize());
    for (int i = 0; i < 3200; ++i) bytes[i] = 0x40;
    for (int line = 1; line <= 40; ++line) {
        bytes[(line - 1) * 80] = 0xC3;
        bytes[(line - 1) * 80 + 1] = uint8_t(0xF0 + line / 10);
        bytes[(line - 1) * 80 + 2] = uint8_t(0xF0 + line % 10);
    }
    // Interval, sample count and format code sit at bytes 16, 20 and 24 of the binary header,
    // big-endian.
    WriteInt16BE(layout.sampleInterval, 3200 + 16, bytes.data());
    WriteInt16BE(layout.samplesPerTrace, 3200 + 20, bytes.data());
    WriteInt16BE(layout.formatCode, 3200 + 24, bytes.data());
    for (int t = 1; t <= layout.traceCount; ++t) {
        uint8_t* trace = bytes.data() + 3600 + std::size_t(t - 1) * layout.traceSize();
        // The whole trace, header included, comes from PatternByte, so a test can predict any byte
        // from the trace number and offset.
        for (int i = 0; i < layout.traceSize(); ++i) trace[i] = SegyLayout::PatternByte(t, i);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream state is checked only after the write, which catches both an open and a write
    // failure.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string WriteSegy(const std::string& path, const SegyLayout& layout) {
    WriteBytes(path, MakeSegyBytes(layout));
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

UndoOff::UndoOff() : was_(UndoEnabled()) {
    SetUndoEnabled(false);
}

UndoOff::~UndoOff() {
    SetUndoEnabled(was_);
}
