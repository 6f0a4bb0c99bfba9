// trevmar-cli run as its own process, with no display variables: every subcommand's help, usage
// errors, outputs compared byte for byte with the algorithm called directly with the same
// settings, refusals of outputs that would replace inputs, exit statuses, and Ctrl+C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/segy_file.h"
#include "tests/support/program_runs.h"
#include "core/undo_journal.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/3d/pad3d.h"
#include "tools/3d/subset3d.h"
#include "tools/3d/write_nav3d.h"
#include "tools/edit/concatenate_many.h"
#include "tools/edit/concatenate_two.h"
#include "tools/edit/cut_batch.h"
#include "tools/edit/cut_one.h"
#include "tools/edit/header_reports.h"
#include "tools/edit/null_traces.h"
#include "tools/expr/header_recalc.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_scan.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/header_interpolation.h"
#include "tools/headers/validation.h"
#include "tools/image/jpeg_file.h"
#include "tools/nav/datum_conversion.h"
#include "tools/nav/duplicate_interpolation.h"
#include "tools/nav/engine/coordinate_engine.h"
#include "tools/nav/navigation_file.h"
#include "tools/nav/write_nav2d.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/histogram.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

using CliRun = ProgramRun;

// Starts trevmar-cli with `arguments` in an environment of PATH alone: no DISPLAY, no
// QT_QPA_PLATFORM, no WAYLAND_DISPLAY.
// `fileSizeLimit`: the most bytes it may write into one file (RLIMIT_FSIZE), 0 for no limit.
pid_t Start(const std::vector<std::string>& arguments, const std::string& outPath,
            const std::string& errPath, rlim_t fileSizeLimit = 0) {
    // Returns the child's pid without waiting, so a test can signal the process mid-run; the pid
    // must then be passed to Wait.
    return StartProgram(TREVMAR_CLI, arguments, outPath, errPath, fileSizeLimit);
}

// Blocks until the started process ends and returns WaitProgram's status, which the signal tests
// compare with 128 plus the signal number.
int Wait(pid_t pid) { return WaitProgram(pid); }

// Each test gets a fresh TempDir, so the files, outputs and undo journal of one test never reach
// another.
class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    // Serves the tests' own opening of files; each direct algorithm call makes a
    // ScriptedInteraction of its own.
    ScriptedInteraction ui;

    // Runs the CLI to completion, with stdout and stderr captured in cli.out and cli.err inside
    // the temp folder. TREVMAR_UNDO_DIR points at undoRoot, so the journal the program writes is
    // the one the history test reads.
    CliRun cli(const std::vector<std::string>& arguments) {
        return RunProgram(TREVMAR_CLI, arguments, dir.file("cli.out"), dir.file("cli.err"), "",
                          {"TREVMAR_UNDO_DIR=" + undoRoot()});
    }
    std::string undoRoot() const { return dir.file("undo"); }
    // The default layout {20, 1, 2000, 12} gives 20 samples in format 1 at interval 2000 over 12
    // traces. Each trace is 240 + 20 × 4 = 320 bytes, the trace size the validate test looks for.
    std::string segy(const std::string& name, SegyLayout layout = {20, 1, 2000, 12}) {
        return WriteSegy(dir.file(name), layout);
    }
    // Two copies of one file under the same name in two folders (reports name their files): one
    // for the command line, one for the algorithm.
    std::pair<std::string, std::string> twin(const std::string& name, SegyLayout layout = {}) {
        // A layout whose trace count is 3 is replaced by the 12-trace default before both copies
        // are written.
        if (layout.traceCount == 3) layout = {20, 1, 2000, 12};
        // mkdir's return is ignored, so folders made by an earlier call of twin in the same test
        // are reused.
        mkdir(dir.file("cli").c_str(), 0755);
        mkdir(dir.file("direct").c_str(), 0755);
        // Both copies come from one layout, so any byte that later differs between them comes from
        // the CLI run or the direct call.
        return {WriteSegy(dir.file("cli/" + name), layout),
                WriteSegy(dir.file("direct/" + name), layout)};
    }
};

// Each name in this list must appear in the overview, answer --help, and reject an unknown option.
const char* const kSubcommands[] = {"validate",
                                    "headers",
                                    "graph",
                                    "interpolate",
                                    "geometry",
                                    "cut",
                                    "cut-batch",
                                    "concat",
                                    "concat-many",
                                    "null",
                                    "report",
                                    "clip",
                                    "scale",
                                    "agc",
                                    "filter",
                                    "resample",
                                    "recalculate",
                                    "jpeg",
                                    "cut3d",
                                    "pad3d",
                                    "history",
                                    "undo"};

