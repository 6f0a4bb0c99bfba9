// write-nav3d, convert, histogram: the 3D navigation writer, the datum converter of trace header
// coordinates, and the amplitude histogram as numbers.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/file_list.h"
#include "tools/3d/write_nav3d.h"
#include "tools/nav/coordinate_setup.h"
#include "tools/nav/datum_conversion.h"
#include "tools/nav/duplicate_interpolation.h"
#include "tools/nav/engine/coordinate_engine.h"
#include "tools/nav/navigation_file.h"
#include "tools/nav/write_nav2d.h"
#include "tools/signal/histogram.h"

namespace {

// IL:XL:EASTING:NORTHING
std::string ParsePoint(const std::string& text, ReferencePoint& point) {
    // The four parts are parsed in order, stopping at the first problem. Fields parsed before a
    // failing part have already been written into the point.
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    if (parts.size() != 4) return "\"" + text + "\" is not INLINE:XLINE:EASTING:NORTHING";
    std::string problem = ParseInt32(parts[0], point.inlineNumber);
    if (problem.empty()) problem = ParseInt32(parts[1], point.xlineNumber);
    if (problem.empty()) problem = ParseReal(parts[2], point.easting);
    if (problem.empty()) problem = ParseReal(parts[3], point.northing);
    return problem;
}

CliCommand WriteNav3D() {
    auto s = std::make_shared<WriteNav3DSettings>();
    CliCommand c("write-nav3d",
                 "FILE",
                 "Writes X and Y of every trace header from its inline and xline on the grid of\n"
                 "three reference points, in place. The grid is shown first and written only\n"
                 "with --yes, as the window asks OK/Cancel.");
    c.addFields(WriteNav3DFields(*s));
    c.setHelpTopic("writenav3d");
    // The options --point1 to --point3 each capture their own i by value, so each one parses into
    // its own entry of points.
    for (int i = 0; i < 3; ++i)
        c.addOption({"point" + std::to_string(i + 1),
                     "IL:XL:E:N",
                     "reference point " + std::to_string(i + 1),
                     "",
                     [s, i](const std::string& text) { return ParsePoint(text, s->points[i]); }});
    c.setOperandCount(1, 1);
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        // The settings are copied per file, so the path set here never changes the shared
        // settings.
        WriteNav3DSettings settings = *s;
        settings.path = files[0];
        return ExitStatus(WriteNavigation3D(settings, ui).tally());
    });
    return c;
}

// The fields of one side of the converter under a prefix ("input-", "output-").
void AddSide(CliCommand& c, const std::string& side, CoordinateSideSettings& s, std::string& datum,
             std::string& projection) {
    // Every option name carries the side's prefix, such as "input-zone" or "output-scale-factor",
    // so both sides share one set of definitions.
    c.addText(side + "datum", "CODE", datum, "datum code of the list (such as WGE) or its number");
    c.addText(side + "projection",
              "NAME",
              projection,
              "utm, albers, lambert1, lambert2, mercator, nzmg, tm, or the list number");
    c.addText(side + "zone", "ZONE", s.zone, "UTM zone");
    c.addOption({side + "hemisphere",
                 "N|S",
                 "UTM hemisphere",
                 std::string(1, s.hemisphere),
                 [&s](const std::string& text) {
                     // Only exactly "N" or "S" is accepted, and the test is case-sensitive. The
                     // default shown is the hemisphere the settings held when the option was
                     // added.
                     if (text != "N" && text != "S") return "\"" + text + "\" is not N or S";
                     s.hemisphere = text[0];
                     return std::string();
                 }});
    c.addText(side + "central-meridian", "DMS", s.centralMeridian, "central meridian");
    c.addText(side + "origin-latitude", "DMS", s.originLatitude, "latitude of the origin");
    c.addText(side + "first-standard-parallel",
              "DMS",
              s.firstStandardParallel,
              "first standard parallel");
    c.addText(side + "second-standard-parallel",
              "DMS",
              s.secondStandardParallel,
              "second standard parallel");
    c.addDouble(side + "false-easting", s.falseEasting, "false easting");
    c.addDouble(side + "false-northing", s.falseNorthing, "false northing");
    c.addDouble(side + "scale-factor", s.scaleFactor, "scale factor");
}

// The list entry a datum code or number names; -1 when none.
int DatumIndex(const std::vector<std::string>& list, const std::string& text) {
    // A text that parses as an integer is taken only as a 1-based list number, never as a code.
    // For example, "3" gives index 2, while "0" or a number past the list end gives −1.
    int32_t number = 0;
    if (ParseInt32(text, number).empty())
        return number >= 1 && number <= int(list.size()) ? number - 1 : -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The code is the entry text up to its first space. An entry without a space is compared
        // whole, because substr to npos takes the rest of the string.
        const std::string code = list[i].substr(0, list[i].find(' '));
        if (code == text) return int(i);
    }
    return -1;
}

