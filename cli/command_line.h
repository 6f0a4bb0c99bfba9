// The subcommands of trevmar-cli and their options. Each subcommand declares its options with
// the variable each one sets, so the defaults the help prints are the values the settings start
// from: the window's own defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/number_formats.h"

class ConsoleInteraction;

// What an operand names: a file the command reads, which must be there before it runs, or a
// file it writes.
enum class OperandKind { Input, Output };

struct CliOption {
    std::string name;      // without the leading "--"
    std::string argument;  // "N", "FILE", ...; empty for a switch
    std::string help;
    std::string fallback;  // the default as help shows it; empty for none
    // Takes the value (empty for a switch); returns why it cannot, or empty.
    std::function<std::string(const std::string&)> take;
};

class CliCommand {
public:
    CliCommand(std::string name, std::string operands, std::string summary);

    const std::string& name() const { return name_; }
    const std::string& summary() const { return summary_; }

    void addSwitch(const std::string& name, bool& target, const std::string& help);
    void addInt(const std::string& name, int32_t& target, const std::string& help);
    void addDouble(const std::string& name, double& target, const std::string& help);
    // A single-precision value; one beyond the largest float is refused, and so is one not
    // strictly between `above` and `below` when they are given.
    void addFloat(const std::string& name, float& target, const std::string& help,
                  std::optional<std::pair<double, double>> between = std::nullopt);
    void addText(const std::string& name, const std::string& argument, std::string& target,
                 const std::string& help);
    void addFormat(const std::string& name, HeaderValueFormat& target, const std::string& help);
    // A format of a word that holds a line number: int32 or int16 only.
    void addLineNumberFormat(const std::string& name, HeaderValueFormat& target,
                             const std::string& help);
    void addOption(CliOption option);

    // Operands (the files) must number at least `minimum`, at most `maximum` (-1: any).
    void setOperandCount(int minimum, int maximum);
    // Checks the options together once all of them are read: returns why they do not go
    // together (a usage error), or empty. Several checks run in the order they were added.
    void addCheck(std::function<std::string()> check);
    // The kinds of the first operands ("INPUT OUTPUT": Input, Output); every operand after
    // them is an input of the command's list of files. By default all operands are that list.
    void setLeadingOperands(std::vector<OperandKind> kinds) { leading_ = std::move(kinds); }
    // Checks that the inputs among `operands` can be opened; says which cannot and why. A file
    // of the list that cannot be opened is taken out of it, so the others are still processed.
    // Returns false when nothing is left to run (a leading input is missing, or every file of
    // the list is); `failed` tells whether any input was missing.
    bool keepReadableInputs(std::vector<std::string>& operands, ConsoleInteraction& ui,
                            bool& failed) const;
    // The work: gets the operands, returns the exit status (0 or 1).
    void setRun(std::function<int(const std::vector<std::string>&, ConsoleInteraction&)> run);

    std::string help() const;
    // Applies the options and returns the operands; on a usage error returns false and sets
    // `problem`.
    bool parse(const std::vector<std::string>& arguments, std::vector<std::string>& operands,
               std::string& problem, bool& helpAsked) const;
    int run(const std::vector<std::string>& operands, ConsoleInteraction& ui) const {
        return run_(operands, ui);
    }

private:
    std::string name_, operands_, summary_;
    std::vector<CliOption> options_;
    int minimum_ = 1, maximum_ = -1;
    std::vector<std::function<std::string()>> checks_;
    std::vector<OperandKind> leading_;
    std::function<int(const std::vector<std::string>&, ConsoleInteraction&)> run_;
};

// Value parsing shared by the commands; each returns why the text is not a value, or empty.
std::string ParseInt32(const std::string& text, int32_t& value);
std::string ParseReal(const std::string& text, double& value);
// "int32", "ibm", "ieee", "int16" (or 0..3 as in the windows' lists).
std::string ParseFormat(const std::string& text, HeaderValueFormat& format);
const char* FormatName(HeaderValueFormat format);

struct Polygon;
// The polygon of a polygon file given on the command line; nothing, after saying why, when the
// file cannot be read.
std::optional<Polygon> LoadPolygon(const std::string& path, ConsoleInteraction& ui);
// The exit status of a run: 0 when it ran to its end and no error was told since `errorsBefore`
// (ConsoleInteraction::errorCount() when it started), 1 otherwise.
int RunStatus(const ConsoleInteraction& ui, int errorsBefore, bool completed);

// Every subcommand, in the order help lists them.
std::vector<CliCommand> AllCommands();
std::vector<CliCommand> HeaderCommands();
std::vector<CliCommand> EditCommands();
std::vector<CliCommand> UndoCommands();
std::vector<CliCommand> SignalCommands();
std::vector<CliCommand> NavCommands();
