// clip, scale, agc, filter, resample, recalculate, jpeg, cut3d, pad3d: the tools that work on
// samples, the header calculator, the section pictures and the 3D tools.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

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

// The module that draws the picture texts with Qt: loaded for the pictures alone, so that no
// other subcommand loads Qt. It lies beside the program in the build and in ../lib/trevmar when
// installed. Kept loaded to the end: the application object it makes lives as long as the
// program.
struct TextModule {
    OffscreenTextPainterEntry entry = nullptr;
    std::string reasons;  // why it could not be loaded
};

TextModule OpenTextModule() {
    std::string folder = ".";
    char self[4096];
    // readlink writes no terminating null, so the path is taken by the length it returns; when it
    // fails, folder stays "." and both candidates are looked up from the working directory.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        folder.assign(self, std::size_t(length));
        // Cuts the program's file name off its path, so "/opt/t/bin/trevmar-cli" leaves
        // "/opt/t/bin" for the two candidates below.
        folder.erase(folder.rfind('/'));
    }
    TextModule module;
    // The build location is tried before the installed one; the first path whose library loads and
    // has the entry wins, and each failure adds one line to `reasons`.
    for (const std::string& path : {folder + "/trevmar_cli_text.so",
                                    folder + "/../lib/trevmar/trevmar_cli_text.so"}) {
        // RTLD_NOW resolves every symbol at load, so a module whose libraries are incomplete fails
        // here and is reported, instead of failing at the first text; RTLD_LOCAL keeps its symbols
        // out of the program's global namespace.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            module.reasons += std::string("\n") + ::dlerror();
            continue;
        }
        // A missing entry symbol leaves `entry` null, and the loop records that and tries the next
        // path.
        module.entry = reinterpret_cast<OffscreenTextPainterEntry>(
            ::dlsym(handle, kOffscreenTextPainterEntry));
        // Fontconfig (loaded with Qt) reads its configuration and font cache here as well: the
        // first text drawn waited 5–13 ms for it on the calling thread.
        if (auto fonts = reinterpret_cast<int (*)()>(::dlsym(handle, "FcInit"))) fonts();
        if (module.entry) return module;
        module.reasons += "\n" + path + ": no " + kOffscreenTextPainterEntry;
    }
    return module;
}

// The painter of the picture texts. Loading Qt's libraries and the fonts takes about 30 ms, a
// tenth of a picture of a GiB: they load on a thread of their own while the first picture's
// statistics are gathered, and the application object and the painter are made on the calling
// thread when the first text is drawn. A picture whose texts cannot be drawn is not saved.
class TextPainterLoading : public SectionTextPainter {
public:
    // The load starts on another thread as soon as the painter is constructed, so it overlaps with
    // whatever the caller does before the first DrawText.
    TextPainterLoading() : opening_(std::async(std::launch::async, OpenTextModule)) {}
    void DrawText(SectionPicture& picture, const SectionText& text, int points) override {
        // `opening_` is valid only until its first get(), so the load is collected once; every
        // later call uses the painter made then or throws the stored problem again.
        if (opening_.valid()) {
            const TextModule module = opening_.get();
            if (module.entry)
                painter_.reset(module.entry());
            else
                problem_ = "cannot load the module that draws the picture texts:" + module.reasons;
        }
        if (!painter_) throw std::runtime_error(problem_);
        painter_->DrawText(picture, text, points);
    }

private:
    // Holds the loading result until the first text is drawn.
    std::future<TextModule> opening_;
    std::unique_ptr<SectionTextPainter> painter_;
    std::string problem_;
};

