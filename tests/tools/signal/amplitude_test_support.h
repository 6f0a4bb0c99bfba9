// Small SEG-Y files of chosen sample values for the amplitude tests.
#pragma once

#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"

// Writes a file whose trace t holds traces[t-1] (all of one length) in `formatCode`; each trace
// header carries its trace number in bytes 1-4 and a pattern in bytes 5-240.
inline std::string WriteTraces(const std::string& path,
                               const std::vector<std::vector<double>>& traces, int formatCode = 5,
                               int sampleInterval = 4000) {
    SilentInteraction quiet;
    const int samples = traces.empty() ? 0 : int(traces.front().size());
    auto file = SegyFile::Create(path, samples, formatCode, sampleInterval, quiet);
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (std::size_t t = 0; t < traces.size(); ++t) {
        WriteInt32BE(int32_t(t + 1), 0, trace.data());
        for (int i = 4; i < 240; ++i) trace[std::size_t(i)] = uint8_t(i * 3 + t);
        for (int k = 1; k <= samples; ++k)
            file->SetSample(trace.data(), SampleValue{k, traces[t][std::size_t(k - 1)]});
        file->AppendTrace(trace.data());
    }
    file->Flush();
    return path;
}

// The samples of every trace as the file decodes them.
inline std::vector<std::vector<double>> ReadTraces(const std::string& path) {
    SilentInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    std::vector<std::vector<double>> traces;
    if (!file) return traces;
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    for (int t = 1; t <= file->traceCount; ++t) {
        file->ReadTrace(t, trace.data());
        std::vector<double> values;
        for (int k = 1; k <= file->samplesPerTrace; ++k)
            values.push_back(file->GetSample(trace.data(), k).value);
        traces.push_back(values);
    }
    return traces;
}
