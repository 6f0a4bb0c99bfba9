// The header graph, the interpolation, the word setting, the reversal and the header report on
// odd files and odd words: they end, read and write only inside the 240-byte headers, and never
// change the size of the file.
#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/edit/header_reports.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/header_graph.h"
#include "tools/headers/header_interpolation.h"

namespace {
// Any byte maps to one of the four formats by taking it modulo 4, so every input picks a valid
// value; for example, code 6 gives format 2.
HeaderValueFormat FormatOf(uint8_t code) { return HeaderValueFormat(code % 4); }

// A failed stat gives -1, so a file that could not be measured afterwards fails the closing size
// comparison.
int64_t SizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    // The settings come first and the file's bytes after them; the signed 16-bit reads let the
    // start and the trace numbers go negative.
    const int byte = input.take<uint8_t>();
    const HeaderValueFormat format = FormatOf(input.take<uint8_t>());
    const int start = input.take<int16_t>();
    const int window = input.take<uint16_t>();
    const double first = input.take<double>(), last = input.take<double>();
    const int firstTrace = input.take<int16_t>(), lastTrace = input.take<int16_t>();
    // Whatever input is left becomes the whole file, so its headers and its length are arbitrary.
    const std::string path = FuzzFile("headers.sgy", input.rest(), input.restSize());
    const int64_t before = SizeOf(path);

    SilentInteraction ui;
    {
        // The file lives in its own block so it is closed before the size is measured again.
        auto file = SegyFile::Open(path, ui);
        // A file that does not open ends the run without counting as a failure.
        if (!file) return 0;
        try {
            GraphSettings graph{byte, format, start, window};
            DrawHeaderGraph(*file, graph, ui);
            // The result is dropped; the call only has to end without reading outside the headers,
            // whatever the trace numbers.
            ReadInterpolationEnds(*file, byte, firstTrace, lastTrace);
            HeaderInterpolation interpolation{byte, format, first, last, firstTrace, lastTrace};
            InterpolateHeaderWord(*file, interpolation, ui);
            // The window fields hold whole numbers in range and values that are numbers.
            if (CheckByteLocation(byte, format, kTraceHeaderBytes).empty() &&
                std::fabs(first) < 2e9 && std::fabs(last) < 2e9) {
                // The guard above keeps both ends below 2e9 in size, and it excludes NaN, so the
                // int32_t conversions stay within range.
                HeaderWordRange range{byte,
                                      format,
                                      int32_t(first),
                                      int32_t(last),
                                      first,
                                      last,
                                      firstTrace,
                                      lastTrace};
                SetHeaderWordOverTraces(*file, range, ui);
            }
            // Reversal runs only on files of at most 64 traces, which bounds the time a run takes.
            if (file->traceCount <= 64) ReverseTraces(*file, ui);
        } catch (const IoError&) {
            Require(false, "in-place header work on an unchanged file succeeds");
        }
    }
    // This runs after the file object is gone, so anything written through it counts.
    Require(SizeOf(path) == before, "in-place work keeps the size of the file");

    // The start and the window give only their low bytes as byte positions, and the window's high
    // byte picks the fourth column's format.
    const ReportColumn columns[4] = {{byte, format},
                                     {start & 0xFF, format},
                                     {0, format},
                                     {window & 0xFF, FormatOf(uint8_t(window >> 8))}};
    // The report is written only for columns the check accepts and for a file still recognised as
    // SEG-Y.
    if (CheckReportColumns(columns).empty() && IsSegyFile(path))
        WriteTraceHeaderReport(
            {path}, columns, TraceReportFilter(byte % 3), FuzzFolder() + "/report.txt", ui);
    return 0;
}
