// The undo journal: before a run overwrites bytes of a file, their original values are appended
// to the run's journal and flushed to the disk, so every change can be taken back, and a run
// cut short (a killed process, a power cut, a full disk) can be rolled back to the exact bytes
// the file had.
//
// Journals live in one folder per run under UndoRoot(). Each holds
//   index   what was changed: the file (path, device, inode), its size before and after the
//           run, its modification time after it, the tool and its settings, when, the bytes
//           kept, and whether the run finished; rewritten whole (a temporary file renamed over
//           it) when it changes;
//   data    the original bytes, as records: offset (8 bytes, little-endian), length (8 bytes),
//           then the bytes. A record cut short by a crash is one whose bytes were never
//           overwritten, and is ignored;
//   written the mark of the run's last write into the file (when it began, and the file's size
//           and time of change once it ended): what a run that never finished left the file
//           as, so that a change made after it by something else is seen.
// Runs are numbered in the order they began (a counter beside the journals, taken under its
// lock): two runs on one file, which its lock keeps apart, can never tie, whatever the clock,
// the process numbers or the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Interaction;
struct stat;

// The folder that holds the journals: $TREVMAR_UNDO_DIR when set, else
// $XDG_STATE_HOME/trevmar/undo, else ~/.local/state/trevmar/undo.
std::string UndoRoot();

// Running: begun and not finished (under way, or its process died); Stopped: ended early by
// the user (Ctrl+C, a closed window), with what it changed before.
enum class UndoState { Running, Done, Stopped, Undone };

// One run as its index describes it.
struct UndoRun {
    std::string folder;  // the journal's folder
    std::string path;    // the file changed, its whole path with links resolved
    // The file at the path after the run (the same as before for a change in place).
    uint64_t device = 0, inode = 0;
    uint64_t inodeBefore = 0;  // the file at the path before the run
    // A run that replaced the file keeps the file it replaced whole, here: the folder's
    // "original", or a file in a ".trevmar-undo" folder beside the file on its file system.
    bool replaced = false;
    std::string original;
    // The "SGY..." file a replacing run writes its new version into, while it does: a run
    // killed before the rename leaves it, and undo or the next run on the file removes it.
    std::string temporary;
    int64_t sizeBefore = 0, sizeAfter = 0;
    int64_t modifiedAfter = 0;  // nanoseconds since the epoch, as the file system keeps them
    int64_t modifiedBefore = 0;
    std::string tool, settings;
    int64_t started = 0;  // seconds since the epoch
    int64_t sequence = 0;  // the run's place among all runs (0: a journal of an older version)
    int64_t bytesKept = 0;
    UndoState state = UndoState::Running;
};

class UndoJournal {
public:
    // Starts the journal of a run that is about to change the file at `path` in place. Throws
    // IoError (naming the journal's folder) when the journal cannot be made.
    static std::unique_ptr<UndoJournal> Begin(const std::string& path, const std::string& tool,
                                              const std::string& settings,
                                              const std::string& root = UndoRoot());
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    // Keeps the `count` bytes at `offset` of the open file `fd` (as far as the file reaches)
    // before they are overwritten, and flushes them to the disk. Throws IoError when they
    // cannot be kept; the caller must then not write.
    void Keep(int fd, int64_t offset, std::size_t count);

    // Regions of a file kept in one go: one append to the journal and one flush, however many.
    struct Region {
        int64_t offset;
        int64_t count;
    };
    void Keep(int fd, const std::vector<Region>& regions);
    // The same regions as `count` blocks of `length` bytes, `stride` bytes apart from `offset`
    // (the headers of a run of traces), read from the file in large reads.
    void KeepStrided(int fd, int64_t offset, int64_t stride, int64_t length, int64_t count);
    // Keeps, of the `count` bytes at `offset` about to be overwritten by `replacement`, those
    // that differ from it: a write that changes a word in each of a run of traces keeps the
    // words alone.
    void KeepChanged(int fd, int64_t offset, const uint8_t* replacement, std::size_t count);
    // Whether the bytes are kept already (written over before by this run, or kept ahead of
    // their writing): writing them needs nothing more.
    bool Covers(int64_t offset, int64_t count) const;

