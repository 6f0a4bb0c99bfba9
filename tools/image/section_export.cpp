/*
 * Turns checked SEG-Y files into JPEG section pictures. MakeImages refuses bad settings or a
 * missing output folder, then skips each file without decodable samples or traces and passes the
 * rest to RenderSection. RenderSection starts allocating a white picture, gathers the file's
 * median trace RMS, reads the values at the line's ends, draws every decimation-th trace into its
 * own column band, lets an optional painter add the texts, and saves the result through SaveJpeg
 * at ImagePath. Progress, status, messages and stop requests all go through the one Interaction. A
 * stop while drawing ends the whole run.
 */
#include "tools/image/section_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <new>
#include <stdexcept>

#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/image/jpeg_file.h"
#include "tools/signal/amplitude_stats.h"

namespace {

// Returns the text after the last '/', or the whole path when it has none.
std::string FileNameOnly(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// False also when stat fails, for example for a missing path.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file name part without its extension.
std::string StemOf(const std::string& path) {
    // With no folder, ImagePath always ends in ".jpg", so dropping four characters leaves the
    // stem: "/d/line1.sgy" gives "line1.jpg", then "line1".
    const std::string image = FileNameOnly(ImagePath(path, ""));
    return image.substr(0, image.size() - 4);  // without ".jpg"
}

}  // namespace

// "/data/line1.sgy" with an existing folder "out" gives "out/line1.jpg". In "/data.v2/line" the
// last dot lies before the name, so the result is "/data.v2/line.jpg".
std::string ImagePath(const std::string& segyPath, const std::string& folder) {
    std::string base = segyPath;
    const std::size_t slash = base.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = base.rfind('.');
    // The extension is in the file name, not in a folder's; a name that starts with its only
    // dot (".line") has none.
    if (dot != std::string::npos && dot > nameStart) base.erase(dot);
    // A folder that does not exist is ignored, and the image goes beside its file.
    if (!folder.empty() && IsFolder(folder)) {
        std::string name = FileNameOnly(base);
        base = folder.back() == '/' ? folder + name : folder + "/" + name;
    }
    return base + ".jpg";
}

RenderOutcome RenderSection(SegyFile& file, const SectionSettings& s, SectionTextPainter* painter,
                            Interaction& ui) {
    const std::string& path = file.fileName;
    // Used as the per-trace callback of both passes. It sets the trace number as progress, lets
    // the interface handle its events, and returns false once a stop is asked.
    const auto tracePassed = [&ui](int64_t trace) {
        ui.setProgress(int(trace));
        ui.pump();
        return !ui.stopRequested();
    };
    ui.setProgressRange(1, file.traceCount);

    // The picture's memory is new to the process, and touching it took as long as 15 ms for a
    // picture of 1188 x 840 pixels here: it is made white while the statistics are gathered.
    const SectionGeometry g = ComputeSectionGeometry(s.width, s.height, file.traceCount);
    // The width tested is the geometry's, which can differ from the width asked for. The error for
    // a picture that does not fit is only given after the statistics pass.
    const bool fits = g.width <= kMaxPictureSide && g.width * g.height <= kMaxPicturePixels;
    // (Where no thread can be started, it is made when it is needed.)
    std::future<std::vector<uint32_t>> blank;
    if (fits) {
        // The size is computed in size_t before the lambda runs, so width x height cannot overflow
        // an int. The library may run the lambda on a thread or defer it to get().
        blank = std::async(std::launch::async | std::launch::deferred,
                           [size = std::size_t(g.width) * std::size_t(g.height)] {
                               return std::vector<uint32_t>(size, kWhite);
                           });
    }

    // 1. The scale: the file's median trace RMS.
    std::optional<FileStats> stats;
    try {
        // An empty result is taken as a stop. On any early return from here on, a pending `blank`
        // from std::async waits for its allocation in the future's destructor.
        stats = ComputeFileStats(file, tracePassed);
    } catch (const std::exception& e) {
        ui.message(MessageKind::Error, path + "  " + e.what(), "Error", MessageButtons::Ok);
        return RenderOutcome::NotSaved;
    }
    if (!stats) return RenderOutcome::Stopped;
    const float medianRms = stats->medianRms;

    // 2. The picture.
    const int n = SamplesDrawn(s, file.samplesPerTrace, file.sampleInterval);
    if (!fits) {
        ui.error(path + "  The picture would be " + std::to_string(g.width) + " pixels wide, " +
                 "more than a JPEG file can hold or this program can make; choose a smaller " +
                 "width.");
        return RenderOutcome::NotSaved;
    }
    SectionInfo info;
    try {
        // The values come from the first and last trace headers; they feed the time labels,
        // shotpoints and compass words.
        info = ReadLineEnds(file, n, s);
    } catch (const std::exception& e) {
        ui.message(MessageKind::Error, path + "  " + e.what(), "Error", MessageButtons::Ok);
        return RenderOutcome::NotSaved;
    }
    SectionPicture picture;
    picture.width = g.width;
    picture.height = g.height;
    try {
        // A deferred allocation happens here. A bad_alloc thrown inside the lambda is rethrown by
        // get().
        picture.pixels = blank.get();
    } catch (const std::bad_alloc&) {
        ui.error(path + "  There is not enough memory for a picture of " + std::to_string(g.width) +
                 " x " + std::to_string(g.height) + " pixels.");
        return RenderOutcome::NotSaved;
    }

    // 3. The traces, every k-th one; samples past the trace repeat its last one.
    const int stored = std::min(n, int(file.samplesPerTrace));
    std::vector<float> samples(static_cast<std::size_t>(stored));
    // Each drawn trace gets a band one spacing wide, starting at the left margin and moving one
    // spacing right per trace.
    int64_t left = g.margin, right = g.margin + g.spacing;
    try {
        // With a decimation of 3, traces 1, 4, 7 and so on are drawn.
        for (int64_t t = 1; t <= file.traceCount; t += g.decimation) {
            file.ReadSamples(int(t), 1, stored, samples.data());
            // The range from minus to plus the median RMS spans the band, before the gain is
            // applied.
            DrawTraceStored(n,
                            stored,
                            samples.data(),
                            -medianRms,
                            medianRms,
                            int(left),
                            int(right),
                            g.top,
                            g.bottom,
                            picture.width,
                            picture.height,
                            picture.pixels.data(),
                            s.gain,
                            g.spacing,
                            s.positiveFill,
                            s.negativeFill);
            // A stop returns before saving, so no image of this file is written.
            if (!tracePassed(t)) return RenderOutcome::Stopped;
            left += g.spacing;
            right += g.spacing;
            // The loop stops when the next band would pass the right margin.
            if (right > g.width - g.margin) break;
        }
    } catch (const std::exception& e) {
        // What was drawn is still saved.
        ui.message(MessageKind::Error, path + "  " + e.what(), "Error", MessageButtons::Ok);
    }

    // 4. The texts, and the file.
    const std::string image = ImagePath(path, s.outputFolder);
    if (painter) {
        const int points = SectionFontSize(g.height);
        try {
            // The title is the image's stem. With no painter, the picture has no texts.
            for (const SectionText& text : SectionTexts(s, g, info, StemOf(image)))
                painter->DrawText(picture, text, points);
        } catch (const std::exception& e) {
            ui.error(path + "  " + e.what());
            return RenderOutcome::NotSaved;
        }
    }
    // A SEG-Y file named "line.jpg" would have the image path "line.jpg" too.
    if (NamesSameFile(image, path)) {
        ui.error("The image of " + path + " would replace the file itself; it was not saved.");
        return RenderOutcome::NotSaved;
    }
    const std::string problem =
        SaveJpeg(picture.pixels.data(), int(picture.width), picture.height, s.quality, image);
    if (!problem.empty()) {
        ui.error(problem);
        return RenderOutcome::NotSaved;
    }
    return RenderOutcome::Saved;
}

ImageRunResult MakeImages(const std::vector<std::string>& checkedPaths, const SectionSettings& s,
                          SectionTextPainter* painter, Interaction& ui) {
    ImageRunResult result;
    // On refusal the result keeps zero images and is not stopped.
    const std::string problem = CheckSectionSettings(s);
    if (!problem.empty()) {
        ui.error(problem);
        return result;
    }
    // A folder named but missing (a typing error, a disk not mounted) would send every picture
    // beside its SEG-Y file while the run says it completed.
    if (!s.outputFolder.empty() && !IsFolder(s.outputFolder)) {
        ui.error("The output folder " + s.outputFolder +
                 " does not exist (or is not a folder); no image was made.");
        return result;
    }
    std::string stoppedIn;
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        // Returning true moves on to the next file, so a file that fails a check is reported and
        // skipped.
        if (!CheckHasSamples(file, ui) || !CheckSamplesCanBeDecoded(file, ui)) return true;
        if (file.traceCount < 1) {
            ui.error(file.fileName + "  The file holds no traces; there is nothing to draw.");
            return true;
        }
        ui.setStatus("Processing file:  " + FileNameOnly(file.fileName));
        const RenderOutcome outcome = RenderSection(file, s, painter, ui);
        ui.setStatus(std::string());
        if (outcome == RenderOutcome::Saved) ++result.imagesSaved;
        if (outcome == RenderOutcome::Stopped) {
            result.stopped = true;
            stoppedIn = file.fileName;
            return false;
        }
        // A stop asked after a file was saved ends the run here, with result.stopped left false.
        return !ui.stopRequested();
    });
    // The progress bar is reset to empty whichever way the run ended.
    ui.setProgressRange(0, 1);
    ui.setProgress(0);
    if (result.stopped)
        ui.message(MessageKind::Information,
                   "Making images stopped in " + stoppedIn + "; no image was saved for it. " +
                       std::to_string(result.imagesSaved) + " images were saved before it.",
                   "Images stopped",
                   MessageButtons::Ok);
    else
        ui.message(MessageKind::Information, "conversion completed", "", MessageButtons::Ok);
    return result;
}
