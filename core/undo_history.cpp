// The history of the runs the undo journal keeps, and taking them back: what a run left the
// file as, whether something changed it since, and putting back its exact bytes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_change.h"
#include "core/interaction.h"
#include "core/io_error.h"
#include "core/undo_journal.h"
#include "core/undo_records.h"

using namespace undo_records;

namespace {

std::string SystemText(int error) { return std::strerror(error); }

// How long a write into a file may take at most: a run killed during one may have changed the
// file's time of change up to then.
constexpr int64_t kLongestWrite = int64_t(2) * 1000000000;

}  // namespace

bool UndoRunIsLater(const UndoRun& a, const UndoRun& b) {
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    if (a.started != b.started) return a.started > b.started;
    return a.folder > b.folder;
}

std::vector<UndoRun> UndoHistory(const std::string& root) {
    std::vector<UndoRun> runs;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(root, failed)) {
        if (!entry.is_directory(failed)) continue;
        if (!std::filesystem::exists(entry.path() / "index", failed)) continue;
        runs.push_back(ReadIndex(entry.path().string()));
    }
    std::sort(runs.begin(), runs.end(), UndoRunIsLater);
    return runs;
}

std::string UndoProblem(const UndoRun& run) {
    struct stat info {};
    if (::stat(run.path.c_str(), &info) != 0) return "The file " + run.path + " no longer exists.";
    const std::string changed = "The file " + run.path + " was changed after the run.";
    const bool sameDevice = uint64_t(info.st_dev) == run.device;
    const uint64_t inode = uint64_t(info.st_ino);
    // A replacement killed before its new version took the file's place: nothing to put back.
    if (run.state == UndoState::Running && sameDevice && inode == run.inodeBefore &&
        (run.replaced ? inode != run.inode : !run.temporary.empty()))
        return {};
    if (!sameDevice || inode != run.inode)
        return "The file " + run.path + " is another file now (it was replaced after the run).";
    const int64_t size = int64_t(info.st_size), modified = ModifiedNanoseconds(info);
    if (run.state != UndoState::Running || run.replaced)
        return size != run.sizeAfter || modified != run.modifiedAfter ? changed : std::string();
    // A run that never finished: the file is as its last write left it, or as a write under way
    // when the process died left it (of the same size, changed no later than that write can
    // have taken).
    WriteMark mark;
    if (!ReadWriteMark(run.folder, mark)) return {};  // a journal that keeps no mark
    if (size != mark.size) return changed;
    if (!mark.underWay()) return modified != mark.modified ? changed : std::string();
    return modified < mark.modified || modified > mark.writing + kLongestWrite ? changed
                                                                               : std::string();
}

namespace {

// The file a journal restores, held locked against runs that would change it meanwhile.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) throw IoError("Cannot write to file \"" + path + "\". " + SystemText(errno));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // As a run that changes the file: refused while another holds it, and where the
            // file system has no locks unless changes without one are allowed.
            if (error == EWOULDBLOCK || !ChangesWithoutLock()) {
                ::close(fd_);
                throw IoError(error == EWOULDBLOCK ? FileInUseText(path)
                                                   : CannotLockText(path, error));
            }
        }
    }
    ~HeldFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Removes the temporary file a replacing run left, and its mark.
void RemoveTemporaryOf(const UndoRun& run) {
    if (run.temporary.empty()) return;
    ::unlink(run.temporary.c_str());
    const std::string root = run.folder.substr(0, run.folder.find_last_of('/'));
    ::unlink(TemporaryMarkPath(root, run.device, run.inodeBefore ? run.inodeBefore : run.inode).c_str());
}

