// Saving SEG-Y files as section pictures in JPEG files: one picture per checked file, named after
// it, beside it or in a chosen folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tool_runs.h"
#include "tools/image/section_render.h"

class Interaction;
class SegyFile;

// A picture being made: width x height pixels, row-major (see ColourRamp).
struct SectionPicture {
    int64_t width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Draws the texts of a picture. The program's draws them with the platform's fonts
// (section_text.h); tests record them.
class SectionTextPainter {
public:
    virtual ~SectionTextPainter() = default;
    // Black text on a white background, its top left corner at (x, y), in a font of `points`
    // points (at 96 dots per inch).
    virtual void DrawText(SectionPicture& picture, const SectionText& text, int points) = 0;
};

// The image of a SEG-Y file: its path without the extension (".jpg" added), in `folder` instead
// of the file's own when `folder` names an existing folder.
std::string ImagePath(const std::string& segyPath, const std::string& folder);

enum class RenderOutcome { Saved, NotSaved, Stopped };

// Makes and saves the picture of one open file (at least one trace and one sample per trace).
// Progress goes to trace numbers, first over the statistics pass and then over the traces
// drawn; `ui.stopRequested()` is asked after each trace. A trace that cannot be read ends the
// drawing with an error box (the file's full path, two blanks, the reason), and what was drawn
// is saved.
RenderOutcome RenderSection(SegyFile& file, const SectionSettings& settings,
                            SectionTextPainter* painter, Interaction& ui);

struct ImageRunResult {
    int imagesSaved = 0;
    bool stopped = false;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const { return RunTally::Of(stopped, imagesSaved, files); }
};

// The "Make Images" command over the checked files, in list order: "Processing file:  " and the
// name in the status text while a file is drawn, "conversion completed" at the end. Settings that
// cannot make a picture, and an output folder that does not exist, are refused before any file
// is read.
ImageRunResult MakeImages(const std::vector<std::string>& checkedPaths,
                          const SectionSettings& settings, SectionTextPainter* painter,
                          Interaction& ui);
