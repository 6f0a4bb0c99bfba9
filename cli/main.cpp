// trevmar-cli: every tool of Trevmar from the command line, for scripts, servers and clusters.
// The subcommands call the algorithm functions the windows call, with a console Interaction.
//
//   trevmar-cli --help | trevmar-cli SUBCOMMAND --help | trevmar-cli SUBCOMMAND [OPTION...] FILE...
//
// Exit status: 0 when every file was processed, 1 when any failed or was refused, 2 for a usage
// error. SIGINT, SIGTERM and SIGHUP stop the run after the current trace, as closing the window
// does; the program then ends by that signal (a shell sees 128 + its number, 130 after Ctrl+C).
#include <unistd.h>
#include <QGuiApplication>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/segy_file.h"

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

// Takes --yes, --no and --on-error out of the arguments; false on a usage error.
bool TakeAnswers(std::vector<std::string>& arguments, ConsoleAnswers& answers,
                 std::string& problem) {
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
        } else if (a == "--on-error" || a.rfind("--on-error=", 0) == 0) {
            std::string value;
            if (a == "--on-error") {
                if (i + 1 >= arguments.size()) {
                    problem = "--on-error needs a value (abort, retry or ignore)";
                    return false;
                }
                value = arguments[++i];
            } else {
                value = a.substr(11);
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
    ConsoleAnswers answers;
    std::string problem;
    std::vector<std::string> operands;
    bool helpAsked = false;
    if (!TakeAnswers(arguments, answers, problem) ||
        !command->parse(arguments, operands, problem, helpAsked)) {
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

    // The section pictures draw their texts with QtGui's fonts, which need an application object;
    // the offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::unique_ptr<QGuiApplication> gui;
    if (name == "jpeg") {
        // Qt's own notes (a missing runtime folder and the like) are not the tool's messages.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "trevmar-cli: %s\n", text.toLocal8Bit().constData());
        });
        gui = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");  // Qt took the user's; numbers in files keep the point
    }

    ConsoleInteraction::InstallInterruptHandler();
    ConsoleInteraction ui(answers, stderr, isatty(STDERR_FILENO) == 1);
    ui.setOperands(operands);
    int status = 1;
    try {
        // Every file that cannot be read is named with the reason, and fails the run, however
        // the tool itself would pass over a file that has gone.
        bool inputsMissing = false;
        if (command->keepReadableInputs(operands, ui, inputsMissing))
            status = command->run(operands, ui);
        if (inputsMissing) status = 1;
    } catch (const IoError& e) {
        ui.fail(e.what());
        status = 1;
    }
    ui.setStatus(std::string());
    std::fflush(stdout);
    if (ConsoleInteraction::Interrupted()) {
        const int signal = ConsoleInteraction::InterruptSignal();
        const char* signalName =
            signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
        ui.notice(std::string("trevmar-cli: interrupted by ") + signalName +
                  "; the run stopped as closing its window stops it");
        ConsoleInteraction::EndBySignal(signal);
        return 128 + signal;
    }
    return status;
}