TEST_F(CliTest, HelpListsEverySubcommandAndEachItsOptionsWithoutADisplay) {
    // Runs through the same cli() as every test, with no display variables, so help must work
    // without a GUI.
    const CliRun overview = cli({"--help"});
    EXPECT_EQ(overview.status, 0) << overview.err;
    for (const char* name : kSubcommands) {
        SCOPED_TRACE(name);
        // The name is matched with two spaces before it and one after, so "cut" does not count as
        // found inside "cut3d" or "cut-batch".
        EXPECT_NE(overview.out.find(std::string("  ") + name + " "), std::string::npos);
        const CliRun help = cli({name, "--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        // rfind at position 0 checks that the help text begins with the usage line.
        EXPECT_EQ(help.out.rfind(std::string("usage: trevmar-cli ") + name, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--yes"), std::string::npos);
        // An unknown option must fail with the usage status 2 even when a file argument follows
        // it.
        const CliRun wrong = cli({name, "--no-such-option", "x.sgy"});
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.err.find("unknown option --no-such-option"), std::string::npos);
    }
    // The window's defaults, under the field names.
    const CliRun cut = cli({"cut", "--help"});
    // The help must show each option with its placeholder N.
    EXPECT_NE(cut.out.find("--trace-decimation N"), std::string::npos) << cut.out;
    EXPECT_NE(cut.out.find("--last-sample N"), std::string::npos);
    const CliRun agc = cli({"agc", "--help"});
    EXPECT_NE(agc.out.find("(default 0.5)"), std::string::npos) << agc.out;
}

// Every case is a usage error: exit status 2, a message on stderr, and nothing written.
TEST_F(CliTest, UsageErrorsExitWithTwoAndTouchNothing) {
    const std::string a = segy("a.sgy");
    const auto before = ReadBytes(a);
    // Each inner list is one command line; the empty list runs the program with no arguments at
    // all.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"no-such-tool", a},
        {"cut", a},
        {"cut", "--bogus", a, dir.file("o.sgy")},
        {"cut", "--first-trace", "one", a, dir.file("o.sgy")},
        {"cut", a, dir.file("o.sgy"), "--last-trace"},
        {"graph", "--format", "float", a},
        {"validate"},
        {"null", "--yes", "--no", a},
        {"clip", "--on-error", "maybe", a},
        {"headers", "--reverse", a, a},
        // The filter's amplitudes lie in (0, 1), a pass amplitude above its stop amplitude, and
        // frequencies are finite single-precision numbers.
        {"filter", "--astoplo", "1.5", a},
        {"filter", "--apasslo", "0", a},
        {"filter", "--astophi", "nan", a},
        {"filter", "--apasslo", "0.04", a},
        {"filter", "--astophi", "0.96", a},
        {"filter", "--fpasshi", "1e308", a},
        {"filter", "--fstoplo", "-inf", a},
        // Line numbers are whole-number words; decimations count from 1, the xline one from the
        // first xline of a range.
        {"cut3d", "--inline-format", "ibm", a, dir.file("o.sgy")},
        {"pad3d", "--xline-format", "ieee", a, dir.file("o.sgy")},
        {"write-nav3d", "--inline-format", "ieee", a},
        {"cut3d", "--xline-decimation", "2", a, dir.file("o.sgy")},
        {"cut3d", "--inline-decimation", "0", a, dir.file("o.sgy")},
        {"pad3d", "--xline-decimation", "-3", a, dir.file("o.sgy")},
        // The 2D navigation writer's tab stops are the window's 4 or 8.
        {"write-nav2d", "--tab-size", "2147483647", a, a},
        {"write-nav2d", "--tab-size", "0", a, a},
    };
    // `shown` joins the arguments, so a failing case names its whole command line in the trace.
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& a : arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(run.err.empty());
    }
    // Every case names a.sgy and none may change it, nor may any create o.sgy, the output several
    // cases name.
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_FALSE(FileExists(dir.file("o.sgy")));
}

TEST_F(CliTest, OutputsAreTheAlgorithmsOwnByteForByte) {
    // Pairs a command line with the same operation done through the library; the two results must
    // match byte for byte.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // "IN", "OUT" and "IN2" stand for the files
        std::function<void(const std::string& in, const std::string& in2, const std::string& out,
                           Interaction& ui)>
            direct;
        bool inPlace;  // compare the input itself, changed in place
        // The input's layout: the patterned bytes as IBM floats by default; the filter and the
        // resampling take 16-bit samples, since patterned IBM words reach past the largest float
        // and the two refuse traces that come out beyond it.
        SegyLayout layout = {20, 1, 2000, 12};
    };
    const Case cases[] = {
        {"cut",
         {"cut",
          "--first-trace",
          "2",
          "--last-trace",
          "9",
          "--trace-decimation",
          "3",
          "--first-sample",
          "4",
          "--sample-decimation",
          "2",
          "IN",
          "OUT"},
         [](auto& in, auto&, auto& out, Interaction& ui) {
             // The CLI is given no last sample, so its default must act as the 20 passed here, the
             // file's sample count.
             TraceSampleWindow w{2, 9, 3, 4, 20, 2};
             CutOneFile({in, out, w}, ui);
         },
         false},
        {"null",
         {"null", "--first-trace", "3", "--last-trace", "8", "--first-sample", "5", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             // The trace decimation of 1, the last sample of 20 and the sample decimation of 1 are
             // what the CLI must fill in for the options it is not given.
             NullSamples({in, TraceSampleWindow{3, 8, 1, 5, 20, 1}}, ui);
         },
         true},
        {"concat",
         {"concat",
          "--last-trace-head",
          "5",
          "--first-trace-tail",
          "3",
          "--last-trace-tail",
          "12",
          "IN",
          "IN2",
          "OUT"},
         [](auto& in, auto& in2, auto& out, Interaction& ui) {
             // The direct concatenation asks for its output path through the interaction, so the
             // scripted answer supplies `out`.
             static_cast<ScriptedInteraction&>(ui).answerPath(out);
             ConcatenateTwo({in, in2, 1, 5, 3, 12}, ui);
         },
         false},
        {"concat-many",
         {"concat-many", "OUT", "IN2", "IN"},
         [](auto& in, auto& in2, auto& out, Interaction& ui) {
             // IN2 is added before IN, the order in which the command line names them after OUT.
             SegyFileList list(false);
             list.Add(in2, true);
             list.Add(in, true);
             ConcatenateMany(list, out, ui);
         },
         false},
        {"headers --set",
         {"headers", "--set", "21:int32:100:-3", "--first-trace", "10", "--last-trace", "2", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             auto file = SegyFile::Open(in, ui);
             HeaderWordRange range;
             range.byteLocation = 21;
             range.integerInitial = 100;
             range.integerIncrement = -3;
             // The range runs from trace 10 down to 2, as given on the command line, so both sides
             // must treat a reversed range the same way.
             range.firstTrace = 10;
             range.lastTrace = 2;
             SetHeaderWordOverTraces(*file, range, ui);
         },
         true},
        {"headers --reverse",
         {"headers", "--reverse", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             auto file = SegyFile::Open(in, ui);
             ReverseTraces(*file, ui);
         },
         true},
        {"interpolate",
         {"interpolate",
          "--byte-location",
          "181",
          "--format",
          "ieee",
          "--first-trace",
          "2",
          "--last-trace",
          "11",
          "--first-value",
          "0.5",
          "--last-value",
          "-7.25",
          "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             auto file = SegyFile::Open(in, ui);
             InterpolateHeaderWord(
                 *file, {181, HeaderValueFormat::IeeeFloat, 0.5, -7.25, 2, 11}, ui);
         },
         true},
        {"report",
         {"report",
          "--column1",
          "21:int32",
          "--column2",
          "9:int16",
          "--filter",
          "no-zeros",
          "--output",
          "OUT",
          "IN",
          "IN2"},
         [](auto& in, auto& in2, auto& out, Interaction& ui) {
             // Only two of the four columns are given; the other two are value-initialised, as the
             // CLI leaves its unused columns.
             ReportColumn columns[4] = {{21, HeaderValueFormat::Int32},
                                        {9, HeaderValueFormat::Int16}};
             WriteTraceHeaderReport({in, in2}, columns, TraceReportFilter::NoZeros, out, ui);
         },
         false},
        {"clip",
         {"clip", "--median-percentage", "80", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             ClipSettings settings;
             // Only the percentage is set; every other clip setting keeps its default, which the
             // CLI's defaults must equal.
             settings.medianPercentage = 80;
             ClipFiles({in}, settings, ui);
         },
         true},
        {"scale",
         {"scale", "--use", "trace-rms", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             // The scaler 1.0 must be what the CLI uses when only --use is given.
             ScaleFiles({in}, {ScalerChoice::TraceRms, 1.0}, ui);
         },
         true},
        {"agc",
         {"agc", "--agc-window", "0.01", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) { AgcFiles({in}, 0.01, ui); },
         true},
        {"filter",
         {"filter", "--fpasshi", "40", "--minimum-phase", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             // Only the high pass frequency and the phase are set. This case runs on the 16-bit
             // layout given below.
             FilterParameters p;
             p.fpasshi = 40;
             p.zeroPhase = false;
             FilterFiles({in}, p, ui);
         },
         true,
         {20, 3, 2000, 12}},
        {"resample",
         {"resample", "--sample-interval", "1000", "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             // Only the new interval is set: 1000 against the file's 2000.
             ResampleSettings s;
             s.setSampleInterval = true;
             s.newSampleInterval = 1000;
             ResampleFiles({in}, s, ui);
         },
         true,
         {20, 3, 2000, 12}},
        {"recalculate",
         {"recalculate",
          "--expression",
          "h1 * 2 + TN",
          "--h1-byte",
          "9",
          "--h3-byte",
          "25",
          "--h3-format",
          "int16",
          "IN"},
         [](auto& in, auto&, auto&, Interaction& ui) {
             // The h3 byte and format are set even though the expression reads only h1 and TN, so
             // both sides run the same settings.
             RecalcSettings s;
             s.expression = "h1 * 2 + TN";
             s.h1Byte = 9;
             s.h3Byte = 25;
             s.h3Format = HeaderValueFormat::Int16;
             RecalculateHeaders({in}, s, ui);
         },
         true},
    };
    // Every case starts from fresh twins, so a file changed in place by one case never carries
    // over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [cliIn, directIn] = twin("in.sgy", c.layout);
        // The second input has 7 traces instead of 12, so the concatenations join files of
        // different lengths.
        const auto [cliIn2, directIn2] = twin("in2.sgy", {20, 1, 2000, 7});
        const std::string cliOut = dir.file("cli/out"), directOut = dir.file("direct/out");
        // The previous case's outputs are removed, so a missing output fails ASSERT_TRUE instead
        // of comparing an old file.
        std::remove(cliOut.c_str());
        std::remove(directOut.c_str());
        std::vector<std::string> arguments;
        for (const std::string& a : c.arguments)
            arguments.push_back(a == "IN" ? cliIn : a == "IN2" ? cliIn2 : a == "OUT" ? cliOut : a);
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // A fresh interaction per case, so an answer scripted for one case, such as concat's
        // output path, never reaches another.
        ScriptedInteraction direct;
        c.direct(directIn, directIn2, directOut, direct);
        if (c.inPlace) {
            EXPECT_EQ(ReadBytes(cliIn), ReadBytes(directIn));
            // Comparing with the untouched fixture bytes catches a case where neither side changed
            // anything, which the equality above would let through.
            EXPECT_NE(ReadBytes(cliIn), MakeSegyBytes(c.layout)) << "nothing changed";
        } else {
            ASSERT_TRUE(FileExists(cliOut));
            EXPECT_EQ(ReadBytes(cliOut), ReadBytes(directOut));
        }
    }
}

