// The subcommands of trevmar-cli and their options. Each subcommand declares its options with
// the variable each one sets, so the defaults the help prints are the values the settings start
// from: the window's own defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/number_formats.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"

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
    void addOption(CliOption option);
    // An option per field of a tool's table, in its order, setting the field's target: its name,
    // its hidden older spellings, its help line and default from the table.
    void addFields(const ToolFields& fields);
    // The help page of the tool (its topic, "cut3d"), whose parameter list is made from the
    // fields given to addFields.
    void setHelpTopic(std::string topic) { helpTopic_ = std::move(topic); }
    const std::string& helpTopic() const { return helpTopic_; }
    const std::vector<std::string>& fieldLines() const { return fieldLines_; }
    // An older spelling of option `name`, still taken; help does not list it.
    void addAlias(const std::string& alias, const std::string& name) {
        aliases_.emplace_back(alias, name);
    }

    // Operands (the files) must number at least `minimum`, at most `maximum` (-1: any).
    void setOperandCount(int minimum, int maximum);
    int minimumOperands() const { return minimum_; }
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
    // Each file taken out goes into `dropped` with the reason, when given.
    bool keepReadableInputs(
        std::vector<std::string>& operands, ConsoleInteraction& ui, bool& failed,
        std::vector<std::pair<std::string, std::string>>* dropped = nullptr) const;
    // The files of the list do not depend on one another: each is run on its own, with the
    // leading operands, so that every file has its own outcome (a summary record, its label).
    void setPerFile() { perFile_ = true; }
    bool perFile() const { return perFile_; }
    // The command changes the files of its list in place or replaces them - always, or when
    // `changing` says so for the options given. It then takes --output-folder and --suffix: each
    // file is copied there first and the copy is changed.
    void setChangesFiles(std::function<bool()> changing = {});
    bool changesFiles() const { return copies_ != nullptr && (!changing_ || changing_()); }
    // Where a changed file goes instead of the input itself, or empty for the input.
    std::string copyTarget(const std::string& input) const;
    // The command takes the lock of the files it changes without changing them through a tool
    // (undo): it takes --without-lock as the changing commands do.
    void setLocksFiles() { locksFiles_ = true; }
    bool copiesFiles() const {
        return copies_ && (!copies_->folder.empty() || !copies_->suffix.empty());
    }
    std::size_t leadingCount() const { return leading_.size(); }
    bool leadingIsInput(std::size_t i) const {
        return i < leading_.size() && leading_[i] == OperandKind::Input;
    }

    // The work: gets the operands, returns the exit status (0 or 1).
    void setRun(std::function<int(const std::vector<std::string>&, ConsoleInteraction&)> run);

    std::string help() const;
    // Applies the options and returns the operands; on a usage error returns false and sets
    // `problem`. `listGiven`: the files came from a list (--files-from), which may be empty - a
    // slice of a list with nothing in it leaves a command of a list of files nothing to do.
    bool parse(const std::vector<std::string>& arguments, std::vector<std::string>& operands,
               std::string& problem, bool& helpAsked, bool listGiven = false) const;
    int run(const std::vector<std::string>& operands, ConsoleInteraction& ui) const {
        return run_(operands, ui);
    }

private:
    std::string name_, operands_, summary_;
    std::vector<CliOption> options_;
    std::vector<std::pair<std::string, std::string>> aliases_;  // older spelling, option
    std::string helpTopic_;
    std::vector<std::string> fieldLines_;  // the tool's parameter list, from its fields
    int minimum_ = 1, maximum_ = -1;
    std::vector<std::function<std::string()>> checks_;
    std::vector<OperandKind> leading_;
    std::function<int(const std::vector<std::string>&, ConsoleInteraction&)> run_;
    bool perFile_ = false;
    bool locksFiles_ = false;
    struct Copies {
        std::string folder, suffix;
    };
    std::shared_ptr<Copies> copies_;  // set by setChangesFiles
    std::function<bool()> changing_;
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
// The exit status of a run, decided here alone: 0 when it ran to its end and nothing failed,
// 1 otherwise. The errors told since `errorsBefore` (ConsoleInteraction::errorCount() when the
// run started) count as failures too.
int ExitStatus(const RunTally& run, const ConsoleInteraction& ui, int errorsBefore);
// The same for a run that tells no errors of its own beyond its tally.
int ExitStatus(const RunTally& run);

// Puts the parameter list of every command with a help topic into its page in `folder`
// (TOPIC.htm), between the lines "<!-- fields -->" and "<!-- /fields -->". False, with the reason,
// when a page or its place for the list is missing.
bool WriteHelpFieldLists(const std::vector<CliCommand>& commands, const std::string& folder,
                         std::string& problem);

// Every subcommand, in the order help lists them.
std::vector<CliCommand> AllCommands();
std::vector<CliCommand> HeaderCommands();
std::vector<CliCommand> EditCommands();
std::vector<CliCommand> UndoCommands();
std::vector<CliCommand> SignalCommands();
std::vector<CliCommand> NavCommands();
