// clip, scale, agc, filter, resample, recalculate, jpeg, cut3d, pad3d: the tools that work on
// samples, the header calculator, the section pictures and the 3D tools.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/polygon_table.h"
#include "tools/3d/pad3d.h"
#include "tools/3d/subset3d.h"
#include "tools/expr/header_recalc.h"
#include "tools/image/section_export.h"
#include "tools/image/section_text.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

// The painter of the picture texts, from the module that draws them with Qt: loaded here, for
// the pictures alone, so that no other subcommand loads Qt. It lies beside the program in the
// build and in ../lib/trevmar when installed. Null, after saying why, when it cannot be loaded.
std::unique_ptr<SectionTextPainter> LoadTextPainter(ConsoleInteraction& ui) {
    std::string folder = ".";
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        folder.assign(self, std::size_t(length));
        folder.erase(folder.rfind('/'));
    }
    std::string reasons;
    for (const std::string& path : {folder + "/trevmar_cli_text.so",
                                    folder + "/../lib/trevmar/trevmar_cli_text.so"}) {
        // Kept loaded to the end: the application object it makes lives as long as the program.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons += std::string("\n") + ::dlerror();
            continue;
        }
        const auto entry = reinterpret_cast<OffscreenTextPainterEntry>(
            ::dlsym(module, kOffscreenTextPainterEntry));
        if (entry) return std::unique_ptr<SectionTextPainter>(entry());
        reasons += "\n" + path + ": no " + kOffscreenTextPainterEntry;
    }
    ui.fail("cannot load the module that draws the picture texts:" + reasons);
    return nullptr;
}

CliCommand Clip() {
    struct Settings {
        ClipSettings clip;
        bool valueGiven = false;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("clip",
                 "FILE...",
                 "Clips the samples of each file, in place, at a percentage of the file's median\n"
                 "trace maximum or at --set-value; --check only counts.");
    c.addInt("median-percentage",
             s->clip.medianPercentage,
             "clip level in percent of the median trace maximum");
    c.addOption(
        {"set-value", "X", "clip at this amplitude instead", "", [s](const std::string& text) {
             s->clip.use = ClipLevel::SetValue;
             return ParseReal(text, s->clip.setValue);
         }});
    c.addSwitch("check", s->clip.checkOnly, "only count the files that need clipping");
    c.setPerFile();
    c.setChangesFiles([s] { return !s->clip.checkOnly; });
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const int before = ui.errorCount();
        const ClipRunResult result = ClipFiles(files, s->clip, ui);
        for (const auto& [path, beyond] : result.marks)
            if (beyond) std::printf("%s\n", path.c_str());
        return ExitStatus(
            RunTally::Of(result.stopped, int64_t(result.marks.size()), int64_t(files.size())),
            ui,
            before);
    });
    return c;
}

CliCommand Scale() {
    struct Settings {
        ScaleSettings scale;
        std::string use = "median-rms";
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("scale",
                 "FILE...",
                 "Divides the samples of each file by a scaler and stores them as IBM floats;\n"
                 "each file is replaced only when its new version is complete.");
    c.addText("use", "median-rms|absolute-max|set-value|trace-rms", s->use, "the scaler");
    c.addDouble("scaler", s->scale.scaler, "the scaler of --use set-value");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const char* names[] = {"median-rms", "absolute-max", "set-value", "trace-rms"};
        int use = -1;
        for (int i = 0; i < 4; ++i)
            if (s->use == names[i]) use = i;
        if (use < 0) {
            ui.fail("--use: \"" + s->use + "\" is not one of the scalers");
            return 1;
        }
        ScaleSettings settings = s->scale;
        settings.use = ScalerChoice(use);
        const int before = ui.errorCount();
        const ScaleRunResult result = ScaleFiles(files, settings, ui);
        return ExitStatus(
            RunTally::Of(result.stopped, int64_t(result.scaled.size()), int64_t(files.size())),
            ui,
            before);
    });
    return c;
}

CliCommand Agc() {
    auto window = std::make_shared<double>(0.5);
    CliCommand c("agc", "FILE...", "Automatic gain control of each file, in place.");
    c.addDouble("agc-window", *window, "window length in seconds");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([window](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const int before = ui.errorCount();
        const AgcRunResult result = AgcFiles(files, *window, ui);
        return ExitStatus(
            RunTally::Of(result.stopped, int64_t(result.done.size()), int64_t(files.size())),
            ui,
            before);
    });
    return c;
}

