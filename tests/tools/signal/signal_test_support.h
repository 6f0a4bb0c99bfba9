// What the signal tests share: the SciPy/NumPy reference script and raw number files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

// Builds a command string: the Python interpreter, then the reference script's path under the
// source folder, then the caller's arguments after one space.
inline std::string SignalReference(const std::string& arguments) {
    return "/usr/bin/python3 " + std::string(TREVMAR_SOURCE_DIR) +
           "/tests/tools/signal/signal_reference.py " + arguments;
}

template <typename T>
void WriteRaw(const std::string& path, const std::vector<T>& values) {
    // The vector's bytes are written as they lie in memory, so the file holds the host's byte
    // order and no size or header.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              std::streamsize(values.size() * sizeof(T)));
}

inline std::vector<double> ReadDoubles(const std::string& path) {
    // Opening at the end makes tellg the file size; integer division drops a trailing partial
    // value, so a 20-byte file gives two doubles.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = std::size_t(in.tellg());
    std::vector<double> values(size / sizeof(double));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(values.data()),
            std::streamsize(values.size() * sizeof(double)));
    return values;
}

// A trace with energy across the band: a few sines, a spike and a step.
inline std::vector<float> TestTrace(int n) {
    std::vector<float> x(std::size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        // t is in seconds at a 4 ms interval: sines of 3, 30 and 100 Hz, plus a step of 250 on
        // samples past the middle.
        const double t = i * 0.004;
        x[std::size_t(i)] =
            float(1000 * std::sin(2 * M_PI * 3 * t) + 700 * std::sin(2 * M_PI * 30 * t) +
                  400 * std::sin(2 * M_PI * 100 * t + 0.3) + (i > n / 2 ? 250 : 0));
    }
    // The spike goes on sample n/3; the guard keeps n of 0 from indexing an empty vector.
    if (n > 0) x[std::size_t(n / 3)] += 3000;
    return x;
}

inline double MaxAbs(const std::vector<double>& values) {
    // Starting at 0 makes an empty vector give 0; magnitudes are compared, so the sign of the
    // largest value is lost.
    double m = 0;
    for (double v : values) m = std::max(m, std::fabs(v));
    return m;
}

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"

// A SEG-Y file of real signals: trace t holds TestTrace scaled by t, its header the trace
// number in bytes 1-4, `tfs` in bytes 109-110 and the sample count in bytes 115-116.
inline void WriteSignalFile(const std::string& path, int formatCode, int interval, int traces,
                            int samples, int tfs = 0) {
    SilentInteraction quiet;
    auto file = SegyFile::Create(path, samples, formatCode, interval, quiet);
    ASSERT_TRUE(file);
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    const std::vector<float> x = TestTrace(samples);
    for (int t = 1; t <= traces; ++t) {
        // Cleared for each trace so that no header word or sample of the previous trace stays in
        // the buffer.
        std::fill(trace.begin(), trace.end(), 0);
        // Offsets are zero-based: 0 is bytes 1-4, 108 is bytes 109-110, 114 is bytes 115-116 and
        // 116 is bytes 117-118, the sample interval.
        WriteInt32BE(t, 0, trace.data());
        WriteInt16BE(tfs, 108, trace.data());
        WriteInt16BE(samples, 114, trace.data());
        WriteInt16BE(interval, 116, trace.data());
        for (int k = 1; k <= samples; ++k)
            file->SetSample(trace.data(), SampleValue{k, double(x[std::size_t(k - 1)]) * t / 10.0});
        file->AppendTrace(trace.data());
    }
    file->Flush();
}

inline std::vector<float> ReadTraceValues(SegyFile& file, int t) {
    std::vector<float> values(std::size_t(file.samplesPerTrace));
    // Reads samples 1 to samplesPerTrace of trace t into the float buffer, which is sized to
    // exactly that count.
    file.ReadSamples(t, 1, file.samplesPerTrace, values.data());
    return values;
}
