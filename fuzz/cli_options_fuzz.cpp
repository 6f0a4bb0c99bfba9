// Every subcommand of trevmar-cli on any arguments: the option parser either refuses them with a
// reason (a usage error) or takes them, and a run it takes ends with status 0 or 1 on small
// files made afresh for each input (a 2D line, a 3D cube, a navigation file and a polygon
// file). Arguments stay inside the work folder: no argument holds a "/", operands "@0".."@5"
// name the files, and the run's standard output goes nowhere.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "cli/file_runs.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

void Setup() {
    static bool done = [] {
        ::setenv("GEOTRANS_DATA", TREVMAR_SOURCE_DIR "/tools/nav/engine/data", 1);
        // Layouts the ASCII tools would save go into the work folder too.
        ::setenv("XDG_CONFIG_HOME", FuzzFolder().c_str(), 1);
        // So do the undo journals of history and undo.
        ::setenv("TREVMAR_UNDO_DIR", (FuzzFolder() + "/undo").c_str(), 1);
        Require(::chdir(FuzzFolder().c_str()) == 0, "the work folder is the current folder");
        return true;
    }();
    (void)done;
}

// The files the operands name, made afresh: a 2D line of 12 traces with shotpoints 101..112
// (IBM floats at byte 17) and X, Y at 73, 77; a 3 x 4 cube with inlines at 197 and xlines at 201;
// a UKOOA navigation file of line "line"; a polygon around part of the cube.
void MakeFiles() {
    SilentInteraction quiet;
    for (const char* name : {"line.sgy", "cube.sgy"}) {
        auto file = SegyFile::Create(name, 20, 1, 2000, quiet);
        if (!file) return;
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
        for (int t = 1; t <= 12; ++t) {
            std::fill(trace.begin(), trace.end(), 0);
            WriteInt32BE(t, 0, trace.data());
            FloatToIbm(float(100 + t), 16, trace.data());
            WriteInt32BE(500000 + 25 * t, 72, trace.data());
            WriteInt32BE(6100000 + 10 * t, 76, trace.data());
            WriteInt16BE(20, 114, trace.data());
            WriteInt16BE(2000, 116, trace.data());
            WriteInt32BE(1 + (t - 1) / 4, 196, trace.data());
            WriteInt32BE(1 + (t - 1) % 4, 200, trace.data());
            for (int k = 1; k <= 20; ++k)
                file->SetSample(trace.data(), SampleValue{k, 100.0 * std::sin(k * t * 0.7)});
            file->AppendTrace(trace.data());
        }
        file->Flush();
    }
    std::FILE* nav = std::fopen("line.txt", "wb");
    for (int sp = 100; sp <= 115; sp += 5)
        std::fprintf(nav, "%-16s%8d%20s%8d%8d\r\n", "line", sp, "", 500000 + 25 * (sp - 100),
                     6100000 + 10 * (sp - 100));
    std::fclose(nav);
    std::FILE* polygon = std::fopen("poly.txt", "wb");
    std::fputs("c\r\n2\t;nr. of columns\r\n4\t;nr. of rows\r\nTRUE TRUE TRUE FALSE\t;x\r\n"
               "\tEasting\tNorthing\r\n0\t(.;#;.)\t500000\t6100000\r\n"
               "0\t(.;#;.)\t500200\t6100000\r\n0\t(.;#;.)\t500200\t6100200\r\n"
               "0\t(.;#;.)\t500000\t6100200\r\n",
               polygon);
    std::fclose(polygon);
}

std::string Argument(std::string text) {
    static const char* const files[] = {"line.sgy", "cube.sgy", "line.txt",
                                        "poly.txt", "out.sgy",  "out2.sgy"};
    if (text.size() == 2 && text[0] == '@' && text[1] >= '0' && text[1] <= '5')
        return files[text[1] - '0'];
    for (char& c : text)
        if (c == '/') c = '_';
    if (text == "." || text == ".." || text.empty()) text = "x";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Setup();
    if (size < 1) return 0;
    // Made again for each input: a command keeps the values its options set.
    const std::vector<CliCommand> commands = AllCommands();
    const CliCommand& command = commands[data[0] % commands.size()];
    // The arguments: the rest of the input split at NUL or LF, at most 24 of them.
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 1; i < size && arguments.size() < 24; ++i) {
        const char c = char(data[i]);
        if (c == '\0' || c == '\n') {
            arguments.push_back(Argument(current));
            current.clear();
        } else if (current.size() < 80) {
            current += c;
        }
    }
    if (!current.empty() && arguments.size() < 24) arguments.push_back(Argument(current));

    ConsoleAnswers answers;
    std::vector<std::string> rest;
    for (const std::string& a : arguments) {
        if (a == "--yes" || a == "--no")
            answers.yes = a == "--yes";
        else if (a == "--on-error=ignore")
            answers.onError = Answer::Ignore;
        else
            rest.push_back(a);
    }
    std::vector<std::string> operands;
    std::string problem;
    bool helpAsked = false;
    if (!command.parse(rest, operands, problem, helpAsked)) {
        Require(!problem.empty(), "a usage error says why");
        return 0;
    }
    if (helpAsked) {
        Require(!command.help().empty(), "help has a text");
        return 0;
    }
    // Pictures of any size take long to draw: their options are parsed, not run.
    if (command.name() == "jpeg") return 0;

    MakeFiles();
    std::fflush(stdout);
    const int savedOut = ::dup(1);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, 1);
    std::FILE* err = std::fopen("/dev/null", "w");
    int status = 1;
    {
        // As trevmar-cli runs a command.
        ConsoleInteraction ui(answers, err, false);
        ui.setOperands(operands);
        status = RunOverFiles(command, operands, FileRunOptions(), ui);
    }
    std::fclose(err);
    std::fflush(stdout);
    ::dup2(savedOut, 1);
    ::close(savedOut);
    ::close(nowhere);
    Require(status == 0 || status == 1, "a run ends with status 0 or 1");
    return 0;
}
