// What the 3D tools do with a file's own geometry: the words a window fills in when a file is
// chosen, the words last used with each file, and the questions asked before a command runs on
// words that hold one number throughout or would pad into fewer traces than the file has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/3d/grid3d.h"
#include "tools/3d/pad3d.h"

class Interaction;
class SegyFile;

// The header words a 3D window reads: inline and xline numbers, and X and Y where it reads
// coordinates.
struct LineWords {
    HeaderWord inlineWord, xlineWord;
    std::optional<HeaderWord> x, y;
};

// The words last used with a file (by its canonical path), for the program's run.
void RememberLineWords(const std::string& path, const LineWords& words);
std::optional<LineWords> RememberedLineWords(const std::string& path);
void ForgetLineWords();  // every file's

// What a window does with a file just chosen: the words to put into its fields (nothing where
// its own should stay) and what its status bar says of it.
struct WordProposal {
    std::optional<HeaderWord> inlineWord, xlineWord, x, y;
    std::string status;
};

// The words last used with the file; otherwise, where the window's own words do not behave as
// inline and xline numbers (or X and Y, when `current.x` is given) and a quick scan of the file
// clearly finds others, those. Nothing for a file that cannot be read.
WordProposal ProposeWords(const std::string& path, const LineWords& current);

// Asks before a command uses an inline word (and an xline word, when given) that holds one
// number in every trace the scan's sample reads: the whole file would be one inline. False
// when the user says no. A file that cannot be read is left to the command to report.
bool ConfirmLineWords(SegyFile& file, const HeaderWord& inlineWord, const HeaderWord* xlineWord,
                      Interaction& ui);
bool ConfirmLineWords(const std::string& path, const HeaderWord& inlineWord,
                      const HeaderWord* xlineWord, Interaction& ui);

// Asks before padding that writes `written` traces, fewer than the input holds. False when the
// user says no.
bool ConfirmPaddedTraceCount(const SegyFile& input, const Grid3D& grid, PadAction action,
                             int64_t written, Interaction& ui);