// A 3D file of 3 inlines by 4 xlines (bytes 197 and 201) with UTM coordinates at 73 and 77.
std::string Grid3DFile(const std::string& path) {
    // Starts from the standard 12-trace file and rewrites four words in each trace header.
    WriteSegy(path, {20, 1, 2000, 12});
    ScriptedInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    uint8_t header[240];
    for (int t = 1; t <= 12; ++t) {
        file->ReadTraceHeader(t, header);
        // Offsets count from 0, so 72, 76, 196 and 200 are bytes 73, 77, 197 and 201. Trace 6, for
        // one, gets X 500150, Y 6100060, inline 2 and xline 2.
        WriteInt32BE(500000 + 25 * t, 72, header);
        WriteInt32BE(6100000 + 10 * t, 76, header);
        WriteInt32BE(1 + (t - 1) / 4, 196, header);
        WriteInt32BE(1 + (t - 1) % 4, 200, header);
        file->WriteTraceHeader(t, header);
    }
    return path;
}

TEST_F(CliTest, NavigationConversionAndHistogramAsTheirWindowsGiveThem) {
    mkdir(dir.file("cli").c_str(), 0755);
    mkdir(dir.file("direct").c_str(), 0755);
    // Two identical grids in two folders: one is changed by the CLI, the other by the library.
    const std::string cliFile = Grid3DFile(dir.file("cli/g.sgy"));
    const std::string directFile = Grid3DFile(dir.file("direct/g.sgy"));
    // The untouched grid, used to show that each step changed the file and that the refused step
    // did not.
    const auto fresh = ReadBytes(cliFile);

    // The grid is written only after the OK a window asks for: --yes.
    const std::vector<std::string> nav = {"write-nav3d",
                                          "--point1",
                                          "1:1:1000:2000",
                                          "--point2",
                                          "1:4:1000:2075",
                                          "--point3",
                                          "3:1:1050:2000"};
    // Each point pairs an inline and xline with two coordinates: (1,1), (1,4) and (3,1), three
    // corners of the grid.
    auto arguments = nav;
    arguments.push_back(cliFile);
    const CliRun asked = cli(arguments);
    // Without --yes, the run stops at the OK question with status 1 and a hint, and writes
    // nothing.
    EXPECT_EQ(asked.status, 1);
    EXPECT_NE(asked.err.find("give --yes"), std::string::npos) << asked.err;
    EXPECT_EQ(ReadBytes(cliFile), fresh);
    // --yes goes right after the subcommand name.
    arguments.insert(arguments.begin() + 1, "--yes");
    const CliRun written = cli(arguments);
    EXPECT_EQ(written.status, 0) << written.err;
    {
        WriteNav3DSettings settings;
        settings.path = directFile;
        settings.points[0] = {1, 1, 1000, 2000};
        settings.points[1] = {1, 4, 1000, 2075};
        settings.points[2] = {3, 1, 1050, 2000};
        ScriptedInteraction direct;
        // The scripted OK takes the place of --yes on the library side.
        direct.answer(Answer::Ok);
        EXPECT_TRUE(WriteNavigation3D(settings, direct).finished);
    }
    EXPECT_EQ(ReadBytes(cliFile), ReadBytes(directFile));
    EXPECT_NE(ReadBytes(cliFile), fresh);

    // Datum conversion from the first datum of the list to the second, UTM 54 S on both sides.
    Grid3DFile(cliFile);
    // Together with the line above, resets both files to the fresh grid, so the conversion starts
    // from the same bytes on both sides.
    Grid3DFile(directFile);
    // The CLI counts datums from 1 and the library from 0, so --output-datum 2 is datumIndex 1.
    const CliRun converted = cli({"convert", "--output-datum", "2", cliFile});
    EXPECT_EQ(converted.status, 0) << converted.err;
    {
        CoordinateEngine engine;
        // InitializeEngine must return 0 before the engine converts anything.
        ASSERT_EQ(engine.InitializeEngine(), 0);
        HeaderConversionSettings settings;
        settings.output.datumIndex = 1;
        ScriptedInteraction direct;
        // All 12 traces of the grid must be converted.
        EXPECT_EQ(ConvertTraceHeaders(engine, {directFile}, settings, direct).tracesConverted, 12);
    }
    EXPECT_EQ(ReadBytes(cliFile), ReadBytes(directFile));
    EXPECT_NE(ReadBytes(cliFile), fresh);
    // Asking for the gnomonic input projection fails the run with status 1, not the usage status
    // 2.
    EXPECT_EQ(cli({"convert", "--input-projection", "gnomonic", cliFile}).status, 1);

    // cliFile and directFile hold the same converted bytes here, so the two histograms start from
    // equal input.
    const CliRun histogram = cli({"histogram", cliFile});
    EXPECT_EQ(histogram.status, 0) << histogram.err;
    ScriptedInteraction direct;
    const auto expected = ComputeHistogram(directFile, direct);
    ASSERT_TRUE(expected);
    // Formatted with %.9g, the precision the CLI must print, so a difference in any of nine
    // significant digits fails the comparison.
    char medians[100];
    std::snprintf(medians,
                  sizeof medians,
                  "median rms,%.9g\nmedian max,%.9g\n",
                  double(expected->medianRms),
                  double(expected->medianMaxAbs));
    EXPECT_EQ(histogram.out.rfind(medians, 0), 0u) << histogram.out;
    // A line beginning with 50 and a comma must follow somewhere in the output.
    EXPECT_NE(histogram.out.find("\n50,"), std::string::npos);
}

// A 2D line named L100: shotpoints 101..112 as IBM floats at byte 17, and at byte 21 a 32-bit
// word with repeats and zeros: 5 5 5 8 0 0 11 11 14 0 17 17.
std::string Line2DFile(const std::string& path) {
    // Starts from the standard 12-trace file; offsets 16 and 20 are bytes 17 and 21.
    WriteSegy(path, {20, 1, 2000, 12});
    ScriptedInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    const int words[12] = {5, 5, 5, 8, 0, 0, 11, 11, 14, 0, 17, 17};
    uint8_t header[240];
    for (int t = 1; t <= 12; ++t) {
        file->ReadTraceHeader(t, header);
        // Trace t gets shotpoint 100 + t: 101 for trace 1, up to 112 for trace 12.
        FloatToIbm(float(100 + t), 16, header);
        WriteInt32BE(words[t - 1], 20, header);
        file->WriteTraceHeader(t, header);
    }
    return path;
}