void MarkUndone(const UndoRun& run) {
    RemoveTemporaryOf(run);
    UndoRun undone = run;
    undone.state = UndoState::Undone;
    undone.bytesKept = 0;
    undone.temporary.clear();
    try {
        WriteIndexOf(undone);
    } catch (const IoError&) {
        // The file is restored; a journal still marked as before only offers an undo again.
        return;
    }
    ::unlink((run.folder + "/data").c_str());
    if (!run.original.empty()) {
        ::unlink(run.original.c_str());
        if (run.original != run.folder + "/original") {
            const std::string folder = run.original.substr(0, run.original.find_last_of('/'));
            ::rmdir(folder.c_str());
            ::rmdir(folder.substr(0, folder.find_last_of('/')).c_str());  // when it is empty
        }
    }
}

// Puts the file a run replaced back at its path.
void UndoReplacement(const UndoRun& run) {
    struct stat now {
    }, kept{};
    const bool present = ::stat(run.path.c_str(), &now) == 0;
    if (::stat(run.original.c_str(), &kept) != 0)
        throw IoError("Cannot read the undo copy \"" + run.original + "\". " + SystemText(errno));
    // A run cut short before its new version took the file's place changed nothing.
    if (present && now.st_dev == kept.st_dev && now.st_ino == kept.st_ino) return;
    std::unique_ptr<HeldFile> held;
    if (present) held = std::make_unique<HeldFile>(run.path);
    if (!present || now.st_dev == kept.st_dev) {
        if (::rename(run.original.c_str(), run.path.c_str()) != 0)
            throw IoError("Cannot put back file \"" + run.path + "\". " + SystemText(errno));
        return;
    }
    // The kept file is on another file system: a copy beside the file takes its place.
    const std::string folder = run.path.substr(0, run.path.find_last_of('/'));
    const std::string temporary = folder + "/.trevmar-undo-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    CopyWhole(run.original, temporary, folder);
    ::chmod(temporary.c_str(), kept.st_mode & 07777);
    if (::rename(temporary.c_str(), run.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw IoError("Cannot put back file \"" + run.path + "\". " + SystemText(error));
    }
}

}  // namespace

