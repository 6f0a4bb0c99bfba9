// What the undo journal keeps on the disk, as the journal that writes it and the history that
// reads it both see it: the index of a run, the records of its original bytes and the mark of
// its last write. Internal to the undo journal's modules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/io_error.h"
#include "core/undo_journal.h"

namespace undo_records {

IoError JournalError(const std::string& what, const std::string& folder, int error);

int64_t ModifiedNanoseconds(const struct stat& info);
int64_t NowNanoseconds();  // the real-time clock

void WriteAll(int fd, const uint8_t* bytes, std::size_t count, const std::string& folder);
void PutU64(uint64_t value, uint8_t* out);
uint64_t GetU64(const uint8_t* in);
// Reads up to `count` bytes at `offset`; fewer where the file ends.
std::size_t ReadUpTo(int fd, uint8_t* into, std::size_t count, int64_t offset);

// The index of the run in `folder`, and the run written as its index (to a temporary file that
// then takes its place). A run that has not finished counts the bytes its journal holds now.
UndoRun ReadIndex(const std::string& folder);
void WriteIndexOf(const UndoRun& run);

// The records of a journal's data file: where each one's bytes start in it, their offset in
// the changed file and their length. A record cut short is left out.
struct Record {
    int64_t at, offset, length;
};
std::vector<Record> ReadRecords(int fd, int64_t size);

// The mark a run leaves of its last write into the file, in the journal's "written" file: the
// clock when a write began, and the file's size and time of change once it ended. A write
// under way when the process died has begun after the last one ended.
struct WriteMark {
    int64_t writing = 0;   // the real-time clock, nanoseconds, as the last write began
    int64_t written = 0;   // the same as it ended
    int64_t size = 0;      // the file's size after the last write that ended
    int64_t modified = 0;  // its time of change then (nanoseconds, as the file system keeps it)
    bool underWay() const { return writing > written; }
};
constexpr const char* kWriteMarkName = "written";
constexpr std::size_t kWriteMarkBytes = 32;
void EncodeWriteMark(const WriteMark& mark, uint8_t* out);
// False when the run left no mark (a journal of an older version).
bool ReadWriteMark(const std::string& folder, WriteMark& mark);

// The journals this process has begun and not yet let go: its runs under way.
std::set<std::string>& RunsOfThisProcess();

// The whole path of `path`, links resolved (as far as it exists).
std::string WholePath(const std::string& path);
// Copies the file at `from` into a new file `to`, flushed; throws IoError naming `folder`.
void CopyWhole(const std::string& from, const std::string& to, const std::string& folder);

// The mark of a replacing run under way, by the file it replaces (holding the journal's folder):
// what the next run on a file looks at to find a temporary file a killed run left, without
// reading every journal.
std::string TemporaryMarkPath(const std::string& root, uint64_t device, uint64_t inode);

// The folder's name for a run: its place in the sequence first, so that names sort as runs do.
std::string RunFolderName(int64_t sequence, int64_t started, int pid, int attempt);

}  // namespace undo_records