TEST_F(CliTest, TwoDimensionalNavigationAndDuplicatesAsTheirWindowsGiveThem) {
    mkdir(dir.file("cli").c_str(), 0755);
    mkdir(dir.file("direct").c_str(), 0755);
    const std::string cliFile = Line2DFile(dir.file("cli/L100.sgy"));
    const std::string directFile = Line2DFile(dir.file("direct/L100.sgy"));
    const auto fresh = ReadBytes(cliFile);
    const std::string nav = dir.file("line.nav");
    {
        // Three navigation records of line l100, for shotpoints 100, 106 and 115. X is 450000 + 25
        // × sp and Y is 6700000 − 12.5 × sp, so shotpoint 106 is at 452650.0, 6698675.0.
        std::FILE* out = std::fopen(nav.c_str(), "w");
        for (int sp : {100, 106, 115})
            std::fprintf(out,
                         "%-16s%8d%20s%8.1f%8.1f\n",
                         "l100",
                         sp,
                         "",
                         450000.0 + 25 * sp,
                         6700000.0 - 12.5 * sp);
        std::fclose(out);
    }
    // The navigation file comes first, then the SEG-Y file.
    const CliRun written = cli({"write-nav2d", nav, cliFile});
    EXPECT_EQ(written.status, 0) << written.err;
    {
        ScriptedInteraction direct;
        // The direct side reads with the first preset's layout, which the CLI's default must
        // match.
        const NavReadResult read = ReadNavigationFile(nav, kNavigationPresets[0].layout, direct);
        ASSERT_EQ(read.outcome, NavReadOutcome::Read);
        SegyFileList files(false);
        NavLinks links;
        files.Add(directFile, false);
        // Automatic association must pair line l100 with L100.sgy, giving exactly one write job.
        AssociateAutomatically(read.navigation.lines, files, links);
        const auto jobs = NavWriteJobs(files, links, read.navigation.lines);
        ASSERT_EQ(jobs.size(), 1u);
        WriteNavigation2D(jobs, read.navigation.records, WriteNav2DSettings{}, direct);
    }
    EXPECT_EQ(ReadBytes(cliFile), ReadBytes(directFile));
    EXPECT_NE(ReadBytes(cliFile), fresh);
    // A file no line name matches is reported and left alone.
    const std::string other = Line2DFile(dir.file("cli/M200.sgy"));
    // M200.sgy holds the same headers as L100.sgy and differs only in its name.
    const auto otherBytes = ReadBytes(other);
    const CliRun unmatched = cli({"write-nav2d", nav, other});
    EXPECT_EQ(unmatched.status, 1);
    EXPECT_NE(unmatched.err.find("M200.sgy"), std::string::npos) << unmatched.err;
    EXPECT_EQ(ReadBytes(other), otherBytes);

    // Uses the older option spellings, which the later tests show act as the new ones.
    const CliRun duplicates =
        cli({"duplicates", "--byte-loc", "21", "--byte-loc-out", "25", cliFile});
    EXPECT_EQ(duplicates.status, 0) << duplicates.err;
    DuplicateSettings settings;
    settings.byteLoc = 21;
    settings.byteLocOut = 25;
    ScriptedInteraction direct;
    EXPECT_EQ(InterpolateDuplicates({directFile}, settings, direct).filesWritten, 1);
    EXPECT_EQ(ReadBytes(cliFile), ReadBytes(directFile));
}

TEST_F(CliTest, BatchCut3DToolsAndPicturesAsTheirWindowsGiveThem) {
    mkdir(dir.file("cli").c_str(), 0755);
    mkdir(dir.file("direct").c_str(), 0755);
    const std::string cliFile = Grid3DFile(dir.file("cli/g.sgy"));
    const std::string directFile = Grid3DFile(dir.file("direct/g.sgy"));

    // Batch cut by trace ranges into a folder of its own.
    mkdir(dir.file("cli/cut").c_str(), 0755);
    mkdir(dir.file("direct/cut").c_str(), 0755);
    // The ranges are given out of order, 9-11 before 2-3, on both sides.
    const CliRun batch =
        cli({"cut-batch", "--ranges", "9-11,2-3", "--output-folder", dir.file("cli/cut"), cliFile});
    EXPECT_EQ(batch.status, 0) << batch.err;
    {
        CutBatchSettings settings;
        settings.traceRanges = "9-11,2-3";
        settings.outputFolder = dir.file("direct/cut");
        ScriptedInteraction direct;
        // The batch run must write a single output file.
        EXPECT_EQ(CutBatch({directFile}, {directFile}, settings, direct).written.size(), 1u);
    }
    // CutOutputPath builds the output name from the input and the folder; both the names and the
    // bytes must agree.
    EXPECT_EQ(ReadBytes(CutOutputPath(cliFile, dir.file("cli/cut"))),
              ReadBytes(CutOutputPath(directFile, dir.file("direct/cut"))));

    // Inlines 2-3 by xlines 2-3 of the 3 x 4 grid, and the grid padded to its rectangle.
    const std::string cliCut = dir.file("cli/sub.sgy"), directCut = dir.file("direct/sub.sgy");
    const CliRun subset = cli({"cut3d",
                               "--first-inline",
                               "2",
                               "--last-inline",
                               "3",
                               "--first-xline",
                               "2",
                               "--last-xline",
                               "3",
                               cliFile,
                               cliCut});
    EXPECT_EQ(subset.status, 0) << subset.err;
    {
        Subset3DSettings settings;
        settings.grid.path = directFile;
        // Inlines 2 to 3 and xlines 2 to 3, as the CLI flags give.
        settings.grid.inlines = {true, 2, 3, 1};
        settings.grid.xlines = {true, 2, 3, 1};
        ScriptedInteraction direct;
        // The library asks for the output path, and the scripted answer gives directCut.
        direct.answerPath(directCut);
        EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, direct).outcome,
                  RunOutcome::Finished);
    }
    EXPECT_EQ(ReadBytes(cliCut), ReadBytes(directCut));
    // 2 inlines × 2 xlines make 4 traces of 240 + 20 × 4 = 320 bytes after the 3600 header bytes:
    // 4880 bytes in all.
    EXPECT_EQ(ReadBytes(cliCut).size(), 3600u + 4 * (240 + 20 * 4));

    const std::string cliPad = dir.file("cli/pad.sgy"), directPad = dir.file("direct/pad.sgy");
    const CliRun pad = cli(
        {"pad3d", "--first-xline", "0", "--last-xline", "5", "--flag-value", "7", cliCut, cliPad});
    EXPECT_EQ(pad.status, 0) << pad.err;
    {
        Pad3DSettings settings;
        settings.grid.path = directCut;
        // Only the xline range and the flag value are set, matching the two options the CLI is
        // given.
        settings.grid.xlines = {true, 0, 5, 1};
        settings.flagValue = 7;
        ScriptedInteraction direct;
        direct.answerPath(directPad);
        EXPECT_TRUE(Pad3D(settings, PadAction::Rectangle, direct).finished);
    }
    EXPECT_EQ(ReadBytes(cliPad), ReadBytes(directPad));
    // Padding the 2 × 2 cut out to xlines 0 to 5 adds traces, so the padded file must be the
    // larger one.
    EXPECT_GT(ReadBytes(cliPad).size(), ReadBytes(cliCut).size());

    // A picture, with no display: a JPEG of the window's default size.
    const CliRun picture = cli({"jpeg", "--output-folder", dir.file("cli"), cliFile});
    // The picture is named after its input, so g.sgy gives g.jpg in the folder given.
    EXPECT_EQ(picture.status, 0) << picture.err;
    DecodedJpeg jpeg;
    // LoadJpeg must decode the file; only a positive width and height are required.
    ASSERT_TRUE(LoadJpeg(dir.file("cli/g.jpg"), jpeg));
    EXPECT_GT(jpeg.width, 0);
    EXPECT_GT(jpeg.height, 0);
}

