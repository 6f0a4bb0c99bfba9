// Small 3D files for the tests of the 3D tools: traces at (inline, xline) positions, in the
// order given, with the inline number at byte 197 and the xline number at 201 (32-bit), X at
// byte 73 = 1000 + 25 xline and Y at byte 77 = 5000 + 25 inline, and samples that differ from
// trace to trace and are never zero.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/number_formats.h"
#include "tests/support/segy_fixture.h"

using Position3D = std::pair<int, int>;  // inline, xline

constexpr int kCubeSamples = 4;
constexpr int kCubeTraceSize = 240 + 4 * kCubeSamples;

inline std::vector<Position3D> Grid(int firstInline, int lastInline, int firstXline,
                                    int lastXline) {
    std::vector<Position3D> positions;
    const int inlineStep = lastInline >= firstInline ? 1 : -1;
    const int xlineStep = lastXline >= firstXline ? 1 : -1;
    for (int il = firstInline;; il += inlineStep) {
        for (int xl = firstXline;; xl += xlineStep) {
            positions.push_back({il, xl});
            if (xl == lastXline) break;
        }
        if (il == lastInline) break;
    }
    return positions;
}

// The grid with the xlines of each inline rotated (the second half first): sorted by inline
// number, not by xline number within an inline.
inline std::vector<Position3D> GridWithXlinesRotated(int firstInline, int lastInline,
                                                     int firstXline, int lastXline) {
    std::vector<Position3D> positions;
    for (int il = firstInline; il <= lastInline; ++il) {
        std::vector<Position3D> line = Grid(il, il, firstXline, lastXline);
        std::rotate(line.begin(), line.begin() + long(line.size() / 2), line.end());
        positions.insert(positions.end(), line.begin(), line.end());
    }
    return positions;
}

// What the 3D tools say of GridWithXlinesRotated(1, 10, 200, 229) at `path` when they refuse
// it, having written nothing to `output`.
inline std::string RotatedXlinesRefusal(const std::string& path, const std::string& output) {
    return "The file " + path +
           " is not sorted by xline number within inline 1 (trace 16 has xline 200); the traces "
           "of an xline cannot be found in it.\nFile " + output +
           " holds the traces before that inline.";
}

inline std::vector<Position3D> Without(std::vector<Position3D> positions,
                                       const std::vector<Position3D>& removed) {
    std::vector<Position3D> kept;
    for (const Position3D& p : positions) {
        bool gone = false;
        for (const Position3D& r : removed) gone = gone || p == r;
        if (!gone) kept.push_back(p);
    }
    return kept;
}

inline std::string MakeCube(const std::string& path, const std::vector<Position3D>& positions) {
    auto bytes = MakeSegyBytes(SegyLayout{kCubeSamples, 1, 4000, int(positions.size())});
    for (std::size_t t = 0; t < positions.size(); ++t) {
        uint8_t* trace = bytes.data() + 3600 + t * kCubeTraceSize;
        std::fill(trace, trace + 240, uint8_t(0));
        WriteInt32BE(int(t + 1), 0, trace);
        WriteInt32BE(positions[t].first, 196, trace);
        WriteInt32BE(positions[t].second, 200, trace);
        // Coordinates of line numbers near the 32-bit limit keep their low 32 bits.
        WriteInt32BE(int32_t(uint32_t(1000 + 25 * int64_t(positions[t].second))), 72, trace);
        WriteInt32BE(int32_t(uint32_t(5000 + 25 * int64_t(positions[t].first))), 76, trace);
        for (int k = 0; k < 4 * kCubeSamples; ++k) trace[240 + k] = uint8_t(1 + (t * 13 + k) % 250);
    }
    WriteBytes(path, bytes);
    return path;
}

// The (inline, xline) of each trace of a file made by MakeCube or by a 3D tool from one.
inline std::vector<Position3D> PositionsOf(const std::string& path) {
    const auto bytes = ReadBytes(path);
    std::vector<Position3D> positions;
    for (std::size_t o = 3600; o + kCubeTraceSize <= bytes.size(); o += kCubeTraceSize)
        positions.push_back(
            {ReadInt32BE(bytes.data() + o, 196), ReadInt32BE(bytes.data() + o, 200)});
    return positions;
}