    // The room the journals may take together (0: no limit), and what to do when this one
    // needs more than is left once the oldest journals have gone: `goOnWithout(bytes)` says
    // whether the run goes on without an undo copy (this journal is then dropped, and keeps
    // nothing more). Without it, or when it says no, the keeping throws IoError, so that the
    // write does not take place. `mostNeeded`: what the run may need at most, which the
    // question and the refusal name (the bytes needed so far, if more).
    void SetRoom(int64_t limit, int64_t mostNeeded, std::function<bool(int64_t bytes)> goOnWithout);
    bool dropped() const { return dropped_; }

    // Around every write into the file: the mark of the last write (see the top of this page).
    void Writing();
    void Written(int fd);

    // For a run that replaces the file: keeps the file as it is now, whole, before the new
    // version takes its place (a second name for it, which costs no room; else a copy, for
    // which room is made). `newVersion`: the file about to take its place. Throws IoError when
    // it cannot be kept.
    void KeepReplaced(const std::string& path, const std::string& newVersion = std::string());
    // For a run that replaces the file: the temporary file its new version is written into
    // (empty once it is gone), named in the index before anything is written into it.
    void KeepTemporary(const std::string& path);
    // After the run, finished or stopped, once the file is written: records the file as it now
    // is. A journal never finished (the process died) stays "running", and is offered for
    // recovery.
    void Finish(UndoState state = UndoState::Done);

    const UndoRun& run() const { return run_; }

private:
    UndoJournal() = default;
    void WriteIndex();
    void OpenWriteMark(const struct stat& file);
    void PutMark(std::size_t at, int64_t value);
    bool KeptAsTheFileIs() const;  // whether the file still holds every byte kept
    void Append(std::vector<uint8_t>& records, int64_t kept);

    // Whether `bytes` more may be kept; false when the journal was dropped instead.
    bool MakeRoom(int64_t bytes);

    UndoRun run_;
    std::string root_;
    int data_ = -1;
    uint8_t* mark_ = nullptr;  // the "written" file, mapped (null: written with pwrite)
    int markFd_ = -1;
    int64_t limit_ = 0, approved_ = 0, mostNeeded_ = 0;
    std::function<bool(int64_t)> goOnWithout_;
    bool dropped_ = false;
    // What is kept: runs of bytes (start -> end), and blocks at a stride (first block's start
    // -> its last block's start, the stride and the length of a block).
    std::map<int64_t, int64_t> covered_;
    struct Strided {
        int64_t last, stride, length;
    };
    std::map<int64_t, Strided> coveredStrided_;
    // Kept from one write to the next, so that a run of many large writes does not allocate and
    // clear megabytes for each: the bytes as they were, and the records made of them.
    std::vector<uint8_t> original_, records_;
};

// What the runs started from now on are called in the history: the tool (a window's caption,
// a subcommand) and its settings. Set for the length of a run by an UndoLabel; without one,
// the tool is what the label source says (the window in front, in the program with windows).
class UndoLabel {
public:
    UndoLabel(std::string tool, std::string settings);
    ~UndoLabel();
    UndoLabel(const UndoLabel&) = delete;
    UndoLabel& operator=(const UndoLabel&) = delete;
    static std::string tool();
    static std::string settings();
    static void SetSource(std::string (*source)());

private:
    std::string previousTool_, previousSettings_;
};

// Whether runs keep an undo journal of what they change (on unless turned off by the
// settings or --no-undo).
bool UndoEnabled();
void SetUndoEnabled(bool enabled);

// The user's choices, kept in $XDG_CONFIG_HOME/trevmar/undo.ini (~/.config/...): whether to
// keep undo copies, and the room they may take (0: the default). Read at start by both
// programs; the command line's --no-undo and --undo-limit go over them.
struct UndoSettings {
    bool enabled = true;
    int64_t limitBytes = 0;
};
UndoSettings ReadUndoSettings();
// Throws IoError when the settings cannot be saved.
void WriteUndoSettings(const UndoSettings& settings);
// Applies the settings to this process (SetUndoEnabled, SetUndoLimit).
void ApplyUndoSettings(const UndoSettings& settings);