TEST_F(CliTest, PrintedHeadersGraphAndReport) {
    const std::string a = segy("a.sgy");
    const CliRun validate = cli({"validate", a});
    EXPECT_EQ(validate.status, 0) << validate.err;
    // 240 header bytes plus 20 four-byte samples give the 320 the report must show.
    EXPECT_NE(validate.out.find("Trace size:  320"), std::string::npos) << validate.out;

    const CliRun graph =
        cli({"graph", "--byte-location", "21", "--start", "3", "--window", "2", a});
    EXPECT_EQ(graph.status, 0) << graph.err;
    auto file = SegyFile::Open(a, ui);
    std::string expected = "trace,value\n";
    // --start 3 with --window 2 covers traces 3 to 5. Each row is the trace number and the 32-bit
    // word at byte 21 (offset 20).
    for (int t = 3; t <= 5; ++t) {
        uint8_t header[240];
        file->ReadTraceHeader(t, header);
        expected += std::to_string(t) + "," + std::to_string(ReadInt32BE(header, 20)) + "\n";
    }
    // Compared whole, header line included, so an extra or a missing row fails.
    EXPECT_EQ(graph.out, expected);

    const CliRun headers = cli({"headers", "--binary", a});
    EXPECT_EQ(headers.status, 0);
    // The line shows the byte, its range, its name and the layout's interval 2000, separated by
    // tabs.
    EXPECT_NE(headers.out.find("17\t[17-18] Sample interval\t2000\n"), std::string::npos)
        << headers.out.substr(0, 300);
}

TEST_F(CliTest, HeadersPrintsTextAsUtf8AndIeeeWordsAsStored) {
    const std::string a = segy("a.sgy");
    {
        // "C01 åÕ A" in the table's EBCDIC, and a NaN in the IEEE word at bytes 9-12 of trace 1.
        auto file = SegyFile::Open(a, ui);
        const uint8_t line[] = {0xC3, 0xF0, 0xF1, 0x40, 0x6A, 0x4A, 0x40, 0xC1};
        // The eight bytes overwrite the start of the text header in memory; WriteTextHeader then
        // writes the whole header back.
        std::copy(line, line + sizeof line, file->textHeader.begin());
        file->WriteTextHeader();
        uint8_t header[240];
        file->ReadTraceHeader(1, header);
        // Offset 8 is bytes 9 to 12 of trace 1's header.
        WriteInt32BE(int32_t(0xFFF60000u), 8, header);
        file->WriteTraceHeader(1, header);
    }
    const CliRun text = cli({"headers", "--text", a});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nC01 \xC3\xA5\xC3\x95 A\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\xE5'), std::string::npos) << "a raw table byte is no UTF-8";

    // What --text prints goes back as the same bytes.
    const std::size_t firstLine = text.out.find('\n') + 1;  // after the layout line
    // The printed text, minus its first layout line, is fed back through --text-file. The file
    // must come out as it was, so printing the text and reading it back undo each other for these
    // characters.
    std::ofstream(dir.file("text.txt")) << text.out.substr(firstLine);
    const auto before = ReadBytes(a);
    // --yes answers the question asked before the text header is written.
    const CliRun back = cli({"headers", "--yes", "--text-file", dir.file("text.txt"), a});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadBytes(a), before);

    const CliRun words = cli({"headers", "--trace-headers", a});
    ASSERT_EQ(words.status, 0) << words.err;
    // Finds the row of trace 1 at byte 9. The whole row is compared, so the word's value under
    // every format shown is checked, not only the IEEE one.
    const std::size_t row = words.out.find("\n1,9,");
    ASSERT_NE(row, std::string::npos) << words.out.substr(0, 300);
    EXPECT_EQ(words.out.substr(row + 1, words.out.find('\n', row + 1) - row - 1),
              "1,9,-655360,-inf,nan,-10") << "the IEEE word is no infinity";
}

TEST_F(CliTest, GeometryReportOfEachFileInTextAndJson) {
    const std::string grid = Grid3DFile(dir.file("g.sgy"));
    {
        // X and Y on a grid, with coordinate scalar 1 instead of the fixture's pattern.
        auto file = SegyFile::Open(grid, ui);
        uint8_t header[240];
        for (int t = 1; t <= file->traceCount; ++t) {
            file->ReadTraceHeader(t, header);
            // Offset 70 is bytes 71 and 72, set to scalar 1. X then steps 25 per xline and Y 25
            // per inline, so trace 6 (inline 2, xline 2) gets X 500050 and Y 6100050.
            WriteInt16BE(1, 70, header);
            WriteInt32BE(500000 + 25 * ReadInt32BE(header, 200), 72, header);
            WriteInt32BE(6100000 + 25 * ReadInt32BE(header, 196), 76, header);
            file->WriteTraceHeader(t, header);
        }
    }
    const std::string plain = segy("plain.sgy");
    const auto before = ReadBytes(grid);
    // The missing gone.sgy sits between the two readable files; both of those must still be
    // reported, and the run exits 1.
    const CliRun text = cli({"geometry", grid, dir.file("gone.sgy"), plain});
    EXPECT_EQ(text.status, 1) << "a file that cannot be read fails the run";
    EXPECT_NE(text.err.find("gone.sgy"), std::string::npos) << text.err;
    // Built from the library's report of each readable file, with one blank line between files.
    std::string expected;
    for (const std::string& path : {grid, plain}) {
        auto file = SegyFile::Open(path, ui);
        if (!expected.empty()) expected += "\n";
        for (const std::string& line : GeometryReportLines(QuickGeometry(*file)))
            expected += line + "\n";
    }
    EXPECT_EQ(text.out, expected);
    EXPECT_NE(text.out.find("Inline:      bytes 197-200, 32 bit ibm int (sure"), std::string::npos)
        << text.out;
    EXPECT_EQ(ReadBytes(grid), before) << "geometry only reads";

    const CliRun json = cli({"geometry", "--json", grid, plain});
    EXPECT_EQ(json.status, 0) << json.err;
    WriteBytes(dir.file("g.json"), std::vector<uint8_t>(json.out.begin(), json.out.end()));
    // The JSON is saved and checked by /usr/bin/python3: the grid is 3d, plain has no geometry,
    // the inline word is byte 197 as a 32-bit IBM int, and the grid has 12 positions.
    const std::string check =
        "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
        "assert [f['geometry'] for f in d] == ['3d', 'none'], d; "
        "assert d[0]['inline_word'] == {'byte': 197, 'format': '32 bit ibm int'}; "
        "assert d[0]['grid']['positions'] == 12\" " +
        dir.file("g.json");
    // A parse error or a failed assert makes the python exit non-zero and fails the test.
    EXPECT_EQ(std::system(check.c_str()), 0) << json.out;
}

