// The error every file operation of the program throws when a read or write fails.
#pragma once

#include <stdexcept>

// A read or write that failed or moved fewer bytes than asked. The text names the file.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
