// Whether a path holds a SEG-Y file the SegyFile object can handle: every trace the size the
// binary header gives, with nothing left over. IsSegyFile answers silently; CheckSegyFile tells
// the user what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_handle.h"
#include "core/segy_layout.h"

class Interaction;

bool IsSegyFile(const std::string& path);
bool CheckSegyFile(const std::string& path, Interaction& ui);

class SegyFile;
// For tools that work on sample values: false, after a message naming the file, when its traces
// hold no samples (0 samples per trace), which the file checks accept.
bool CheckHasSamples(const SegyFile& file, Interaction& ui);
// For every tool that decodes samples, to show, measure or change them: false, after a message
// naming the file, when its sample format has no decoding (format 4, fixed point with gain). A
// picture, histogram or spectrum of such a file would show zeros, and writing would replace
// every sample by 0; so every tool refuses it in the same words.
bool CheckSamplesCanBeDecoded(const SegyFile& file, Interaction& ui);
// The same check, named for the tools that write the decoded samples back.
inline bool CheckSamplesCanBeRewritten(const SegyFile& file, Interaction& ui) {
    return CheckSamplesCanBeDecoded(file, ui);
}