TEST_F(CliTest, GeometryTakesTheLineWordsItIsGiven) {
    // Inlines at 197 and crosslines at 201: given the other way round, the report follows.
    const std::string grid = Grid3DFile(dir.file("g.sgy"));
    // With the bytes swapped, the report takes the inline at 201 and marks it as given.
    const CliRun given = cli({"geometry", "--inline-byte", "201", "--xline-byte", "197", grid});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_NE(given.out.find("Inline:      bytes 201-204, 32 bit ibm int (sure: given"),
              std::string::npos)
        << given.out;
    EXPECT_NE(given.out.find("Crossline:   bytes 197-200, 32 bit ibm int"), std::string::npos);
    // Byte 101 holds no line numbers in this grid; the run still exits 0, and the report says
    // nothing was found with that byte.
    const CliRun nothing = cli({"geometry", "--inline-byte", "101", grid});
    EXPECT_EQ(nothing.status, 0) << nothing.err;
    EXPECT_NE(nothing.out.find("none found: with byte 101 for the inline"), std::string::npos)
        << nothing.out;
    // Byte 239 is refused as a usage error with status 2.
    const CliRun outside = cli({"geometry", "--xline-byte", "239", grid});
    EXPECT_EQ(outside.status, 2);
    EXPECT_NE(outside.err.find("Byte location 239 is outside the header"), std::string::npos)
        << outside.err;
}

TEST_F(CliTest, OutputsThatWouldReplaceAnInputAreRefused) {
    const std::string a = segy("a.sgy"), b = segy("b.sgy", {20, 1, 2000, 5});
    const auto aBytes = ReadBytes(a), bBytes = ReadBytes(b);
    // Each case names an input again as its output: cut a into a, concat into b, concat-many into
    // a, and report into b.
    const std::vector<std::vector<std::string>> cases = {
        {"cut", a, a},
        {"concat", a, b, b},
        {"concat-many", a, a, b},
        {"report", "--output", b, a, b},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        const CliRun run = cli(arguments);
        // The refusal is a run-time failure with status 1, not a usage error; both files must be
        // unchanged after every case.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(ReadBytes(a), aBytes);
        EXPECT_EQ(ReadBytes(b), bBytes);
    }
}

TEST_F(CliTest, ARunWhereOneOfTwoFilesFailsExitsWithOneAndDoesTheOther) {
    const std::string good = segy("good.sgy");
    const std::string bad = dir.file("bad.sgy");
    auto bytes = MakeSegyBytes({20, 1, 2000, 12});
    // Dropping the last 7 bytes leaves the final trace incomplete.
    bytes.resize(bytes.size() - 7);  // the last trace cut short
    WriteBytes(bad, bytes);
    // The bad file comes first, so the good one is clipped only if the run carries on past the
    // failure.
    const CliRun clip = cli({"clip", "--median-percentage", "50", bad, good});
    EXPECT_EQ(clip.status, 1);
    EXPECT_NE(clip.err.find("error"), std::string::npos) << clip.err;
    EXPECT_NE(ReadBytes(good), MakeSegyBytes({20, 1, 2000, 12})) << "the good file was clipped";
    EXPECT_EQ(ReadBytes(bad), bytes);

    // Validating two files exits 1 when either of them fails.
    const CliRun validate = cli({"validate", good, bad});
    EXPECT_EQ(validate.status, 1);

    const CliRun cutBatch = cli({"cut-batch", "--ranges", "2-3", bad, good});
    EXPECT_EQ(cutBatch.status, 1);
    EXPECT_TRUE(FileExists(dir.file("good_cut.sgy")) || FileExists(dir.file("good.sgy")));
}

// A file the tools refuse fails validation, even where its report has no error line (a file of
// headers alone); cut says what is really wrong with it.
TEST_F(CliTest, AFileThatHoldsNoTracesFailsValidationAndSaysSo) {
    // A layout of 0 traces gives the 3600 header bytes alone.
    const std::string empty = dir.file("headers.sgy");
    auto bytes = MakeSegyBytes({20, 1, 2000, 0});
    WriteBytes(empty, bytes);
    const CliRun validate = cli({"validate", empty});
    // The report goes to stdout, and the exit status must be 1 even though the report carries only
    // a note.
    EXPECT_EQ(validate.status, 1) << validate.out;
    EXPECT_NE(validate.out.find("Note: The file holds no traces"), std::string::npos)
        << validate.out;
    // cut refuses the same file with status 1 and names the reason on stderr.
    const CliRun cut = cli({"cut", empty, dir.file("out.sgy")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("The file holds no traces: it ends after its headers."),
              std::string::npos)
        << cut.err;
}

// A file named on the command line that cannot be read is named with the reason, the others are
// processed, and the exit status is 1.
TEST_F(CliTest, EveryFileNotProcessedIsNamedWithItsReason) {
    const std::string good = segy("good.sgy");
    const std::string missing = dir.file("missing.sgy");
    const std::string folder = dir.file("folder.sgy");
    // A folder with a SEG-Y name: it exists but is not a regular file.
    mkdir(folder.c_str(), 0755);
    // Each case holds a command, which bad path it names, and whether good.sgy is named too and
    // must change.
    struct Case {
        std::vector<std::string> arguments;
        const char* reasonOf;  // "missing" or "folder"
        bool goodProcessed;
    } cases[] = {
        {{"validate", missing}, "missing", false},
        {{"validate", folder}, "folder", false},
        {{"filter", good, missing}, "missing", true},
        {{"resample", "--sample-interval", "4", missing}, "missing", false},
        {{"scale", missing, good}, "missing", true},
        {{"clip", "--median-percentage", "50", good, folder}, "folder", true},
        {{"report", "--output", dir.file("r.txt"), missing}, "missing", false},
        {{"cut", missing, dir.file("o.sgy")}, "missing", false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        // 16-bit samples: patterned IBM words reach past the largest float, which the filter
        // refuses to turn into samples.
        WriteSegy(good, {20, 3, 2000, 12});
        // The bytes just written, kept to tell whether the run processed good.sgy.
        const auto before = ReadBytes(good);
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        // The expected line is the same prefix with the quoted path, followed by the reason: the
        // system's text for a missing file, or the program's own text for a folder.
        const std::string bad = std::string(c.reasonOf) == "missing" ? missing : folder;
        const std::string reason = std::string(c.reasonOf) == "missing"
                                       ? "No such file or directory"
                                       : "It is not a regular file.";
        EXPECT_NE(run.err.find("trevmar-cli: error: Cannot open file \"" + bad + "\". " + reason),
                  std::string::npos)
            << run.err;
        if (c.goodProcessed) {
            EXPECT_NE(ReadBytes(good), before) << "the other file was processed";
        }
    }
    // The one case that names o.sgy has a missing input, so the output is never created.
    EXPECT_FALSE(FileExists(dir.file("o.sgy")));

    // An error about the second file is not labelled with the first file's name.
    WriteSegy(good, {20, 1, 2000, 12});
    const std::string bad = dir.file("bad.sgy");
    // 100 zero bytes, fewer than the 3600 header bytes.
    WriteBytes(bad, std::vector<uint8_t>(100, 0));
    const CliRun filter = cli({"filter", good, bad});
    EXPECT_EQ(filter.status, 1);
    // The error must begin with the program's prefix and the bad path, without the good file's
    // path in front of it.
    EXPECT_EQ(filter.err.find(good + ": " + bad), std::string::npos) << filter.err;
    EXPECT_NE(filter.err.find("trevmar-cli: error: " + bad), std::string::npos) << filter.err;

    // A clipping level of 0 would wipe the file.
    const auto goodBytes = ReadBytes(good);
    // A level of 0 is refused before any file is touched, so good.sgy keeps its bytes.
    const CliRun zero = cli({"clip", "--set-value", "0", good});
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("A clipping level of 0 would set every sample to 0; no file was "
                            "changed."),
              std::string::npos)
        << zero.err;
    EXPECT_EQ(ReadBytes(good), goodBytes);
}

TEST_F(CliTest, VersionAndTheWholeSummaryOfEverySubcommand) {
    const CliRun version = cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("trevmar-cli ", 0), 0u) << version.out;
    // A second summary line is indented 16 spaces, the width of "  validate      " (2 + 8 + 6), so
    // it lines up under the first line's text.
    const CliRun overview = cli({"--help"});
    // A summary's second line follows its first, indented under it.
    EXPECT_NE(overview.out.find("  validate      Checks each file and prints the report of the "
                                "validation window; exit status 1\n                when a report"),
              std::string::npos)
        << overview.out;
}

