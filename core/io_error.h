// The error every file operation of the program throws when a read or write fails.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A read or write that failed or moved fewer bytes than asked. The text names the file.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // A write that failed part-way: `written` bytes from its start reached the file.
    IoError(const std::string& text, int64_t written) : std::runtime_error(text), written_(written) {}
    int64_t bytesWritten() const { return written_; }  // 0 when nothing is known to be written

private:
    int64_t written_ = 0;
};
