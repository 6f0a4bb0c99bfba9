// Helpers shared by the tests of the edit tools: byte views of small SEG-Y files, and the faults
// of tests/support/faults.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

// Trace t (1-based) of a whole file image.
inline std::vector<uint8_t> TraceOf(const std::vector<uint8_t>& file, int traceSize, int t) {
    const auto begin = file.begin() + 3600 + std::ptrdiff_t(t - 1) * traceSize;
    return std::vector<uint8_t>(begin, begin + traceSize);
}