CliCommand Clip() {
    struct Settings {
        ClipSettings clip;
        bool valueGiven = false;
    };
    // The settings live in a shared object that both the field bindings and the run lambda hold,
    // so the values parsed from the command line are the ones the run later reads.
    auto s = std::make_shared<Settings>();
    CliCommand c("clip",
                 "FILE...",
                 "Clips the samples of each file, in place, at a percentage of the file's median\n"
                 "trace maximum or at --set-value; --check only counts.");
    c.addFields(ClipFields(s->clip, s->valueGiven));
    c.setHelpTopic("scaleclip");
    c.setPerFile();
    // With --check the files are only counted, so the command does not count as one that changes
    // files.
    c.setChangesFiles([s] { return !s->clip.checkOnly; });
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ClipSettings settings = s->clip;
        // A value given with --set-value overrides whichever clip level the fields chose.
        if (s->valueGiven) settings.use = ClipLevel::SetValue;
        const int before = ui.errorCount();
        const ClipRunResult result = ClipFiles(files, settings, ui);
        // Each path whose mark is set goes to standard output on a line of its own, apart from the
        // messages, which go through the interaction.
        for (const auto& [path, beyond] : result.marks)
            if (beyond) std::printf("%s\n", path.c_str());
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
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
    c.addFields(ScaleFields(s->scale));
    c.setHelpTopic("scaleclip");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // A name's position in this list is cast to ScalerChoice, so the list must follow that
        // enum's order: "trace-rms" becomes 3. A name that matches none leaves -1.
        const char* names[] = {"median-rms", "absolute-max", "set-value", "trace-rms"};
        int use = -1;
        for (int i = 0; i < 4; ++i)
            if (s->use == names[i]) use = i;
        if (use < 0) {
            ui.fail("--use: \"" + s->use + "\" is not one of the scalers");
            // An unknown scaler ends the run before any file is touched.
            return 1;
        }
        ScaleSettings settings = s->scale;
        settings.use = ScalerChoice(use);
        const int before = ui.errorCount();
        const ScaleRunResult result = ScaleFiles(files, settings, ui);
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Agc() {
    // Of the AGC settings, only the window length in seconds reaches AgcFiles.
    auto window = std::make_shared<AgcSettings>();
    CliCommand c("agc", "FILE...", "Automatic gain control of each file, in place.");
    c.addFields(AgcFields(*window));
    c.setHelpTopic("scaleclip");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([window](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const int before = ui.errorCount();
        const AgcRunResult result = AgcFiles(files, window->windowSeconds, ui);
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Filter() {
    auto s = std::make_shared<FilterParameters>();
    CliCommand c("filter", "FILE...", "Band-pass Butterworth filter of each file, in place.");
    c.setHelpTopic("filter");
    c.addFields(FilterFields(*s));
    c.addCheck([s] {
        // Written as a negated comparison so that equal values, and a NaN on either side, are
        // rejected too: apasslo 5 with astoplo 5 fails.
        if (!(s->apasslo > s->astoplo)) return std::string("--apasslo must be above --astoplo");
        if (!(s->apasshi > s->astophi)) return std::string("--apasshi must be above --astophi");
        return std::string();
    });
    // The option takes no value; giving it turns zeroPhase off, and the empty string returned, as
    // in the check above, reports no problem.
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
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Resample() {
    auto s = std::make_shared<ResampleSettings>();
    CliCommand c("resample",
                 "FILE...",
                 "Resamples each file with sinc interpolation; each file is replaced only when\n"
                 "its new version is complete.");
    c.addFields(ResampleFields(*s));
    c.setHelpTopic("resample");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // The settings are checked once per run, before any file; a problem ends the run with 1
        // and leaves every file untouched.
        const std::string problem = CheckResampleSettings(*s);
        if (!problem.empty()) {
            ui.error(problem);
            return 1;
        }
        const int before = ui.errorCount();
        const ResampleRunResult result = ResampleFiles(files, *s, ui);
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
    });
    return c;
}

CliCommand Recalculate() {
    auto s = std::make_shared<RecalcSettings>();
    CliCommand c("recalculate",
                 "FILE...",
                 "Writes the value of an expression of H1, H2, TN, NSAMP and SAMPINT into the\n"
                 "word H3 of every trace header (or of a range of traces), in place.");
    c.addText("expression", "EXPR", s->expression, "the expression");
    c.addFields(RecalcFields(*s));
    c.setHelpTopic("reformat");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // As with resample, a bad expression or range stops the run before the first file.
        const std::string problem = CheckRecalcSettings(*s);
        if (!problem.empty()) {
            ui.error(problem);
            return 1;
        }
        const int before = ui.errorCount();
        const RecalcResult result = RecalculateHeaders(files, *s, ui);
        // Unlike the other tools, the tally is taken without the number of files given.
        return ExitStatus(result.tally(), ui, before);
    });
    return c;
}

CliCommand Jpeg() {
    auto s = std::make_shared<SectionSettings>();
    CliCommand c("jpeg",
                 "FILE...",
                 "Draws each file as a section and saves it as a JPEG image beside it (or in\n"
                 "--output-folder).");
    c.addFields(SectionFields(*s));
    c.setHelpTopic("segy2jpeg");
    c.addText("output-folder", "FOLDER", s->outputFolder, "folder for the images");
    c.setPerFile();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // Static, so a single painter serves the whole process: Qt starts loading the first time
        // this command runs, and later runs reuse the loaded module; no other command constructs
        // it.
        static TextPainterLoading painter;
        const int before = ui.errorCount();
        const ImageRunResult result = MakeImages(files, *s, &painter, ui);
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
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
        // The xline decimation defaults to 1; any other value needs an xline range, so
        // --xline-decimation 2 without --first-xline and --last-xline is refused.
        return xlines.nth != 1 && !xlines.set
                   ? std::string("--xline-decimation needs an xline range (--first-xline and "
                                 "--last-xline): every n-th xline counts from the range's first")
                   : std::string();
    });
    // Exactly two operands, the first read and the second written.
    c.setOperandCount(2, 2);
    c.setLeadingOperands({OperandKind::Input, OperandKind::Output});
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // Naming the input as the subject makes every error and message line start with that path.
        ui.setSubject(files[0]);
        Subset3DSettings settings = s->subset;
        settings.grid.path = files[0];
        if (!s->polygonFile.empty()) {
            // A polygon that cannot be loaded ends the run with 1 before the output path is queued
            // or anything is written.
            const auto polygon = LoadPolygon(s->polygonFile, ui);
            if (!polygon) return 1;
            settings.polygon = *polygon;
            settings.setXYPolygon = true;
        }
        // The output path is queued so that the tool's request for an output file is answered with
        // the second operand, as a save dialog would be.
        ui.queuePath(files[1]);
        return ExitStatus(
            Subset3D(settings, s->blank ? SubsetAction::Blank : SubsetAction::Extract, ui).tally());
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
        // The grid is read from the input operand; the output follows through the queued path, as
        // in cut3d.
        settings.grid.path = files[0];
        ui.queuePath(files[1]);
        const Pad3DResult result =
            Pad3D(settings, s->missingXlines ? PadAction::MissingXlines : PadAction::Rectangle, ui);
        return ExitStatus(result.tally());
    });
    return c;
}

}  // namespace

std::vector<CliCommand> SignalCommands() {
    // Commands are offered in this order.
    return {Clip(), Scale(), Agc(), Filter(), Resample(), Recalculate(), Jpeg(), Cut3D(), Pad3D()};
}
