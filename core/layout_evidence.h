// What the bytes of a file say about how it is laid out, beyond its binary header: whether a
// block reads as text, whether trace headers found where a reading puts them look like trace
// headers, and whether the samples there look like numbers. The layout detection weighs
// readings of a file by these; validation and the file checks name what does not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/segy_layout.h"

// How a block of a file reads: printable characters (EBCDIC or ASCII, blanks included), only
// zero bytes, or anything else (binary numbers: trace headers and samples).
enum class BlockContent { Text, Empty, Data };
BlockContent ContentOf(const uint8_t* bytes, std::size_t count);

// How well a reading of a file is borne out by the file: the trace headers it finds at a few
// traces (the first, the second, one in the middle, the last) and the samples of those traces.
struct ReadingEvidence {
    int headersRead = 0;
    int headersAsText = 0;     // headers that read as text: the reading is wrong
    int wordsAgreeing = 0;     // samples-per-trace and interval words that match the binary's
    int wordsDisagreeing = 0;  // the same words holding other values
    int samplesJudged = 0;     // float samples looked at (integer formats say nothing)
    int samplesPlausible = 0;  // of those, zero or finite numbers of a usual magnitude

    // A figure to compare readings by: agreeing words count most, then plausible samples.
    double weight() const;
};
ReadingEvidence WeighReading(const FileLayout& layout, const LayoutReader& read,
                             int64_t fileSize);

// Empty when the trace headers a few traces into the file read like the first one; otherwise a
// sentence naming the first trace whose header does not ("trace 2's header (byte 3880) gives
// 17 samples and an interval of 0, where the first trace's give 1000 and 2000: ..."). Only
// asked when the first trace's header agrees with the binary header, so a file whose writer
// left those words empty is never blamed.
std::string TraceHeaderProblem(const FileLayout& layout, const LayoutReader& read,
                               int64_t fileSize);

// A sentence when the first trace header's sample interval (bytes 117-118) differs from the
// binary header's; empty when they agree or the header leaves the word at 0.
std::string TraceIntervalNote(const FileLayout& layout, const LayoutReader& read,
                              int64_t fileSize);

// Whether the file starts like a Seismic Unix file: a 240-byte trace header at byte 0 whose
// samples-per-trace word (bytes 115-116, either byte order) makes traces that fill the file.
bool LooksLikeSeismicUnix(const uint8_t* start, int64_t fileSize);
