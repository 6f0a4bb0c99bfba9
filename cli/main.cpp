// trevmar-cli: every tool of Trevmar from the command line, for scripts, servers and clusters.
// The subcommands call the algorithm functions the windows call, with a console Interaction.
//
//   trevmar-cli --help | trevmar-cli SUBCOMMAND --help | trevmar-cli SUBCOMMAND [OPTION...] FILE...
//
// Exit status: 0 when every file was processed, 1 when any failed or was refused, 2 for a usage
// error. SIGINT, SIGTERM and SIGHUP stop the run after the current trace, as closing the window
// does; the program then ends by that signal (a shell sees 128 + its number, 130 after Ctrl+C).
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "cli/file_runs.h"
#include "core/file_change.h"
#include "core/undo_journal.h"

namespace {

void PrintOverview(const std::vector<CliCommand>& commands, std::FILE* out) {
    std::fprintf(out,
                 "usage: trevmar-cli SUBCOMMAND [OPTION...] FILE...\n"
                 "Runs one Trevmar tool without a window. `trevmar-cli SUBCOMMAND --help` lists\n"
                 "that tool's options and their defaults.\n\nsubcommands:\n");
    // The whole summary, its later lines under its first.
    for (const CliCommand& command : commands) {
        std::string summary = command.summary();
        for (std::size_t at = summary.find('\n'); at != std::string::npos;
             at = summary.find('\n', at + 1))
            summary.insert(at + 1, 16, ' ');
        std::fprintf(out, "  %-14s%s\n", command.name().c_str(), summary.c_str());
    }
    std::fprintf(out, "\n  --version     print the version and exit\n");
}

// The options every subcommand takes besides its own.
struct CommonOptions {
    ConsoleAnswers answers;
    Verbosity verbosity = Verbosity::Normal;
    FileRunOptions runs;
    bool listGiven = false;           // --files-from
    std::vector<std::string> listed;  // the files of --files-from
    bool noUndo = false;              // --no-undo
    bool withoutLock = false;         // --without-lock
    int64_t undoLimit = 0;            // --undo-limit, 0 for the default
};

// "500M", "10G", "123456": a size in bytes; false when it is none.
bool ParseSize(const std::string& text, int64_t& bytes) {
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno != 0 || !(number > 0)) return false;
    const std::string unit = end;
    double scale = 1;
    if (unit == "K" || unit == "k") scale = 1024.0;
    else if (unit == "M" || unit == "m") scale = 1024.0 * 1024;
    else if (unit == "G" || unit == "g") scale = 1024.0 * 1024 * 1024;
    else if (unit == "T" || unit == "t") scale = 1024.0 * 1024 * 1024 * 1024;
    else if (!unit.empty()) return false;
    const double value = number * scale;
    if (!(value >= 1 && value < 9.0e18)) return false;
    bytes = int64_t(value);
    return true;
}

// Takes the value of `--name VALUE` or `--name=VALUE` at arguments[i]; false when `a` is not
// that option. `problem` is set when the value is missing.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
               std::string& value, std::string& problem) {
    const std::string& a = arguments[i];
    if (a.rfind(name + "=", 0) == 0) {
        value = a.substr(name.size() + 1);
        return true;
    }
    if (a != name) return false;
    if (i + 1 >= arguments.size())
        problem = name + " needs a value";
    else
        value = arguments[++i];
    return true;
}