// The most bytes the journals under the root may hold together: what SetUndoLimit set, else
// 10 GiB or a tenth of the free space of the root's file system, whichever is smaller.
int64_t UndoLimit(const std::string& root = UndoRoot());
void SetUndoLimit(int64_t bytes);  // 0: the default

// Lets the oldest finished journals go until those left hold at most `limit` bytes besides
// `wanted` more. Whether `wanted` bytes then fit (within the limit and the free space).
bool MakeUndoRoom(int64_t wanted, int64_t limit, const std::string& root = UndoRoot());

// What a run that finds no room for its undo copy does: asks ("Not enough room to keep an
// undo copy of N MB; change FILE without undo?"), or refuses (the command line, unless it was
// told --no-undo).
bool AskWhenUndoDoesNotFit();
void SetAskWhenUndoDoesNotFit(bool ask);
std::string UndoRoomQuestion(int64_t bytes, const std::string& path);
// `changedBefore`: whether the run had changed the file already when the room ran out.
std::string UndoRoomRefusal(int64_t bytes, const std::string& path, bool changedBefore = false);

// Lets a run's journal go: its folder and the original it kept.
void RemoveUndoRun(const UndoRun& run);

// The runs that never finished (their process ended during the run), whose files no run holds
// now: what a restart offers to roll back.
std::vector<UndoRun> UnfinishedRuns(const std::string& root = UndoRoot());

// Whether run `a` began after run `b`: by their place in the sequence, and for journals of an
// older version by the time they began.
bool UndoRunIsLater(const UndoRun& a, const UndoRun& b);

// Removes the temporary files of replacing runs on the file (this device and inode) that never
// finished and whose process is gone (the caller holds the file's lock); returns their paths.
std::vector<std::string> RemoveLeftTemporaries(uint64_t device, uint64_t inode,
                                               const std::string& root = UndoRoot());
// The same for every file: the temporary files of runs that never finished, whose files no run
// holds now.
std::vector<std::string> CleanUndoHistory(const std::string& root = UndoRoot());

// "done", "stopped", "not finished", "undone": a run's state as the history lists it.
const char* UndoStateText(UndoState state);
// "2026-12-14 09:30:12": when a run began, in local time.
std::string UndoWhenText(int64_t seconds);

// Every run of the journals under `root`, newest first.
std::vector<UndoRun> UndoHistory(const std::string& root = UndoRoot());

// Whether the file is still as the run left it: empty when it is, otherwise why not ("… was
// changed after the run", "… no longer exists"). A run that never finished is checked against
// the mark of its last write (or, having replaced the file, against the file before or after).
std::string UndoProblem(const UndoRun& run);

// Puts back the bytes the run overwrote, newest first, and the file's size before the run (or
// the file the run replaced), and removes a temporary file the run left; marks the run undone
// and lets its kept bytes go. Holds the file's lock meanwhile: throws IoError when another run
// holds it, or when the file system cannot lock it (unless changes without a lock are allowed,
// see file_change.h), or when the file cannot be written.
void UndoChange(const UndoRun& run);

// Undoes `run` as a user asked: when its file was changed since by something else, only after
// the question "… Undo it anyway?" is answered Yes; a failure is shown as an error. Whether it
// was undone. `check`: whether to look for a change since (not for the earlier runs of a
// chain, whose file the undo of the later ones has just put back).
bool UndoRunAsking(const UndoRun& run, bool check, Interaction& ui);

// The runs to undo to take back `run`: it and every later run on the same file (the same
// path) that is not undone yet, newest first, out of `history` (as UndoHistory gives it).
std::vector<UndoRun> RunsToUndo(const std::vector<UndoRun>& history, const UndoRun& run);
