// The 2D navigation writer: SEG-Y files linked to navigation lines (by name or by hand), and the
// run that writes into every trace the position of its shotpoint on the file's line, in place.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/number_formats.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"
#include "tools/nav/navigation_file.h"

class Interaction;
class SegyFileList;

// The navigation line of each linked file: path -> index in the line list. A file of the list
// without an entry is unlinked.
using NavLinks = std::map<std::string, int>;

// The file name without folder, cut before the first occurrence of its extension (".sgy" of
// "a.sgy.b.sgy" gives "a"); the whole name when it has no extension.
std::string FileStem(const std::string& path);
// Whether a line name occurs in a stem: as typed, or else both upper-cased. An empty name
// occurs nowhere.
bool LineNameInStem(const std::string& lineName, const std::string& stem);

// Links each existing file whose stem holds a line name to the longest such name (of equal
// lengths the first in line order) and checks it.
void AssociateAutomatically(const std::vector<LineRecord>& lines, SegyFileList& files,
                            NavLinks& links);
// Links file `fileIndex` to line `lineIndex` and checks it; "Unable to make association" when
// either is not chosen (negative or out of range). Returns whether it linked.
bool AssociateManually(int fileIndex, int lineIndex, const std::vector<LineRecord>& lines,
                       SegyFileList& files, NavLinks& links, Interaction& ui);
// "Clear All Navigation", and what a new navigation file does to the list: no file keeps a link
// and every file is unchecked.
void ClearNavigation(SegyFileList& files, NavLinks& links);
// Drops the links of files no longer in the list, so a file added again starts unlinked.
void ForgetRemovedFiles(const SegyFileList& files, NavLinks& links);
// The line name shown for a file: empty when it is unlinked.
std::string LinkedLineName(const std::string& path, const NavLinks& links,
                           const std::vector<LineRecord>& lines);

struct WriteNav2DSettings {
    HeaderValueFormat spFormat = HeaderValueFormat::IbmFloat;
    int spByteLoc = 17;  // 1-based, in the trace record
    int spScaler = 1;    // the shotpoint word is divided by it
    HeaderValueFormat xyFormat = HeaderValueFormat::Int32;
    int xByteLoc = default_words::kX;
    int yByteLoc = default_words::kY;
    bool extrapolate = true;
};

// The header words' fields: sp-format, sp-byte, sp-scaler, xy-format, x-byte, y-byte and
// no-extrapolate. The byte positions lie in the trace record, not only in its header. The
// navigation file's columns come from a preset the window and the command choose in their ways.
ToolFields WriteNav2DFields(WriteNav2DSettings& settings);

// The shotpoint of a trace record: the word at spByteLoc in spFormat, divided by spScaler.
double ReadShotpoint(const uint8_t* trace, const WriteNav2DSettings& settings, ByteOrder order);

struct NavWriteJob {
    std::string path;
    LineRecord line;
};
// The checked and linked files, in list order, with their lines.
std::vector<NavWriteJob> NavWriteJobs(const SegyFileList& files, const NavLinks& links,
                                      const std::vector<LineRecord>& lines);

struct WriteNav2DResult {
    int filesWritten = 0;  // files whose every trace was visited
    int64_t tracesWritten = 0;
    bool stopped = false;  // the window was closed during the run
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t jobs) const { return RunTally::Of(stopped, filesWritten, jobs); }
};

// "Write navigation": for each job, every trace whose shotpoint has a position on the file's
// line gets X and Y (rounded half to even for the integer formats), written back in place; only
// the 240-byte header is read and written when the three words lie in it. A scaler of 0 refuses
// the run; a word that leaves a file's trace record, a file whose first and last shotpoints are
// equal ("first sp equals last sp "), a read-only file and a failed write skip that file with a
// message. Ends with "Writing coordinates done", or says where a closed window stopped it.
WriteNav2DResult WriteNavigation2D(const std::vector<NavWriteJob>& jobs,
                                   const std::vector<NavRecord>& records,
                                   const WriteNav2DSettings& settings, Interaction& ui);
