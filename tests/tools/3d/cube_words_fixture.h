// The cubes of cube_fixture.h with their words elsewhere: inline and xline numbers at other
// bytes (and in another format), X and Y at another pair; the usual places left zero.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/3d/cube_fixture.h"

inline std::string MakeCubeAt(const std::string& path, const std::vector<Position3D>& positions,
                              int inlineByte, int xlineByte,
                              HeaderValueFormat format = HeaderValueFormat::Int32,
                              int xByte = 73) {
    MakeCube(path, positions);
    auto bytes = ReadBytes(path);
    for (std::size_t t = 0; t < positions.size(); ++t) {
        uint8_t* h = bytes.data() + 3600 + t * kCubeTraceSize;
        const int32_t x = ReadInt32BE(h, 72), y = ReadInt32BE(h, 76);
        std::fill(h + 72, h + 80, uint8_t(0));
        std::fill(h + 196, h + 204, uint8_t(0));
        WriteHeaderValue(positions[t].first, format, Rounding::HalfEven, inlineByte - 1, h,
                         ByteOrder::BigEndian);
        WriteHeaderValue(positions[t].second, format, Rounding::HalfEven, xlineByte - 1, h,
                         ByteOrder::BigEndian);
        WriteInt32BE(x, std::size_t(xByte - 1), h);
        WriteInt32BE(y, std::size_t(xByte + 3), h);
    }
    WriteBytes(path, bytes);
    return path;
}
