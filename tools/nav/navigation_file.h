// The navigation of 2D lines as read from a fixed-column text file: one record per shotpoint,
// sorted by line name (letter case ignored) and shotpoint, grouped into lines; and the position
// of any shotpoint on a line by linear interpolation between the two nearest records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Interaction;

struct NavRecord {
    std::string lineName;  // blanks trimmed at both ends
    double shotpoint = 0;
    double easting = 0;
    double northing = 0;
};

// One line: the run of records firstIndex..lastIndex of the sorted records.
struct LineRecord {
    std::string lineName;  // as in its first record
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
};

// Where the fields stand in a line of the file: 1-based columns, end columns included.
struct NavFileLayout {
    int skipLines = 0;
    int lineNameStart = 1, lineNameEnd = 16;
    int spStart = 17, spEnd = 24;
    int eastingStart = 45, eastingEnd = 52;
    int northingStart = 53, northingEnd = 60;
    int tabSize = 8;  // tab stops every 8 or 4 columns
};

struct NavigationPreset {
    const char* name;
    NavFileLayout layout;
};
// "UKOOA" and "SEG P1 EN", in the order the format list shows them.
extern const NavigationPreset kNavigationPresets[2];

// Line names compare without regard to letter case.
bool LineNamesEqual(const std::string& a, const std::string& b);
bool LineNameLess(const std::string& a, const std::string& b);

// One line per run of consecutive records whose names compare equal.
std::vector<LineRecord> BuildLineList(const std::vector<NavRecord>& records);

// The records and lines of the last navigation file read (the sorted record collection and the
// line collection).
struct Navigation {
    std::vector<NavRecord> records;
    std::vector<LineRecord> lines;
};

// Empty when the columns can be cut from a line and the tab size is 4 or 8; otherwise the
// message to show.
std::string CheckNavFileLayout(const NavFileLayout& layout);

// Characters start..end (1-based, end included) of a line; shorter or empty past its end.
std::string CutColumns(const std::string& line, int start, int end);
// A decimal number with blanks around it allowed; empty for anything else.
std::optional<double> ParseNavNumber(const std::string& text);

enum class NavReadOutcome {
    NotRead,  // nothing changed: the file does not exist (silently), or it or the layout is
              // unusable (after a message)
    Read,     // `navigation` holds what was read
    Failed,   // reading stopped with a message; the caller shows no lines
};
struct NavReadResult {
    NavReadOutcome outcome = NavReadOutcome::NotRead;
    Navigation navigation;
};

// "Read navigation": every line after the skipped ones becomes a record. A line ends at LF (a CR
// before it is dropped). A number that cannot be read shows a box titled "Navigation line
// number N" naming the text, then "Unable to continue" with an Abort button, and fails. Records
// of one line with the same shotpoint are all kept, each repeat after a warning "Duplicate
// shotpoint S for line L". Progress counts the lines of the file; `ui.pump()` after each line.
NavReadResult ReadNavigationFile(const std::string& path, const NavFileLayout& layout,
                                 Interaction& ui);

struct NavPosition {
    double easting = 0;
    double northing = 0;
};
// The position of shotpoint s on a line: linear between the two records around it, beyond the
// ends along the first or last two records when `extrapolate` is set (otherwise no position).
// A line whose bracketing records share a shotpoint gives the first of them; a line of one record
// gives that record for every shotpoint.
std::optional<NavPosition> InterpolatePosition(double s, const LineRecord& line,
                                               const std::vector<NavRecord>& records,
                                               bool extrapolate);

// One row of the navigation data window: the line name followed by shotpoint, easting and
// northing in "%15.11g %15.12g %15.12g".
std::string NavDataRow(const NavRecord& record);
