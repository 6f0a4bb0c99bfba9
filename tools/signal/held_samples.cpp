/*
 * Collects per-file counts of clipped samples and joins them into one report.
 */
#include "tools/signal/held_samples.h"

void HeldSamples::add(const std::string& path, int formatCode, int64_t count) {
    // A zero or negative count adds no line.
    if (count > 0) files_.push_back({path, formatCode, count});
}

int64_t HeldSamples::total() const {
    int64_t total = 0;
    for (const File& f : files_) total += f.count;
    return total;
}

std::string HeldSamples::text() const {
    std::string text;
    // Lines are separated by "\n", with no newline before the first or after the last.
    for (const File& f : files_)
        text += (text.empty() ? "" : "\n") + std::string("number of samples clipped = ") +
                std::to_string(f.count) + " in " + f.path + " (beyond the range of sample format " +
                std::to_string(f.formatCode) + ", held at its limits)";
    return text;
}