void UndoChange(const UndoRun& run) {
    if (run.replaced) {
        UndoReplacement(run);
        MarkUndone(run);
        return;
    }
    if (!run.temporary.empty()) {
        // A replacement killed before its new version was complete changed nothing; what it
        // left is its temporary file, which goes once the file is held.
        HeldFile held(run.path);
        MarkUndone(run);
        return;
    }
    const std::string dataPath = run.folder + "/data";
    const int data = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (data < 0)
        throw IoError("Cannot read the undo copy \"" + dataPath + "\". " + SystemText(errno));
    struct stat dataInfo {};
    ::fstat(data, &dataInfo);
    const std::vector<Record> records = ReadRecords(data, int64_t(dataInfo.st_size));
    std::unique_ptr<HeldFile> held;
    try {
        held = std::make_unique<HeldFile>(run.path);
    } catch (...) {
        ::close(data);
        throw;
    }
    const int file = held->fd();
    std::string failure;
    // No record, no write: a run that kept nothing never wrote into the file.
    if (records.empty()) {
        held.reset();
        ::close(data);
        MarkUndone(run);
        return;
    }
    std::vector<uint8_t> bytes;
    for (auto record = records.rbegin(); record != records.rend() && failure.empty(); ++record) {
        bytes.resize(std::size_t(record->length));
        if (::pread(data, bytes.data(), bytes.size(), record->at) != ssize_t(bytes.size())) {
            failure = "Cannot read the undo copy \"" + dataPath + "\".";
            break;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::pwrite(
                file, bytes.data() + done, bytes.size() - done, record->offset + int64_t(done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                failure = "Cannot write to file \"" + run.path + "\". " +
                          SystemText(put < 0 ? errno : ENOSPC);
                break;
            }
            done += std::size_t(put);
        }
    }
    if (failure.empty() && ::ftruncate(file, run.sizeBefore) != 0)
        failure = "Cannot restore the size of file \"" + run.path + "\". " + SystemText(errno);
    // And its time of change: the file is as it was before the run, for the undo of an
    // earlier run as much as for the programs that go by the time.
    if (failure.empty() && run.modifiedBefore > 0) {
        const struct timespec times[2] = {
            {0, UTIME_OMIT},
            {time_t(run.modifiedBefore / 1000000000), long(run.modifiedBefore % 1000000000)}};
        ::futimens(file, times);
    }
    if (failure.empty() && ::fsync(file) != 0)
        failure = "Cannot write to file \"" + run.path + "\". " + SystemText(errno);
    held.reset();
    ::close(data);
    if (!failure.empty()) throw IoError(failure);
    // The run is undone: its index says so, and its bytes are no longer needed.
    MarkUndone(run);
}

std::vector<UndoRun> RunsToUndo(const std::vector<UndoRun>& history, const UndoRun& run) {
    std::vector<UndoRun> runs;
    for (const UndoRun& other : history) {
        if (other.state == UndoState::Undone) continue;
        if (other.path != run.path) continue;
        if (UndoRunIsLater(run, other)) continue;  // earlier than the chosen run
        runs.push_back(other);
    }
    return runs;  // newest first, as the history is
}

void RemoveUndoRun(const UndoRun& run) {
    MarkUndone(run);
    std::error_code ignored;
    std::filesystem::remove_all(run.folder, ignored);
}

std::vector<UndoRun> UnfinishedRuns(const std::string& root) {
    std::vector<UndoRun> unfinished;
    for (const UndoRun& run : UndoHistory(root)) {
        if (run.state != UndoState::Running) continue;
        // This process's own runs are under way.
        if (RunsOfThisProcess().count(run.folder)) continue;
        // So is a run whose file another process holds locked.
        const int fd = ::open(run.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            if (held) continue;
        }
        unfinished.push_back(run);
    }
    return unfinished;
}


std::vector<std::string> RemoveLeftTemporaries(uint64_t device, uint64_t inode,
                                               const std::string& root) {
    const std::string markPath = TemporaryMarkPath(root, device, inode);
    std::ifstream in(markPath);
    std::string folder;
    if (!in || !std::getline(in, folder)) return {};
    in.close();
    std::vector<std::string> removed;
    struct stat info {};
    if (::stat((folder + "/index").c_str(), &info) == 0 && !RunsOfThisProcess().count(folder)) {
        UndoRun run = ReadIndex(folder);
        if (run.state == UndoState::Running && !run.temporary.empty()) {
            if (::unlink(run.temporary.c_str()) == 0) removed.push_back(run.temporary);
            run.temporary.clear();
            try {
                WriteIndexOf(run);
            } catch (const IoError&) {
                // The index still names a file that is gone: undo finds nothing to remove.
            }
        }
    }
    ::unlink(markPath.c_str());
    return removed;
}

std::vector<std::string> CleanUndoHistory(const std::string& root) {
    std::vector<std::string> removed;
    for (UndoRun run : UnfinishedRuns(root)) {
        if (run.temporary.empty()) continue;
        if (::unlink(run.temporary.c_str()) == 0) removed.push_back(run.temporary);
        ::unlink(TemporaryMarkPath(root, run.device, run.inodeBefore).c_str());
        run.temporary.clear();
        try {
            WriteIndexOf(run);
        } catch (const IoError&) {
        }
    }
    return removed;
}

const char* UndoStateText(UndoState state) {
    switch (state) {
        case UndoState::Running: return "not finished";
        case UndoState::Done: return "done";
        case UndoState::Stopped: return "stopped";
        case UndoState::Undone: return "undone";
    }
    return "";
}

std::string UndoWhenText(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool UndoRunAsking(const UndoRun& run, bool check, Interaction& ui) {
    const std::string problem = check ? UndoProblem(run) : std::string();
    if (!problem.empty() &&
        ui.message(MessageKind::Warning,
                   problem + " Undoing the " + run.tool + " run of " + UndoWhenText(run.started) +
                       " puts back the bytes it changed and loses what came after. Undo it "
                       "anyway?",
                   "Undo",
                   MessageButtons::YesNo) != Answer::Yes)
        return false;
    try {
        UndoChange(run);
    } catch (const IoError& e) {
        ui.error(e.what());
        return false;
    }
    return true;
}