// Takes the common options out of the arguments; false on a usage error.
bool TakeCommonOptions(std::vector<std::string>& arguments, CommonOptions& options,
                       std::string& problem) {
    ConsoleAnswers& answers = options.answers;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--") {
            rest.insert(rest.end(), arguments.begin() + std::ptrdiff_t(i), arguments.end());
            break;
        }
        if (a == "--yes" || a == "--no") {
            if (answers.yes && *answers.yes != (a == "--yes")) {
                problem = "--yes and --no together";
                return false;
            }
            answers.yes = a == "--yes";
        } else if (a == "--quiet" || a == "--verbose") {
            const Verbosity wanted = a == "--quiet" ? Verbosity::Quiet : Verbosity::Verbose;
            if (options.verbosity != Verbosity::Normal && options.verbosity != wanted) {
                problem = "--quiet and --verbose together";
                return false;
            }
            options.verbosity = wanted;
        } else if (a == "--no-undo") {
            options.noUndo = true;
        } else if (a == "--without-lock") {
            options.withoutLock = true;
        } else if (std::string size; TakeValue(arguments, i, "--undo-limit", size, problem)) {
            if (!problem.empty()) return false;
            if (!ParseSize(size, options.undoLimit)) {
                problem = "--undo-limit: \"" + size + "\" is not a size (for example 500M or 20G)";
                return false;
            }
        } else if (std::string list; TakeValue(arguments, i, "--files-from", list, problem)) {
            if (!problem.empty() || !ReadFileList(list, options.listed, problem)) return false;
            options.listGiven = true;
        } else if (TakeValue(arguments, i, "--summary", options.runs.summaryPath, problem)) {
            if (!problem.empty()) return false;
        } else if (std::string value; TakeValue(arguments, i, "--on-error", value, problem)) {
            if (!problem.empty()) {
                problem = "--on-error needs a value (abort, retry or ignore)";
                return false;
            }
            if (value == "abort")
                answers.onError = Answer::Abort;
            else if (value == "retry")
                answers.onError = Answer::Retry;
            else if (value == "ignore")
                answers.onError = Answer::Ignore;
            else {
                problem = "--on-error: \"" + value + "\" is not abort, retry or ignore";
                return false;
            }
        } else {
            rest.push_back(a);
        }
    }
    arguments.swap(rest);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<CliCommand> commands = AllCommands();
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        PrintOverview(commands, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    if (name == "--version" || name == "-v") {
        std::printf("trevmar-cli %s\n", TREVMAR_VERSION);
        return 0;
    }
    // Used by the build, not listed: the tools' parameter lists into their help pages.
    if (name == "--write-help-fields" && argc == 3) {
        std::string problem;
        if (WriteHelpFieldLists(commands, argv[2], problem)) return 0;
        std::fprintf(stderr, "trevmar-cli: %s\n", problem.c_str());
        return 1;
    }
    const CliCommand* command = nullptr;
    for (const CliCommand& c : commands)
        if (c.name() == name) command = &c;
    if (!command) {
        std::fprintf(stderr,
                     "trevmar-cli: unknown subcommand \"%s\"; see trevmar-cli --help\n",
                     name.c_str());
        return 2;
    }
    std::vector<std::string> arguments(argv + 2, argv + argc);
    CommonOptions options;
    std::string problem;
    std::vector<std::string> operands;
    bool helpAsked = false;
    const bool taken = TakeCommonOptions(arguments, options, problem);
    if (taken && !options.listed.empty()) {
        // The listed files follow those on the command line, as operands whatever they start
        // with.
        arguments.push_back("--");
        arguments.insert(arguments.end(), options.listed.begin(), options.listed.end());
    }
    if (!taken ||
        !command->parse(arguments, operands, problem, helpAsked, options.listGiven)) {
        std::fprintf(stderr,
                     "trevmar-cli %s: %s\n%s",
                     name.c_str(),
                     problem.c_str(),
                     command->help().c_str());
        return 2;
    }
    if (helpAsked) {
        std::fputs(command->help().c_str(), stdout);
        return 0;
    }

    // Every change a run makes is kept for undo, unless the run is told otherwise; a run whose
    // undo copy finds no room is refused, as nobody is there to be asked.
    ApplyUndoSettings(ReadUndoSettings());
    if (options.noUndo) SetUndoEnabled(false);
    if (options.undoLimit > 0) SetUndoLimit(options.undoLimit);
    SetAskWhenUndoDoesNotFit(false);
    SetChangesWithoutLock(options.withoutLock);
    SetChangeWithoutLockFlag("--without-lock");
    std::string settings;
    for (int i = 2; i < argc; ++i) settings += (i > 2 ? " " : "") + std::string(argv[i]);
    const UndoLabel label("trevmar-cli " + name, settings);

    ConsoleInteraction::InstallInterruptHandler();
    ConsoleInteraction ui(options.answers, stderr,
                          isatty(STDERR_FILENO) == 1 && options.verbosity != Verbosity::Quiet);
    ui.setVerbosity(options.verbosity);
    ui.setOperands(operands);
    // Every file that cannot be read is named with the reason, and fails the run, however the
    // tool itself would pass over a file that has gone.
    const int status = RunOverFiles(*command, operands, options.runs, ui);
    ui.setStatus(std::string());
    std::fflush(stdout);
    if (ConsoleInteraction::Interrupted()) {
        const int signal = ConsoleInteraction::InterruptSignal();
        const char* signalName =
            signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
        ui.print(std::string("trevmar-cli: interrupted by ") + signalName +
                  "; the run stopped as closing its window stops it");
        ConsoleInteraction::EndBySignal(signal);
        return 128 + signal;
    }
    return status;
}
