// What the section view's two window modules share: the sections a file can show and the header
// words its trace axis offers ready made.
#pragma once

#include "core/number_formats.h"

// The choices of SectionKindCombo, in its order.
enum class SectionKind { Whole = 0, Inline = 1, Crossline = 2, TimeSlice = 3 };

struct AxisWord {
    const char* name;
    int byte;  // 0: none (the trace number, or a word typed in); -1: the inline word, -2 the xline
    HeaderValueFormat format;
};
inline constexpr AxisWord kAxisWords[] = {{"Trace number", 0, HeaderValueFormat::Int32},
                                          {"CDP", 21, HeaderValueFormat::Int32},
                                          {"Shotpoint", 197, HeaderValueFormat::Int32},
                                          {"Inline", -1, HeaderValueFormat::Int32},
                                          {"Xline", -2, HeaderValueFormat::Int32},
                                          {"Other word", 0, HeaderValueFormat::Int32}};
