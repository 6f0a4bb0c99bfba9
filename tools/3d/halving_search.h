// Finding traces of a sorted 3D file by halving: the first and the last trace of a span whose
// header word carries a value, reading only the trace headers the halving visits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/number_formats.h"

class SegyFile;

// One trace-header word: 1-based byte position and format.
struct HeaderWord {
    int byteLocation = 1;
    HeaderValueFormat format = HeaderValueFormat::Int32;
};

// The word of trace t as stored (not truncated). Throws IoError when the read fails.
double ReadWord(SegyFile& file, int trace, const HeaderWord& word);

// A search's answer: a trace number and an indicator. The indicator's sign is the direction of
// the span (+ ascending, - descending: the word's value at hi below its value at lo). Its
// magnitude is 1 when the trace carries the target, 2 when the target lies below the smallest
// or above the largest value of the span, 3 when it lies between them but no trace carries it.
// Tools that do not tell 2 from 3 use IsAbsent.
struct TraceSearch {
    int trace = 1;
    int indicator = 1;
    bool found() const { return indicator == 1 || indicator == -1; }
    bool descending() const { return indicator < 0; }
};

// In an ascending span lo..hi: the first trace whose value (truncated to a whole number) is at
// least `target`; in a descending span, the last such trace. Traces lo and hi must lie in the
// file and lo <= hi. Throws IoError when a read fails.
TraceSearch FindFirstTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double target);
// In an ascending span the last trace whose value is at most `target`; in a descending span the
// first such trace.
TraceSearch FindLastTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double target);

// The same searches over values already read: values[lo..hi] stand for the traces lo..hi.
TraceSearch FindFirstValue(const std::vector<double>& values, int lo, int hi, double target);
TraceSearch FindLastValue(const std::vector<double>& values, int lo, int hi, double target);

// Empty when every word lies inside the 240-byte trace header; otherwise the message naming the
// first that does not, with `what` ("inline number", ...) in front.
std::string CheckHeaderWord(const HeaderWord& word, const std::string& what);