int ProjectionIndex(const std::string& text) {
    // A name or its 1-based number is accepted, compared case-sensitively. For example, "lambert1"
    // and "3" both give index 2.
    const char* names[kCoordinateSystemCount] = {
        "utm", "albers", "lambert1", "lambert2", "mercator", "nzmg", "tm"};
    for (int i = 0; i < kCoordinateSystemCount; ++i)
        if (text == names[i] || text == std::to_string(i + 1)) return i;
    return -1;
}

CliCommand Convert() {
    struct Settings {
        HeaderConversionSettings header;
        // Both sides default to entry 1 of the datum list and to UTM.
        std::string inDatum = "1", outDatum = "1", inProjection = "utm", outProjection = "utm";
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("convert",
                 "FILE...",
                 "Converts the X and Y words of every trace header from one datum and projection\n"
                 "to another, in place, as the datum converter window does.");
    // The fields bind straight into the shared settings, so option parsing fills s->header.
    HeaderConversionSettings& h = s->header;
    c.addFields(ConversionFields(h));
    c.setHelpTopic("datumconverter");
    AddSide(c, "input-", h.input, s->inDatum, s->inProjection);
    AddSide(c, "output-", h.output, s->outDatum, s->outProjection);
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        CoordinateEngine& engine = TheCoordinateEngine();
        // The engine is initialised on every run before the datum list is read from it. An empty
        // list ends the command with status 1.
        engine.InitializeEngine();
        const std::vector<std::string> datums = DatumListTexts(engine, ui);
        if (datums.empty()) return 1;
        // The indices are resolved into this copy, so the shared settings keep their texts.
        HeaderConversionSettings settings = s->header;
        // The table holds references, so the loop writes the indices into settings.input and
        // settings.output. The datum is tested first, so when both are bad only the datum is
        // reported.
        const struct {
            const char* name;
            const std::string& datum;
            const std::string& projection;
            CoordinateSideSettings& side;
        } sides[] = {{"input", s->inDatum, s->inProjection, settings.input},
                     {"output", s->outDatum, s->outProjection, settings.output}};
        for (const auto& side : sides) {
            side.side.datumIndex = DatumIndex(datums, side.datum);
            side.side.projectionIndex = ProjectionIndex(side.projection);
            if (side.side.datumIndex < 0 || side.side.projectionIndex < 0) {
                ui.fail(std::string("--") + side.name + "-" +
                        (side.side.datumIndex < 0
                             ? "datum: no datum \"" + side.datum + "\""
                             : "projection: no projection \"" + side.projection + "\""));
                return 1;
            }
        }
        // Counting errors beforehand lets ExitStatus judge only the errors reported during this
        // conversion.
        const int before = ui.errorCount();
        const HeaderConversionResult result = ConvertTraceHeaders(engine, files, settings, ui);
        return ExitStatus(result.tally(), ui, before);
    });
    return c;
}

CliCommand Histogram() {
    CliCommand c("histogram",
                 "FILE",
                 "Prints the amplitude histogram of a file: the median trace RMS and maximum,\n"
                 "then each of the 50 bars as CSV (bar,from,to,traces).");
    c.setOperandCount(1, 1);
    c.setPerFile();
    c.setRun([](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        bool stopped = false;
        const auto histogram = ComputeHistogram(files[0], ui, &stopped);
        // An empty result ends the command with status 1 before anything is printed.
        if (!histogram) return 1;
        std::printf("median rms,%.9g\nmedian max,%.9g\nbar,from,to,traces\n",
                    double(histogram->medianRms),
                    double(histogram->medianMaxAbs));
        // An empty histogram prints only the two median lines and the column heading. Otherwise
        // bar i spans lo + (i − 1)·binWidth to lo + i·binWidth. For example, with lo −1 and width
        // 0.04, bar 1 runs from −1 to −0.96.
        if (!histogram->empty())
            for (int i = 1; i <= kHistogramBars; ++i)
                std::printf("%d,%.9g,%.9g,%lld\n",
                            i,
                            histogram->lo + (i - 1) * histogram->binWidth,
                            histogram->lo + i * histogram->binWidth,
                            static_cast<long long>(histogram->counts[std::size_t(i - 1)]));
        return 0;
    });
    return c;
}