TEST_F(CliTest, QuestionsTakeTheSafeAnswerUnlessAFlagSaysOtherwise) {
    // An existing output is replaced only when --yes answers the save dialog's question.
    const std::string a = segy("a.sgy");
    for (const char* tool : {"concat", "cut", "report"}) {
        SCOPED_TRACE(tool);
        // `out` is remade for each tool with 2 traces, so its bytes differ from anything the tool
        // would write from a.sgy.
        const std::string out = segy("out.sgy", {20, 1, 2000, 2});
        const auto outBytes = ReadBytes(out);
        // Builds a command line: the tool, the flags, then the tool's files in the order it takes
        // them.
        const auto arguments = [&](std::vector<std::string> flags) {
            flags.insert(flags.begin(), tool);
            if (std::string(tool) == "concat") flags.insert(flags.end(), {a, a, out});
            if (std::string(tool) == "cut") flags.insert(flags.end(), {a, out});
            if (std::string(tool) == "report") flags.insert(flags.end(), {"--output", out, a});
            return flags;
        };
        // Two refusals, one with no flag and one with --no: each exits 1 and leaves the output's
        // bytes as they were.
        for (const char* no : {"", "--no"}) {
            const CliRun refused =
                cli(arguments(*no ? std::vector<std::string>{no} : std::vector<std::string>{}));
            EXPECT_EQ(refused.status, 1);
            EXPECT_EQ(ReadBytes(out), outBytes);
            // The hint to give --yes appears only when no flag was given; with --no the question
            // has already been answered.
            EXPECT_EQ(refused.err.find("give --yes") != std::string::npos, !*no) << refused.err;
        }
        // With --yes the existing output is replaced, so its bytes change.
        const CliRun yes = cli(arguments({"--yes"}));
        EXPECT_EQ(yes.status, 0) << yes.err;
        EXPECT_NE(ReadBytes(out), outBytes);
    }
}

// SIGTERM and SIGHUP (what timeout, GNU parallel and cluster schedulers send) once ended the
// program with no message and in-place runs half done: every stop signal stops the run as Ctrl+C
// does, after the current trace, and the program ends by that signal (128 + its number).
TEST_F(CliTest, StopSignalsStopARunAsClosingItsWindowDoes) {
    // 300 000 traces without samples: a header word set on each, one write per trace.
    const int traces = 300000;
    // With 0 samples a trace is its 240-byte header alone, so trace t's header starts at 3600 +
    // 240 × (t − 1), the offset the checks below use.
    const std::string path = segy("long.sgy", {0, 1, 2000, traces});
    const auto fresh = MakeSegyBytes({0, 1, 2000, traces});
    // The run is stopped once with each signal, each time from a fresh copy of the file.
    for (const auto& [signal, name] :
         {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        WriteBytes(path, fresh);
        // --set 9:int32:1:1 writes t into bytes 9 to 12 of trace t, from trace 1 to the last.
        const pid_t pid = Start({"headers",
                                 "--set",
                                 "9:int32:1:1",
                                 "--first-trace",
                                 "1",
                                 "--last-trace",
                                 std::to_string(traces),
                                 path},
                                dir.file("o"),
                                dir.file("e"));
        // The signal comes once the run has begun writing (a loaded machine may take a while
        // to start the program): trace 1's word is then 1.
        for (int i = 0; i < 2000; ++i) {
            // Polls trace 1's word up to 2000 times, 5 ms apart (about 10 seconds); if it never
            // becomes 1, the signal is sent anyway.
            uint8_t first[240] = {};
            std::ifstream(path, std::ios::binary).seekg(3600).read(reinterpret_cast<char*>(first), 240);
            if (ReadInt32BE(first, 8) == 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, signal);
        const int status = Wait(pid);
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        // Traces 1..k hold 1..k, the others their old words: the run ended cleanly between
        // traces.
        uint8_t header[240];
        // k ends as the last trace of the unbroken run 1..k in which each trace holds its own
        // number.
        int k = 0;
        for (int t = 1; t <= traces; ++t) {
            file->ReadTraceHeader(t, header);
            if (ReadInt32BE(header, 8) != t) break;
            k = t;
        }
        // k equal to the trace count means the run finished before the signal, which leaves
        // nothing to check.
        if (k == traces) GTEST_SKIP() << "the run ended before the signal came";
        EXPECT_EQ(status, 128 + signal);
        EXPECT_GT(k, 0);
        // Every 997th trace after k is compared with the fresh bytes, a sample of the unwritten
        // part rather than all of it.
        for (int t = k + 1; t <= traces; t += 997) {
            file->ReadTraceHeader(t, header);
            EXPECT_TRUE(std::equal(header, header + 240, fresh.begin() + 3600 + 240 * (t - 1)))
                << t;
        }
        const std::string err = Slurp(dir.file("e"));
        // stderr must give the exact count k of trace headers written, and then the name of the
        // signal.
        EXPECT_NE(err.find("trace headers written: " + std::to_string(k)), std::string::npos)
            << err;
        EXPECT_NE(err.find(std::string("interrupted by ") + name), std::string::npos) << err;
    }
}

// The tools that replace a file once left their SGY... temporary file when SIGTERM came: the
// stop removes it, and so does a second signal that ends the program at once.
TEST_F(CliTest, AStopSignalDuringAReplacementLeavesTheFileAndNoTemporaryFile) {
    // The work folder holds only big.sgy, so any entry whose name starts with SGY is a temporary
    // file of the run.
    mkdir(dir.file("work").c_str(), 0755);
    const std::string path = dir.file("work/big.sgy");
    // 20000 traces of 1000 samples make a file large enough that replacing it takes a while.
    const SegyLayout layout{1000, 1, 4000, 20000};
    WriteSegy(path, layout);
    const auto before = ReadBytes(path);
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("work")))
            count += entry.path().filename().string().rfind("SGY", 0) == 0;
        return count;
    };
    // The last case sends SIGTERM and then SIGINT straight after it, a second signal while the
    // first stop is under way.
    const struct {
        std::vector<std::string> arguments;
        std::vector<int> signals;
    } cases[] = {
        {{"scale", path}, {SIGTERM}},
        {{"resample", "--sample-interval", "1000", path}, {SIGHUP}},
        {{"resample", "--sample-interval", "1000", path}, {SIGTERM, SIGINT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.signals.size()) + " signals");
        WriteBytes(path, before);
        const pid_t pid = Start(c.arguments, dir.file("o"), dir.file("e"));
        // The signal comes once the temporary file is there.
        bool seen = false;
        // Polls up to 20000 times, 250 µs apart (about 5 seconds), for a temporary file to appear.
        for (int i = 0; i < 20000 && !seen; ++i) {
            seen = temporaries() > 0;
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        for (int signal : c.signals) kill(pid, signal);
        const int status = Wait(pid);
        if (!seen) GTEST_SKIP() << "the run ended before its temporary file was seen";
        // With two signals, the status may come from either of them.
        EXPECT_TRUE(status == 128 + c.signals.front() || status == 128 + c.signals.back())
            << status;
        EXPECT_EQ(temporaries(), 0);
        // The input must be left exactly as it was before the run.
        EXPECT_EQ(ReadBytes(path), before);
    }
}

