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
// For tools that decode samples and write them back: false, after a message naming the file,
// when its sample format has no decoding (format 4, fixed point with gain), as writing would
// replace every sample by 0.
bool CheckSamplesCanBeRewritten(const SegyFile& file, Interaction& ui);