CliCommand Filter() {
    auto s = std::make_shared<FilterParameters>();
    CliCommand c("filter", "FILE...", "Band-pass Butterworth filter of each file, in place.");
    c.setHelpTopic("filter");
    c.addFields(FilterFields(*s));
    c.addCheck([s] {
        if (!(s->apasslo > s->astoplo)) return std::string("--apasslo must be above --astoplo");
        if (!(s->apasshi > s->astophi)) return std::string("--apasshi must be above --astophi");
        return std::string();
    });
    c.addOption({"minimum-phase",
                 "",
                 "filter forward only (zero phase otherwise)",
                 "",
                 [s](const std::string&) {
                     s->zeroPhase = false;
                     return std::string();
                 }});
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const int before = ui.errorCount();
        const FilterRunResult result = FilterFiles(files, *s, ui);
        return ExitStatus(
            RunTally::Of(result.stopped, result.filesProcessed, int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Resample() {
    auto s = std::make_shared<ResampleSettings>();
    CliCommand c("resample",
                 "FILE...",
                 "Resamples each file with sinc interpolation; each file is replaced only when\n"
                 "its new version is complete.");
    c.addOption({"tfs", "MS", "new time of the first sample, ms", "", [s](const std::string& text) {
                     s->setTfs = true;
                     return ParseInt32(text, s->newTfs);
                 }});
    c.addOption({"time-length", "MS", "new trace length, ms", "", [s](const std::string& text) {
                     s->setTimeLength = true;
                     return ParseInt32(text, s->timeLength);
                 }});
    c.addOption({"sample-interval",
                 "US",
                 "new sample interval, microseconds",
                 "",
                 [s](const std::string& text) {
                     s->setSampleInterval = true;
                     return ParseInt32(text, s->newSampleInterval);
                 }});
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const std::string problem = CheckResampleSettings(*s);
        if (!problem.empty()) {
            ui.error(problem);
            return 1;
        }
        const int before = ui.errorCount();
        const ResampleRunResult result = ResampleFiles(files, *s, ui);
        return ExitStatus(
            RunTally::Of(result.stopped, result.filesResampled, int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Recalculate() {
    struct Settings {
        RecalcSettings recalc;
        int32_t h1Byte = 1, h2Byte = 1, h3Byte = 1, firstTrace = 1, lastTrace = 2147483647;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("recalculate",
                 "FILE...",
                 "Writes the value of an expression of H1, H2, TN, NSAMP and SAMPINT into the\n"
                 "word H3 of every trace header (or of a range of traces), in place.");
    c.addText("expression", "EXPR", s->recalc.expression, "the expression");
    c.addInt("h1-byte", s->h1Byte, "byte position of H1");
    c.addFormat("h1-format", s->recalc.h1Format, "format of H1");
    c.addInt("h2-byte", s->h2Byte, "byte position of H2");
    c.addFormat("h2-format", s->recalc.h2Format, "format of H2");
    c.addInt("h3-byte", s->h3Byte, "byte position of the result H3");
    c.addFormat("h3-format", s->recalc.h3Format, "format of H3");
    c.addOption({"first-trace",
                 "N",
                 "first trace (with --last-trace: a range of traces)",
                 "",
                 [s](const std::string& text) {
                     s->recalc.traceRange = true;
                     return ParseInt32(text, s->firstTrace);
                 }});
    c.addOption({"last-trace", "N", "last trace", "", [s](const std::string& text) {
                     s->recalc.traceRange = true;
                     return ParseInt32(text, s->lastTrace);
                 }});
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        RecalcSettings settings = s->recalc;
        settings.h1Byte = s->h1Byte;
        settings.h2Byte = s->h2Byte;
        settings.h3Byte = s->h3Byte;
        settings.firstTrace = s->firstTrace;
        settings.lastTrace = s->lastTrace;
        const std::string problem = CheckRecalcSettings(settings);
        if (!problem.empty()) {
            ui.error(problem);
            return 1;
        }
        const int before = ui.errorCount();
        const RecalcResult result = RecalculateHeaders(files, settings, ui);
        return ExitStatus(
            RunTally::Completed(!result.stopped && !result.expressionError), ui, before);
    });
    return c;
}

CliCommand Jpeg() {
    struct Settings {
        SectionSettings section;
        int32_t width = 1188, height = 840, quality = 25, timeLength = 4000, labelIncrement = 500,
                spByte = 17, xByte = 73, yByte = 77;
        bool noPositiveFill = false, noLabels = false, noShotpoints = false, noDirection = false;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("jpeg",
                 "FILE...",
                 "Draws each file as a section and saves it as a JPEG image beside it (or in\n"
                 "--output-folder).");
    c.addInt("width", s->width, "picture width, pixels");
    c.addInt("height", s->height, "picture height, pixels");
    c.addInt("quality", s->quality, "JPEG quality, 1 to 100");
    c.addOption({"time-length",
                 "MS",
                 "draw this many ms of each trace (all of it otherwise)",
                 "",
                 [s](const std::string& text) {
                     s->section.setLength = true;
                     return ParseInt32(text, s->timeLength);
                 }});
    c.addSwitch("no-positive-fill", s->noPositiveFill, "do not fill positive lobes");
    c.addSwitch("negative-fill", s->section.negativeFill, "fill negative lobes");
    c.addDouble("gain", s->section.gain, "gain relative to the median trace RMS");
    c.addSwitch("no-labels", s->noLabels, "no time labels");
    c.addInt("label-increment", s->labelIncrement, "time label increment, ms");
    c.addSwitch("no-shotpoints", s->noShotpoints, "no shotpoint annotation");
    c.addFormat("sp-format", s->section.spFormat, "format of the shotpoint word");
    c.addInt("sp-byte", s->spByte, "byte position of the shotpoint word");
    c.addSwitch("no-direction", s->noDirection, "no compass words");
    c.addFormat("xy-format", s->section.xyFormat, "format of the X and Y words");
    c.addInt("x-byte", s->xByte, "byte position of X");
    c.addInt("y-byte", s->yByte, "byte position of Y");
    c.addSwitch("tfs-from-header",
                s->section.tfsFromHeader,
                "time of the first sample from bytes 109-110 of trace 1");
    c.addText("output-folder", "FOLDER", s->section.outputFolder, "folder for the images");
    c.setPerFile();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        SectionSettings settings = s->section;
        settings.width = s->width;
        settings.height = s->height;
        settings.quality = s->quality;
        settings.timeLength = s->timeLength;
        settings.labelIncrement = s->labelIncrement;
        settings.spByte = s->spByte;
        settings.xByte = s->xByte;
        settings.yByte = s->yByte;
        settings.positiveFill = !s->noPositiveFill;
        settings.drawLabels = !s->noLabels;
        settings.annotateShotpoints = !s->noShotpoints;
        settings.annotateDirection = !s->noDirection;
        static const std::unique_ptr<SectionTextPainter> painter = LoadTextPainter(ui);
        if (!painter) return 1;
        const int before = ui.errorCount();
        const ImageRunResult result = MakeImages(files, settings, painter.get(), ui);
        return ExitStatus(
            RunTally::Of(result.stopped, result.imagesSaved, int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Cut3D() {
    struct Settings {
        Subset3DSettings subset;
        std::string polygonFile;
        bool blank = false;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("cut3d",
                 "INPUT OUTPUT",
                 "Writes the traces of a 3D file within inline and xline ranges (and an XY\n"
                 "polygon) to OUTPUT; --blank writes the file with those traces' samples zeroed.");
    c.addFields(Subset3DFields(s->subset));
    c.setHelpTopic("cut3d");
    c.addText("polygon", "FILE", s->polygonFile, "keep only traces inside this XY polygon");
    c.addSwitch("blank", s->blank, "blank the traces inside the polygon instead");
    // The window offers the xline increment only with an xline range, from whose first xline it
    // counts; without one it would be ignored.
    c.addCheck([s] {
        const LineRange& xlines = s->subset.grid.xlines;
        return xlines.nth != 1 && !xlines.set
                   ? std::string("--xline-decimation needs an xline range (--first-xline and "
                                 "--last-xline): every n-th xline counts from the range's first")
                   : std::string();
    });
    c.setOperandCount(2, 2);
    c.setLeadingOperands({OperandKind::Input, OperandKind::Output});
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        Subset3DSettings settings = s->subset;
        settings.grid.path = files[0];
        if (!s->polygonFile.empty()) {
            const auto polygon = LoadPolygon(s->polygonFile, ui);
            if (!polygon) return 1;
            settings.polygon = *polygon;
            settings.setXYPolygon = true;
        }
        ui.queuePath(files[1]);
        const Subset3DResult result =
            Subset3D(settings, s->blank ? SubsetAction::Blank : SubsetAction::Extract, ui);
        return ExitStatus(RunTally::Ended(result.outcome));
    });
    return c;
}

CliCommand Pad3D() {
    struct Settings {
        Pad3DSettings pad;
        bool missingXlines = false;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("pad3d",
                 "INPUT OUTPUT",
                 "Writes a 3D file padded to a full rectangle of inlines and xlines (or with\n"
                 "its missing xlines filled in) with flagged zero traces.");
    c.addFields(Pad3DFields(s->pad));
    c.setHelpTopic("pad3d");
    c.addSwitch("missing-xlines", s->missingXlines, "only fill in missing xlines");
    c.setOperandCount(2, 2);
    c.setLeadingOperands({OperandKind::Input, OperandKind::Output});
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        Pad3DSettings settings = s->pad;
        settings.grid.path = files[0];
        ui.queuePath(files[1]);
        const Pad3DResult result =
            Pad3D(settings, s->missingXlines ? PadAction::MissingXlines : PadAction::Rectangle, ui);
        return ExitStatus(RunTally::Completed(result.finished));
    });
    return c;
}

}  // namespace

std::vector<CliCommand> SignalCommands() {
    return {Clip(), Scale(), Agc(), Filter(), Resample(), Recalculate(), Jpeg(), Cut3D(), Pad3D()};
}
