// The file checks and SegyFile on any bytes: the checks agree with each other and with what
// opens, and every read stays inside the file object's buffers.
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile("input.sgy", data, size);
    SilentInteraction ui;
    const bool silent = IsSegyFile(path);
    const bool checked = CheckSegyFile(path, ui);
    Require(!silent || checked, "a file the silent check accepts passes the reporting check");
    auto file = SegyFile::Open(path, ui);
    Require(!checked || file != nullptr, "a file that passes the check opens");
    if (!file) return 0;
    Require(file->traceCount >= 1, "an open file has a trace");
    Require(
        int64_t(kFileHeaderBytes) + int64_t(file->traceCount) * file->traceSize <= int64_t(size),
        "every trace lies inside the file");
    try {
        std::vector<uint8_t> trace(std::size_t(file->traceSize));
        file->ReadTraceHeader(1, trace.data());
        file->ReadTrace(file->traceCount, trace.data());
        file->ReadTrace(file->traceCount + 5, trace.data());
        std::vector<float> values(std::size_t(file->samplesPerTrace) + 3);
        file->ReadSamples(1, 1, file->samplesPerTrace + 3, values.data());
        for (int k = -1; k <= file->samplesPerTrace + 1; ++k) {
            file->GetSample(trace.data(), k);
            file->GetRawSample(trace.data(), k);
        }
    } catch (const IoError&) {
        Require(false, "reads inside an unchanged file succeed");
    }
    return 0;
}
