// Small SEG-Y files of chosen samples and header words for the picture tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"

// Writes IEEE-float traces: trace t holds samples(t, k) for k = 1..samplesPerTrace; `header`
// may set words of each trace header.
inline void WriteSectionFile(const std::string& path, int traces, int samplesPerTrace, int interval,
                             const std::function<float(int, int)>& samples,
                             const std::function<void(int, uint8_t*)>& header = {}) {
    SilentInteraction quiet;
    auto file = SegyFile::Create(path, samplesPerTrace, 5, interval, quiet);
    ASSERT_TRUE(file);
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (int t = 1; t <= traces; ++t) {
        std::fill(trace.begin(), trace.end(), 0);
        WriteInt32BE(t, 0, trace.data());
        if (header) header(t, trace.data());
        for (int k = 1; k <= samplesPerTrace; ++k)
            WriteIeeeBE(samples(t, k), 240 + std::size_t(k - 1) * 4, trace.data());
        file->AppendTrace(trace.data());
    }
    file->Flush();
}