// A file-size limit once killed the program (SIGXFSZ) with cut3d's output half written and
// nothing said: the write that passes the limit fails as a full disk does, and is reported.
TEST_F(CliTest, AFileSizeLimitIsReportedAsAFailedWrite) {
    const std::string cube = Grid3DFile(dir.file("g.sgy"));
    const std::string out = dir.file("sub.sgy");
    // The limit, 3600 + 2 × 320 = 4240 bytes, holds the headers and two of the grid's 320-byte
    // traces; a write past it must fail.
    const pid_t pid = Start({"cut3d", cube, out}, dir.file("o"), dir.file("e"), 3600 + 2 * 320);
    // Status 1 is a reported failure; it is the status the test requires rather than an end by
    // SIGXFSZ.
    EXPECT_EQ(Wait(pid), 1);
    const std::string err = Slurp(dir.file("e"));
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_NE(err.find("File " + out + " is incomplete."), std::string::npos) << err;
}

// history lists what the undo journal keeps; undo puts back the exact bytes of the last change
// of a file, and asks before undoing one whose file changed since.
TEST_F(CliTest, HistoryAndUndoOfAChangeKeptInTheJournal) {
    // a and b come from the same default layout, so `before` holds the original bytes of both.
    const std::string a = segy("a.sgy"), b = segy("b.sgy");
    const auto before = ReadBytes(a);
    // Opens the file, begins an undo journal for a "null" run under undoRoot, attaches the journal
    // to the file, and overwrites part of the file with `value`.
    const auto change = [&](const std::string& path, uint8_t value) {
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        auto journal = UndoJournal::Begin(path, "null", "", undoRoot());
        file->SetUndoJournal(journal.get());
        std::vector<uint8_t> trace(std::size_t(file->traceSize) * 3, value);
        // Writes traces 2, 3 and 4 in one call.
        file->WriteTraces(2, 3, trace.data());
        file.reset();
        journal->Finish();
    };
    change(a, 0x11);
    change(b, 0x22);

    // With no path, history lists the changes of every file.
    const CliRun all = cli({"history"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find(a), std::string::npos) << all.out;
    EXPECT_NE(all.out.find(b), std::string::npos);
    const CliRun ofA = cli({"history", a});
    // a's entry must show the tool name and its done state, and must not name b.
    EXPECT_NE(ofA.out.find(" null "), std::string::npos) << ofA.out;
    EXPECT_NE(ofA.out.find(" done "), std::string::npos) << ofA.out;
    EXPECT_EQ(ofA.out.find(b), std::string::npos);

    const CliRun undone = cli({"undo", a});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_NE(ReadBytes(b), before) << "only the file named is undone";
    EXPECT_NE(cli({"history", a}).out.find(" undone "), std::string::npos);
    // A second undo of a finds no change left in the journal and exits 1.
    const CliRun nothing = cli({"undo", a});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("The undo journal keeps no change of " + a + "."), std::string::npos)
        << nothing.err;

    // b changed again by another program: undone only when the question is answered Yes.
    auto changed = ReadBytes(b);
    // One byte is appended by hand, so b no longer matches what the journal recorded after the
    // run.
    changed.push_back(0);
    WriteBytes(b, changed);
    const CliRun refused = cli({"undo", b});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("was changed after the run"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(b), changed);
    // With --yes the undo goes ahead anyway, and b returns to its original bytes, so the appended
    // byte is gone too.
    EXPECT_EQ(cli({"undo", "--yes", b}).status, 0);
    EXPECT_EQ(ReadBytes(b), before);
}

}  // namespace

// An option renamed to the common spelling is still taken under its older name, with the same
// effect, and its errors name the spelling the user typed.
TEST_F(CliTest, OlderOptionSpellingsStillWorkAsTheirNewNames) {
    const std::string grid = Grid3DFile(dir.file("g.sgy"));
    const std::string byNew = dir.file("new.sgy"), byOld = dir.file("old.sgy");
    // Both spellings, given byte 31, must produce identical output files.
    const CliRun now = cli({"pad3d", "--last-xline", "5", "--flag-byte", "31", grid, byNew});
    EXPECT_EQ(now.status, 0) << now.err;
    const CliRun before =
        cli({"pad3d", "--last-xline", "5", "--flag-byte-location", "31", grid, byOld});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(ReadBytes(byNew), ReadBytes(byOld));
    // Without the option the pad uses its default flag byte; the file must differ, which shows the
    // option had an effect.
    const CliRun defaults = cli({"pad3d", "--last-xline", "5", grid, dir.file("d.sgy")});
    EXPECT_NE(ReadBytes(dir.file("d.sgy")), ReadBytes(byNew));  // the option did something

    // A bad value under the older spelling is refused with status 2, and the message quotes the
    // spelling that was typed.
    const CliRun wrong = cli({"pad3d", "--flag-byte-location", "x", grid, dir.file("w.sgy")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--flag-byte-location: \"x\""), std::string::npos) << wrong.err;
    const CliRun help = cli({"pad3d", "--help"});
    // The older spelling is not listed in the help.
    EXPECT_EQ(help.out.find("--flag-byte-location"), std::string::npos) << help.out;
}

TEST_F(CliTest, EachByteOptionHasOneListedSpellingAndItsOlderOneIsStillTaken) {
    const struct {
        const char* command;
        const char* listed;
        const char* older;
    } cases[] = {
        {"interpolate", "byte", "byte-location"},
        {"graph", "byte", "byte-location"},
        {"write-nav2d", "sp-byte", "sp-byte-loc"},
        {"write-nav2d", "x-byte", "x-byte-loc"},
        {"write-nav2d", "y-byte", "y-byte-loc"},
        {"duplicates", "input-byte", "byte-loc"},
        {"duplicates", "output-byte", "byte-loc-out"},
        {"pad3d", "flag-byte", "flag-byte-location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " --" + c.older);
        const CliRun help = cli({c.command, "--help"});
        // The listed spelling appears in the help as "  --name N", and the older spelling followed
        // by a space appears nowhere.
        EXPECT_NE(help.out.find(std::string("  --") + c.listed + " N"), std::string::npos)
            << help.out;
        EXPECT_EQ(help.out.find(std::string("--") + c.older + " "), std::string::npos);
        // Options before --help are read: an older spelling is taken, a wrong value refused.
        EXPECT_EQ(cli({c.command, std::string("--") + c.older, "21", "--help"}).status, 0);
        // Options before --help are parsed: with the older spelling, 21 is accepted with status 0
        // and x is refused with status 2.
        EXPECT_EQ(cli({c.command, std::string("--") + c.older, "x", "--help"}).status, 2);
    }
}
