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
//           overwritten, and is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The folder that holds the journals: $TREVMAR_UNDO_DIR when set, else
// $XDG_STATE_HOME/trevmar/undo, else ~/.local/state/trevmar/undo.
std::string UndoRoot();

enum class UndoState { Running, Done, Undone };

// One run as its index describes it.
struct UndoRun {
    std::string folder;  // the journal's folder
    std::string path;    // the file changed
    uint64_t device = 0, inode = 0;
    int64_t sizeBefore = 0, sizeAfter = 0;
    int64_t modifiedAfter = 0;  // nanoseconds since the epoch, as the file system keeps them
    std::string tool, settings;
    int64_t started = 0;  // seconds since the epoch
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
    // After the run, finished or stopped, once the file is written: records the file as it now
    // is. A journal never finished (the process died) stays "running", and is offered for
    // recovery.
    void Finish();

    const UndoRun& run() const { return run_; }

private:
    UndoJournal() = default;
    void WriteIndex();

    UndoRun run_;
    int data_ = -1;
};

// What the runs started from now on are called in the history: the tool (a window's caption,
// a subcommand) and its settings. Set for the length of a run by an UndoLabel.
class UndoLabel {
public:
    UndoLabel(std::string tool, std::string settings);
    ~UndoLabel();
    UndoLabel(const UndoLabel&) = delete;
    UndoLabel& operator=(const UndoLabel&) = delete;
    static const std::string& tool();
    static const std::string& settings();

private:
    std::string previousTool_, previousSettings_;
};

// Whether files changed in place keep an undo journal of their own (see
// SegyFile::SetUndoJournal).
bool UndoEnabled();
void SetUndoEnabled(bool enabled);

// Every run of the journals under `root`, newest first.
std::vector<UndoRun> UndoHistory(const std::string& root = UndoRoot());

// Whether the file is still as the run left it: empty when it is, otherwise why not ("… was
// changed after the run", "… no longer exists"). A run that never finished is checked only
// for being the same file.
std::string UndoProblem(const UndoRun& run);

// Puts back the bytes the run overwrote, newest first, and the file's size before the run;
// marks the run undone and lets its kept bytes go. Throws IoError when the file cannot be
// written.
void UndoChange(const UndoRun& run);

// The runs to undo to take back `run`: it and every later run on the same file (same device
// and inode) that is not undone yet, newest first, out of `history` (as UndoHistory gives it).
std::vector<UndoRun> RunsToUndo(const std::vector<UndoRun>& history, const UndoRun& run);
