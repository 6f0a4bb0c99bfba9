/*
 * Parses a tool command's options and operands and writes its help. A CliCommand holds a list of
 * options, each with a name, an argument word, help text, a default shown in help, and a take
 * function that parses a value into a target the caller owns and returns an empty string on
 * success or the reason it failed. The add methods capture these targets by reference, so they
 * must outlive the command. parse walks the arguments, resolves aliases, feeds values to the take
 * functions, then checks the operand count and runs the added checks in order. keepReadableInputs
 * then drops inputs that cannot be opened, and WriteHelpFieldLists copies each command's field
 * list into its HTML help page.
 */
#include "cli/command_line.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "cli/console_interaction.h"
#include "core/file_checks.h"
#include "core/polygon_table.h"

namespace {

// Fifteen significant digits in the stream's default notation, so 0.1 prints as "0.1" and 1e20 as
// "1e+20"; used for defaults in help and for range bounds in messages.
std::string DoubleText(double value) {
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

// The words joined by blanks, in lines of at most `width` columns whose later lines begin at
// column `indent` (the first begins there too); a word longer than a line has a line of its own.
std::string WrapWords(const std::vector<std::string>& words, std::size_t indent,
                      std::size_t width) {
    // The text starts with no indent of its own: the caller has already written the left column up
    // to `indent`, and only the later lines get the blanks.
    std::string text;
    std::size_t column = indent;
    for (const std::string& word : words) {
        // The `column > indent` test means the first word on a line is never moved down, so an
        // over-long word stays alone on its line. Example with width 79: at column 75 a
        // four-letter word needs 75 + 1 + 4 = 80 columns, so it starts a new line.
        if (column > indent && column + 1 + word.size() > width) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
        }
        if (column > indent) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

}  // namespace

// Every parser here returns an empty string on success and a message otherwise, leaving `value`
// untouched on failure. errno is cleared first so that an ERANGE left by an earlier call cannot
// fail this one.
std::string ParseInt32(const std::string& text, int32_t& value) {
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // strtoll on "" leaves `end` at the terminating zero, so the explicit empty test is what
    // refuses an empty value; a trailing character such as "12x" stops `end` before the end and is
    // refused too.
    if (text.empty() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return "\"" + text + "\" is not a whole number from -2147483648 to 2147483647";
    value = int32_t(parsed);
    return std::string();
}

std::string ParseReal(const std::string& text, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // isfinite refuses "inf", "nan" and values such as "1e999" that overflow to infinity; as with
    // the whole numbers, an empty text would otherwise pass.
    if (text.empty() || *end != '\0' || !std::isfinite(parsed))
        return "\"" + text + "\" is not a number";
    value = parsed;
    return std::string();
}

const char* FormatName(HeaderValueFormat format) { return HeaderValueFormatName(format); }

// Each format may be named three ways: its name, its position in AllHeaderValueFormats as a plain
// decimal ("0" for the first), or its descriptive text; the first format that matches wins.
std::string ParseFormat(const std::string& text, HeaderValueFormat& format) {
    const HeaderValueFormats& all = AllHeaderValueFormats();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (text == HeaderValueFormatName(all[i]) || text == std::to_string(i) ||
            text == HeaderValueFormatText(all[i])) {
            format = all[i];
            return std::string();
        }
    return "\"" + text + "\" is not a word format (int32, ibm, ieee or int16)";
}

CliCommand::CliCommand(std::string name, std::string operands, std::string summary)
    : name_(std::move(name)), operands_(std::move(operands)), summary_(std::move(summary)) {}

void CliCommand::addOption(CliOption option) { options_.push_back(std::move(option)); }

// An empty argument word makes parse refuse "--name=value" and take no following argument; the
// target is only ever set to true, and the empty default shows no "(default ...)" in help.
void CliCommand::addSwitch(const std::string& name, bool& target, const std::string& help) {
    addOption({name, "", help, "", [&target](const std::string&) {
                   target = true;
                   return std::string();
               }});
}

// The default shown in help is the target's value when the option is added, so the target must
// hold its default before this call.
void CliCommand::addInt(const std::string& name, int32_t& target, const std::string& help) {
    addOption({name, "N", help, std::to_string(target), [&target](const std::string& text) {
                   return ParseInt32(text, target);
               }});
}

void CliCommand::addDouble(const std::string& name, double& target, const std::string& help) {
    addOption({name, "X", help, DoubleText(target), [&target](const std::string& text) {
                   return ParseReal(text, target);
               }});
}

// `between` is open at both ends: with (0, 1), both 0 and 1 are refused.
void CliCommand::addFloat(const std::string& name, float& target, const std::string& help,
                          std::optional<std::pair<double, double>> between) {
    addOption({name, "X", help, DoubleText(target), [&target, between](const std::string& text) {
                   double value = 0;
                   std::string problem = ParseReal(text, value);
                   if (!problem.empty()) return problem;
                   // A double beyond the largest float would become infinite.
                   if (std::fabs(value) > double(std::numeric_limits<float>::max()))
                       return "\"" + text + "\" is beyond the largest single-precision number";
                   if (between && !(value > between->first && value < between->second))
                       return "\"" + text + "\" must lie between " + DoubleText(between->first) +
                              " and " + DoubleText(between->second);
                   target = float(value);
                   return std::string();
               }});
}

// Any text is accepted, the empty one included.
void CliCommand::addText(const std::string& name, const std::string& argument, std::string& target,
                         const std::string& help) {
    addOption({name, argument, help, target, [&target](const std::string& text) {
                   target = text;
                   return std::string();
               }});
}

void CliCommand::addFormat(const std::string& name, HeaderValueFormat& target,
                           const std::string& help) {
    addOption({name, "FORMAT", help, FormatName(target), [&target](const std::string& text) {
                   return ParseFormat(text, target);
               }});
}

namespace {

// Takes an option's value into a field's target; returns why it cannot, or empty.
std::string TakeField(const ToolField& field, const std::string& text) {
    // The option's value goes only into the pointers the field carries; a failed value leaves them
    // all unchanged.
    std::string problem;
    switch (field.kind) {
        case ToolField::Kind::Whole: {
            int32_t value = 0;
            problem = ParseInt32(text, value);
            // Range checks apply only when the field asks the command to make them. A maximum at
            // or above INT32_MAX reads as "no upper limit": with minimum 1, "0" gives "\"0\" is
            // not 1 or more".
            if (problem.empty() && field.commandChecksRange &&
                (value < field.minimum || value > field.maximum))
                problem = field.maximum >= double(INT32_MAX)
                              ? "\"" + text + "\" is not " + DoubleText(field.minimum) + " or more"
                              : "\"" + text + "\" is not from " + DoubleText(field.minimum) +
                                    " to " + DoubleText(field.maximum);
            if (problem.empty()) *field.whole = value;
            break;
        }
        case ToolField::Kind::Real: {
            double value = 0;
            problem = ParseReal(text, value);
            // A double beyond the largest float would become infinite.
            if (problem.empty() && field.single &&
                std::fabs(value) > double(std::numeric_limits<float>::max()))
                problem = "\"" + text + "\" is beyond the largest single-precision number";
            // openRange chooses strict bounds, which the message marks with "between ... and";
            // closed bounds say "from ... to".
            if (problem.empty() && field.commandChecksRange) {
                const bool inside = field.openRange
                                        ? value > field.minimum && value < field.maximum
                                        : value >= field.minimum && value <= field.maximum;
                if (!inside)
                    problem = "\"" + text + "\" must lie " +
                              (field.openRange ? "between " : "from ") + DoubleText(field.minimum) +
                              (field.openRange ? " and " : " to ") + DoubleText(field.maximum);
            }
            // A real field may write a double, a float, or both.
            if (problem.empty() && field.real) *field.real = value;
            if (problem.empty() && field.single) *field.single = float(value);
            break;
        }
        // A negated switch clears its flag instead of setting it; the option still counts as
        // given.
        case ToolField::Kind::Switch: *field.flag = !field.negated; break;
        case ToolField::Kind::Format: {
            // The parse starts from the current format, so only a successful, offered choice is
            // written back.
            HeaderValueFormat format = *field.format;
            problem = ParseFormat(text, format);
            const bool offered = std::find(field.formats.begin(), field.formats.end(), format) !=
                                 field.formats.end();
            if (problem.empty() && field.onlyOffered && !offered) {
                // Only the line-number words refuse formats: whole numbers.
                std::string names;
                // The names are joined as "a", "a or b", or "a, b or c".
                for (std::size_t i = 0; i < field.formats.size(); ++i)
                    names += std::string(i == 0                          ? ""
                                         : i + 1 == field.formats.size() ? " or "
                                                                         : ", ") +
                             HeaderValueFormatName(field.formats[i]);
                problem = "\"" + text + "\" is not a whole-number format (" + names + ")";
            }
            if (problem.empty()) *field.format = format;
            break;
        }
    }
    // `given` records that the option appeared with a good value, so a tool can tell an explicit
    // value from its default.
    if (problem.empty() && field.given) *field.given = true;
    return problem;
}

}  // namespace

void CliCommand::addFields(const ToolFields& fields) {
    // These lines are kept for WriteHelpFieldLists, which puts them in the command's help page.
    for (const std::string& line : FieldListLines(fields)) fieldLines_.push_back(line);
    for (const ToolField& field : fields) {
        const std::string argument = !field.argument.empty()                  ? field.argument
                                     : field.kind == ToolField::Kind::Switch ? ""
                                     : field.kind == ToolField::Kind::Format ? "FORMAT"
                                     : field.kind == ToolField::Kind::Real   ? "X"
                                                                             : "N";
        // The lambda keeps its own copy of the field; the pointers inside that copy must stay
        // valid for as long as the command can be parsed. A field's commandDefault, when set,
        // replaces its value text as the default shown in help.
        CliOption option{field.option,
                         argument,
                         field.helpText(),
                         field.kind == ToolField::Kind::Switch ? std::string()
                         : field.commandDefault.empty()        ? field.valueText()
                                                               : field.commandDefault,
                         [field](const std::string& text) { return TakeField(field, text); }};
        addOption(std::move(option));
        for (const std::string& alias : field.aliases) addAlias(alias, field.option);
    }
}

void CliCommand::addCheck(std::function<std::string()> check) {
    checks_.push_back(std::move(check));
}

void CliCommand::setChangesFiles(std::function<bool()> changing) {
    // The copy settings sit behind a shared pointer, so the two options and the check below share
    // them after the command has been moved into the list of all commands; its presence also adds
    // the undo and lock lines to help.
    copies_ = std::make_shared<Copies>();
    changing_ = std::move(changing);
    auto copies = copies_;
    addOption({"output-folder",
               "DIR",
               "copy each file into DIR first and change the copy; the input stays as it was",
               "",
               [copies](const std::string& text) {
                   // "--output-folder=" passes an empty value, which is refused here.
                   if (text.empty()) return std::string("needs a folder");
                   copies->folder = text;
                   return std::string();
               }});
    addOption({"suffix",
               "TEXT",
               "name the copy after the input with TEXT before its extension (beside the input "
               "without --output-folder)",
               "",
               [copies](const std::string& text) {
                   // A slash would carry the copy out of the folder it is meant for.
                   if (text.find('/') != std::string::npos)
                       return std::string("\"" + text + "\" holds a /");
                   copies->suffix = text;
                   return std::string();
               }});
    // The command is moved into the list of all commands: the check keeps its own references.
    addCheck([copies, changing = changing_] {
        // The check runs after every option has been parsed, so it holds whatever order the
        // options came in; with no `changing` function it never complains.
        const bool copying = !copies->folder.empty() || !copies->suffix.empty();
        return copying && changing && !changing()
                   ? std::string("--output-folder and --suffix go with the options that change "
                                 "files")
                   : std::string();
    });
}

// Returns empty when no copy is asked for. Example: for "data/line.sgy" with suffix "_f", the copy
// is "data/line_f.sgy"; with folder "out" as well, it is "out/line_f.sgy", and the input's own
// folder is dropped.
std::string CliCommand::copyTarget(const std::string& input) const {
    if (!copiesFiles()) return std::string();
    const std::size_t slash = input.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (!copies_->suffix.empty())
        name.insert(dot == std::string::npos || dot == 0 ? name.size() : dot, copies_->suffix);
    if (copies_->folder.empty()) return folder + name;
    return copies_->folder + (copies_->folder.back() == '/' ? "" : "/") + name;
}

// A negative maximum means no upper limit; parse tests `maximum_ >= 0`.
void CliCommand::setOperandCount(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void CliCommand::setRun(
    std::function<int(const std::vector<std::string>&, ConsoleInteraction&)> run) {
    run_ = std::move(run);
}

std::string CliCommand::help() const {
    std::ostringstream out;
    out << "usage: trevmar-cli " << name_ << " [OPTION...] " << operands_ << "\n"
        << summary_ << "\n\noptions:\n";
    for (const CliOption& option : options_) {
        // The option column is 30 wide; a longer one puts its help on the next line, starting at
        // column 30.
        std::string left =
            "  --" + option.name + (option.argument.empty() ? "" : " " + option.argument);
        if (left.size() < 30)
            left.append(30 - left.size(), ' ');
        else
            left += "\n" + std::string(30, ' ');
        std::vector<std::string> words;
        std::istringstream help(option.help);
        for (std::string word; help >> word;) words.push_back(word);
        if (!option.fallback.empty()) words.push_back("(default " + option.fallback + ")");
        out << left << WrapWords(words, 30, 79) << "\n";
    }
    // These lines are fixed text, not drawn from the command's option list.
    out << "  --yes, --no                 answer the tool's Yes/No and OK/Cancel questions\n"
           "  --on-error abort|retry|ignore\n"
           "                              answer the tool's Abort/Retry/Ignore questions\n"
           "  --files-from FILE           take more files from FILE, one path a line (- for\n"
           "                              standard input)\n"
           "  --summary FILE.json         write a JSON record of each file's outcome (- for\n"
           "                              standard output)\n"
           "  --quiet                     only warnings and errors on standard error\n"
           "  --verbose                   also a line as each file begins and ends\n";
    // The undo options go with the commands that change files; the others keep no undo copy.
    if (copies_)
        out << "  --no-undo                   keep no undo copy of what the run changes\n"
               "  --undo-limit SIZE           the most room the undo copies may take (bytes, or\n"
               "                              with K, M, G or T; default 10G or a tenth of the free\n"
               "                              space)\n";
    if (copies_ || locksFiles_)
        out << "  --without-lock              change a file where its file system cannot lock it\n"
               "                              (when no other run can change it meanwhile)\n";
    out << "  --help                      this text\n";
    return out.str();
}

bool CliCommand::parse(const std::vector<std::string>& arguments,
                       std::vector<std::string>& operands, std::string& problem,
                       bool& helpAsked, bool listGiven) const {
    // Operands are appended to what the caller passes in; they are not cleared.
    helpAsked = false;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An argument shorter than three characters or not starting with "--" is an operand, so
        // "-" is one; "--" on its own ends the options, and everything after it is an operand.
        if (optionsEnd || argument.size() < 3 || argument.compare(0, 2, "--") != 0) {
            if (argument == "--") {
                optionsEnd = true;
                continue;
            }
            operands.push_back(argument);
            continue;
        }
        // --help returns at once, before the operand count and the checks, and leaves the
        // remaining arguments unread.
        if (argument == "--help") {
            helpAsked = true;
            return true;
        }
        std::string name = argument.substr(2), value;
        bool valueGiven = false;
        // The name ends at the first '=', so the value may be empty or may itself hold '='.
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
            valueGiven = true;
        }
        const CliOption* found = nullptr;
        std::string spelled = name;  // an older spelling names the option it stands for
        // Neither loop breaks, so when a name repeats, the last alias or option in the list wins.
        for (const auto& [alias, option] : aliases_)
            if (alias == name) spelled = option;
        for (const CliOption& option : options_)
            if (option.name == spelled) found = &option;
        if (!found) {
            problem = "unknown option --" + name;
            return false;
        }
        if (found->argument.empty()) {
            if (valueGiven) {
                problem = "--" + name + " takes no value";
                return false;
            }
        } else if (!valueGiven) {
            // The next argument is taken as the value even when it starts with "--".
            if (i + 1 >= arguments.size()) {
                problem = "--" + name + " needs a value (" + found->argument + ")";
                return false;
            }
            value = arguments[++i];
        }
        // The message uses the name as it was typed, alias included.
        const std::string wrong = found->take(value);
        if (!wrong.empty()) {
            problem = "--" + name + ": " + wrong;
            return false;
        }
    }
    const int count = int(operands.size());
    // When a file list was given but gave no files, and the command takes no leading operands, the
    // count check is skipped so that an empty list is not a usage error.
    const bool emptyList = listGiven && count == 0 && leading_.empty();
    if (!emptyList && (count < minimum_ || (maximum_ >= 0 && count > maximum_))) {
        problem = "expects " + operands_;
        return false;
    }
    // The checks run in the order they were added; the first problem stops the parse.
    for (const auto& check : checks_) {
        problem = check();
        if (!problem.empty()) return false;
    }
    return true;
}

bool CliCommand::keepReadableInputs(
    std::vector<std::string>& operands, ConsoleInteraction& ui, bool& failed,
    std::vector<std::pair<std::string, std::string>>* dropped) const {
    failed = false;
    bool leadingMissing = false, listGiven = false;
    std::vector<std::string> kept;
    // Operands keep their order, and each one that cannot be opened is reported through `ui` and
    // dropped.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const bool leading = i < leading_.size();
        // Leading operands of kind Output are kept without being opened, since they may not exist
        // yet.
        if (leading && leading_[i] == OperandKind::Output) {
            kept.push_back(operands[i]);
            continue;
        }
        // Any operand past the leading ones means a list of inputs was given.
        if (!leading) listGiven = true;
        // Opened as every tool opens its inputs: a folder or a pipe fails here, and says so.
        FileHandle file(operands[i], O_RDONLY);
        if (file.isOpen()) {
            kept.push_back(operands[i]);
            continue;
        }
        ui.fail(OpenErrorText(operands[i], file.error()));
        if (dropped) dropped->emplace_back(operands[i], OpenErrorText(operands[i], file.error()));
        failed = true;
        if (leading) leadingMissing = true;
    }
    // Example: with one leading input and operands [a, x, y] where x and y cannot be opened, only
    // [a] is kept, `failed` is set, and the result is false because nothing is left of the list.
    const bool listLeft = kept.size() > leading_.size();
    operands.swap(kept);
    return !leadingMissing && (!listGiven || listLeft);
}

// An unreadable file is reported through `ui` and gives no polygon.
std::optional<Polygon> LoadPolygon(const std::string& path, ConsoleInteraction& ui) {
    const auto table = ReadPolygonFile(path);
    if (!table) {
        ui.fail("Not valid data file: " + path);
        return std::nullopt;
    }
    return GatherPolygon(*table);
}

int ExitStatus(const RunTally& run) { return run.allDone() ? 0 : 1; }

// Errors reported through `ui` since `errorsBefore` are added to the failed count before allDone
// is asked. Example: errorsBefore 2 and errorCount 3 add one failure.
int ExitStatus(const RunTally& run, const ConsoleInteraction& ui, int errorsBefore) {
    RunTally told = run;
    told.failed += ui.errorCount() - errorsBefore;
    return ExitStatus(told);
}

namespace {
// Only <, > and & are escaped, which is enough for text between tags but not for text inside an
// attribute.
std::string HtmlText(const std::string& text) {
    std::string html;
    for (char c : text) {
        if (c == '<')
            html += "&lt;";
        else if (c == '>')
            html += "&gt;";
        else if (c == '&')
            html += "&amp;";
        else
            html += c;
    }
    return html;
}
}  // namespace

bool WriteHelpFieldLists(const std::vector<CliCommand>& commands, const std::string& folder,
                         std::string& problem) {
    const std::string begin = "<!-- fields -->", end = "<!-- /fields -->";
    // The pages in the order of their first command; a page may describe several commands
    // (clip, scale and agc share one window), each with a list of its own.
    std::vector<std::pair<std::string, std::vector<const CliCommand*>>> pages;
    // Commands with no help topic are skipped. The stored pointers point into `commands`, which
    // must not change while this runs.
    for (const CliCommand& command : commands) {
        if (command.helpTopic().empty()) continue;
        auto page = std::find_if(pages.begin(), pages.end(), [&](const auto& p) {
            return p.first == command.helpTopic();
        });
        if (page == pages.end()) page = pages.insert(pages.end(), {command.helpTopic(), {}});
        page->second.push_back(&command);
    }
    for (const auto& [topic, described] : pages) {
        const std::string path = folder + "/" + topic + ".htm";
        std::ifstream in(path, std::ios::binary);
        std::stringstream page;
        page << in.rdbuf();
        std::string text = page.str();
        const std::size_t from = text.find(begin), to = text.find(end);
        // The first begin and end markers are used. A page that is missing, lacks either marker,
        // or has them in the wrong order stops the run, and the pages before it stay rewritten.
        if (!in || from == std::string::npos || to == std::string::npos || to < from) {
            problem = path + " has no place for the parameter list (" + begin + " ... " + end + ")";
            return false;
        }
        std::string list = begin + "\n";
        for (const CliCommand* command : described) {
            // Only a page shared by several commands names each command above its list.
            if (described.size() > 1)
                list += "<p><code>trevmar-cli " + HtmlText(command->name()) + "</code></p>\n";
            list += "<ul>\n";
            for (const std::string& line : command->fieldLines())
                list += "<li>" + HtmlText(line) + "</li>\n";
            list += "</ul>\n";
        }
        // The replaced span runs from the begin marker up to, but not including, the end marker,
        // and the new list starts with the begin marker again, so running this twice replaces the
        // earlier list.
        text.replace(from, to - from, list);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            problem = path + " could not be written";
            return false;
        }
    }
    return true;
}

std::vector<CliCommand> AllCommands() {
    // Each group is moved in: the commands and their option tables are built once, not copied.
    std::vector<CliCommand> all;
    // The order of the groups sets the order of the commands, and so the order in which
    // WriteHelpFieldLists finds each page's first command.
    for (auto group : {HeaderCommands, EditCommands, SignalCommands, NavCommands, UndoCommands})
        for (CliCommand& command : group()) all.push_back(std::move(command));
    return all;
}
