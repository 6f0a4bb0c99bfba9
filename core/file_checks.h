// Whether a path holds a SEG-Y file the SegyFile object can handle: every trace the size the
// binary header gives, with nothing left over. IsSegyFile answers silently; CheckSegyFile tells
// the user what is wrong.
#pragma once

#include <string>

class Interaction;

bool IsSegyFile(const std::string& path);
bool CheckSegyFile(const std::string& path, Interaction& ui);

bool FileExists(const std::string& path);  // a regular file (or a link to one)
// True when both paths name the same file on disk (same device and inode), whatever their
// spelling. A path that does not exist is the same as no other.
bool SameFile(const std::string& first, const std::string& second);
