// trevmar-cli history and undo: the runs the undo journal kept, and taking them back.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/interaction.h"
#include "core/undo_journal.h"

namespace {

// Whether `run` changed the file at `path` (the same file on disk, however it is spelled, or
// the file at the same place, for a run that replaced it).
bool IsRunOn(const UndoRun& run, const std::string& path) {
    // A matching device and inode identify the same file under any spelling of its path, including
    // links.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && uint64_t(info.st_dev) == run.device &&
        uint64_t(info.st_ino) == run.inode)
        return true;
    // When the file was replaced (a new inode) or the stat failed, its canonical absolute path is
    // compared with the path the journal stored; realpath gives null for a path that does not
    // exist, so such a path matches nothing.
    char* whole = ::realpath(path.c_str(), nullptr);
    const bool samePlace = whole && run.path == whole;
    std::free(whole);
    return samePlace;
}

CliCommand History() {
    auto clean = std::make_shared<bool>(false);
    CliCommand c("history",
                 "[FILE...]",
                 "Lists the changes the undo journal keeps, newest first (of the files given, or\n"
                 "of every file): when, the tool, the file, whether the run finished, the bytes\n"
                 "kept. A run that did not finish can be rolled back with undo.");
    c.addSwitch("clean", *clean,
                "remove the temporary files that replacing runs killed before their end left");
    c.setOperandCount(0, -1);
    c.setRun([clean](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // Cleaning comes first, so the listing below no longer shows the temporary files it
        // removed.
        if (*clean)
            for (const std::string& removed : CleanUndoHistory())
                ui.notice("trevmar-cli: removed " + removed +
                          ", the temporary file of a run that did not finish");
        int unfinished = 0;
        for (const UndoRun& run : UndoHistory()) {
            // With no operands every run is shown; otherwise a run is shown when it concerns any
            // of the given paths.
            bool shown = files.empty();
            for (const std::string& path : files) shown = shown || IsRunOn(run, path);
            if (!shown) continue;
            // Running covers both runs killed before their end and runs still under way, which is
            // why the warning names both.
            if (run.state == UndoState::Running) ++unfinished;
            struct stat left {};
            const bool temporaryLeft =
                !run.temporary.empty() && ::stat(run.temporary.c_str(), &left) == 0;
            std::printf("%s  %-20s %-12s %12lld bytes  %s%s\n",
                        UndoWhenText(run.started).c_str(),
                        run.tool.c_str(),
                        UndoStateText(run.state),
                        (long long)run.bytesKept,
                        run.path.c_str(),
                        temporaryLeft ? ("  (left " + run.temporary + ")").c_str() : "");
        }
        if (unfinished > 0)
            ui.warning(std::to_string(unfinished) + (unfinished == 1 ? " run" : " runs") +
                       " did not finish (or are under way): \"trevmar-cli undo FILE\" puts its "
                       "file back to the exact bytes it had before.");
        return 0;
    });
    return c;
}

CliCommand Undo() {
    CliCommand c("undo",
                 "FILE",
                 "Takes back the last change of FILE that the undo journal keeps, and puts back\n"
                 "its exact bytes; a run that did not finish is rolled back the same way. A file\n"
                 "changed since by something else is undone only with --yes.");
    c.setOperandCount(1, 1);
    c.setLocksFiles();
    c.setRun([](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        const std::string& path = files[0];
        ui.setSubject(path);
        // The first run on this file that is not already undone is taken back, which is the newest
        // when the journal lists runs newest first, as history shows them.
        for (const UndoRun& run : UndoHistory()) {
            if (run.state == UndoState::Undone || !IsRunOn(run, path)) continue;
            // A replacing run killed before its rename changed nothing but left a file.
            if (!run.temporary.empty() && run.state == UndoState::Running && !run.replaced) {
                // A refusal or failure while undoing ends the command with 1.
                if (!UndoRunAsking(run, true, ui)) return 1;
                ui.notice("undone: the " + run.tool + " run of " + UndoWhenText(run.started) +
                          " had not changed the file; its temporary file " + run.temporary +
                          " was removed");
                return 0;
            }
            if (!UndoRunAsking(run, true, ui)) return 1;
            ui.notice("undone: the " + run.tool + " run of " + UndoWhenText(run.started));
            return 0;
        }
        // Reached when every run on this file is already undone or none concerns it.
        ui.error("The undo journal keeps no change of " + path + ".");
        return 1;
    });
    return c;
}

}  // namespace

std::vector<CliCommand> UndoCommands() { return {History(), Undo()}; }
