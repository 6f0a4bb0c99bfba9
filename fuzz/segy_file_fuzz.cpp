// The file checks and SegyFile on any bytes: the checks agree with each other and with what
// opens, and every read stays inside the file object's buffers, whatever layout (byte order,
// revision 2 words, extended headers, trailer) the bytes claim.
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile("input.sgy", data, size);
    SilentInteraction ui;
    // The checks are tied in one direction only: a file the silent check accepts must pass the
    // reporting check, and a file that passes that check must open.
    const bool silent = IsSegyFile(path);
    const bool checked = CheckSegyFile(path, ui);
    Require(!silent || checked, "a file the silent check accepts passes the reporting check");
    auto file = SegyFile::Open(path, ui);
    Require(!checked || file != nullptr, "a file that passes the check opens");
    if (!file) return 0;
    Require(file->traceCount >= 1, "an open file has a trace");
    const FileLayout& layout = file->layout;
    Require(layout.firstTraceOffset >= kFileHeaderBytes, "traces start after the headers");
    // The sum is done in int64, so a large trace count times the trace size cannot wrap. Each
    // trailer record is kTextHeaderBytes long.
    Require(layout.firstTraceOffset + int64_t(file->traceCount) * file->traceSize +
                    int64_t(layout.trailerRecords) * kTextHeaderBytes <=
                int64_t(size),
            "every trace, and the trailer after them, lies inside the file");
    Require(file->sampleOffset() + int64_t(file->samplesPerTrace) * file->sampleSize ==
                file->traceSize,
            "a trace is its headers and its samples");
    try {
        // The buffer is one trace long. The calls below include numbers past each end (trace
        // traceCount + 5, samples -1 and samplesPerTrace + 1, and three samples more than a trace
        // holds), and none of them may throw IoError.
        std::vector<uint8_t> trace(std::size_t(file->traceSize));
        file->ReadTraceHeader(1, trace.data());
        file->ReadTrace(file->traceCount, trace.data());
        file->ReadTrace(file->traceCount + 5, trace.data());
        // The array is sized samplesPerTrace + 3, so the over-long request below has room in the
        // destination.
        std::vector<float> values(std::size_t(file->samplesPerTrace) + 3);
        file->ReadSamples(1, 1, file->samplesPerTrace + 3, values.data());
        for (int k = -1; k <= file->samplesPerTrace + 1; ++k) {
            file->GetSample(trace.data(), k);
            file->GetRawSample(trace.data(), k);
        }
        file->ReadExtendedTextHeaders();
        file->ReadTrailer();
        LayoutSummary(layout);
    } catch (const IoError&) {
        Require(false, "reads inside an unchanged file succeed");
    }
    return 0;
}
