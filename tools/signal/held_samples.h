// Samples a run could not store as computed: a value beyond the range of the file's integer
// sample format is held at the nearest end of that range (see EncodeSamples), and the run says
// how many, file by file, in the words the clip uses for its own count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HeldSamples {
public:
    // Files with no held sample are not named.
    void add(const std::string& path, int formatCode, int64_t count);
    bool empty() const { return files_.empty(); }
    int64_t total() const;
    // One line per file: "number of samples clipped = 17 in /data/a.sgy (beyond the range of
    // sample format 3, held at its limits)".
    std::string text() const;

private:
    struct File {
        std::string path;
        int formatCode = 0;
        int64_t count = 0;
    };
    std::vector<File> files_;
};
