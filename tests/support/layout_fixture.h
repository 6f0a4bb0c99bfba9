// Files in the layouts SEG-Y files come in: either byte order or pair-swapped, EBCDIC or ASCII
// textual headers, revision 2 with extended textual headers, additional trace headers, trailer
// records and the 64-bit words. Each trace's samples are k + 10 * trace (k = 0, 1, ...), its
// trace sequence number (bytes 1-4) is the trace number and its CDP X (bytes 181-184) is
// 1000 + the trace number, all stored in the file's byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/segy_layout.h"

struct LayoutPlan {
    ByteOrder order = ByteOrder::BigEndian;
    TextEncoding text = TextEncoding::Ebcdic;
    int revisionMajor = 0;         // 0, 1 or 2
    int revisionMinor = 0;
    bool marker = false;           // bytes 3297-3300 hold 16909060
    int formatCode = 5;
    int samples = 10;
    int interval = 4000;
    int traces = 3;
    int extendedTextHeaders = 0;   // blocks written
    bool variableExtended = false; // bytes 3505-3506 hold -1, the last block ends the list
    int additionalTraceHeaders = 0;
    int trailerRecords = 0;
    bool declareTraceCount = false;
    bool giveFirstTraceOffset = false;
};

// The file's bytes.
std::vector<uint8_t> MakeLayoutFile(const LayoutPlan& plan);
std::string WriteLayoutFile(const std::string& path, const LayoutPlan& plan);
// Where trace n (1-based) starts in such a file, and its size.
int64_t LayoutTraceStart(const LayoutPlan& plan, int n);
int64_t LayoutPlanTraceSize(const LayoutPlan& plan);
// The layout DetectLayout finds in a file held in memory.
FileLayout LayoutOfBytes(const std::vector<uint8_t>& bytes);