CliCommand WriteNav2D() {
    struct Settings {
        WriteNav2DSettings write;
        // The layout starts as the first preset's. Choosing --preset replaces the whole layout,
        // column fields included.
        NavFileLayout layout = kNavigationPresets[0].layout;
        std::string line;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("write-nav2d",
                 "NAVFILE FILE...",
                 "Reads a fixed-column navigation file, links each SEG-Y file to the line whose\n"
                 "name its file name holds (the longest), and writes into every trace the X and\n"
                 "Y of its shotpoint on that line, in place.");
    c.addOption({"preset",
                 "NAME",
                 "column layout: UKOOA or \"SEG P1 EN\"",
                 "UKOOA",
                 [s](const std::string& text) {
                     for (const NavigationPreset& preset : kNavigationPresets)
                         if (text == preset.name) {
                             s->layout = preset.layout;
                             return std::string();
                         }
                     return "\"" + text + "\" is not UKOOA or SEG P1 EN";
                 }});
    NavFileLayout& l = s->layout;
    c.addInt("skip-lines", l.skipLines, "lines skipped at the top of the navigation file");
    c.addInt("line-name-start", l.lineNameStart, "first column of the line name");
    c.addInt("line-name-end", l.lineNameEnd, "last column of the line name");
    c.addInt("sp-start", l.spStart, "first column of the shotpoint");
    c.addInt("sp-end", l.spEnd, "last column of the shotpoint");
    c.addInt("easting-start", l.eastingStart, "first column of the easting");
    c.addInt("easting-end", l.eastingEnd, "last column of the easting");
    c.addInt("northing-start", l.northingStart, "first column of the northing");
    c.addInt("northing-end", l.northingEnd, "last column of the northing");
    // Only 4 or 8 is accepted. Any other number, or a text that is not a number, leaves the tab
    // size unchanged and reports the problem.
    c.addOption({"tab-size",
                 "4|8",
                 "tab stops every 4 or 8 columns, as the window offers",
                 std::to_string(l.tabSize),
                 [&l](const std::string& text) {
                     int32_t size = 0;
                     std::string problem = ParseInt32(text, size);
                     if (problem.empty() && size != 4 && size != 8)
                         problem = "\"" + text + "\" is not 4 or 8";
                     if (problem.empty()) l.tabSize = size;
                     return problem;
                 }});
    c.addFields(WriteNav2DFields(s->write));
    c.setHelpTopic("coordinatewriter");
    c.addText("line", "NAME", s->line, "link every file to this line instead of by file name");
    // At least two operands are needed. The first is the navigation file, read as input, and every
    // following operand is a SEG-Y file.
    c.setOperandCount(2, -1);
    c.setLeadingOperands({OperandKind::Input});
    // One reading of the navigation file serves every file.
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& operands, ConsoleInteraction& ui) {
        const NavReadResult read = ReadNavigationFile(operands[0], s->layout, ui);
        // Only the NotRead outcome is reported here. Any other outcome that is not Read exits with
        // 1 without a message of its own.
        if (read.outcome != NavReadOutcome::Read) {
            if (read.outcome == NavReadOutcome::NotRead) ui.fail("cannot read " + operands[0]);
            return 1;
        }
        const std::vector<LineRecord>& lines = read.navigation.lines;
        SegyFileList files(false);
        NavLinks links;
        for (std::size_t i = 1; i < operands.size(); ++i) files.Add(operands[i], false);
        if (s->line.empty()) {
            AssociateAutomatically(lines, files, links);
        } else {
            // When several lines match --line, the last one wins. lineIndex stays −1 when none
            // matches, and that value still goes to AssociateManually.
            int lineIndex = -1;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (LineNamesEqual(lines[i].lineName, s->line)) lineIndex = int(i);
            // The first file that cannot be associated ends the command with 1, and nothing is
            // written.
            for (int i = 0; i < files.size(); ++i)
                if (!AssociateManually(i, lineIndex, lines, files, links, ui)) return 1;
        }
        int status = 0;
        // Files left unchecked after association are reported one by one and set status 1, but the
        // other files are still written.
        for (int i = 0; i < files.size(); ++i)
            if (!files.item(i).checked) {
                ui.setSubject(files.item(i).path);
                ui.fail("no navigation line matches the file name; nothing was written");
                ui.setSubject(std::string());
                status = 1;
            }
        const WriteNav2DSettings& settings = s->write;
        const auto jobs = NavWriteJobs(files, links, lines);
        const int before = ui.errorCount();
        const WriteNav2DResult result =
            WriteNavigation2D(jobs, read.navigation.records, settings, ui);
        // Taking the maximum keeps a failed association visible even when every write succeeds.
        return std::max(
            status,
            ExitStatus(result.tally(int64_t(jobs.size())), ui, before));
    });
    return c;
}

CliCommand Duplicates() {
    struct Settings {
        DuplicateSettings duplicate;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("duplicates",
                 "FILE...",
                 "Rewrites a header word of every trace by linear interpolation over the traces\n"
                 "whose input word is repeated or zero, in place.");
    c.addFields(DuplicateFields(s->duplicate));
    c.setHelpTopic("duplicates");
    c.setPerFile();
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // The error count is taken first, so ExitStatus can tell the errors reported during this
        // run from earlier ones.
        const int before = ui.errorCount();
        const DuplicateRunResult result = InterpolateDuplicates(files, s->duplicate, ui);
        return ExitStatus(result.tally(int64_t(files.size())), ui, before);
    });
    return c;
}

}  // namespace

// Returns the five navigation commands in this order.
std::vector<CliCommand> NavCommands() {
    return {WriteNav3D(), Convert(), Histogram(), WriteNav2D(), Duplicates()};
}
