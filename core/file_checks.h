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
// The message CheckSegyFile shows, without showing it; empty when the file passes.
std::string SegyFileProblem(const std::string& path);
// What is really wrong with a file the checks refuse, beyond their messages: that it looks like
// a Seismic Unix file, that its format code belongs to a later revision, that it holds no
// (whole) trace. Empty when there is nothing more to say.
std::string LayoutFailureReason(const FileHandle& file, int64_t size, const FileLayout& layout);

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


