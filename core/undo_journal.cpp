#include "core/undo_journal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sys/mman.h>

#include "core/file_change.h"
#include "core/interaction.h"
#include "core/io_error.h"
#include "core/undo_records.h"

using namespace undo_records;

namespace {

std::string SystemText(int error) { return std::strerror(error); }

std::string& CurrentTool() {
    static std::string tool;
    return tool;
}

std::string (*labelSource)() = nullptr;

std::string& CurrentSettings() {
    static std::string settings;
    return settings;
}

bool& Enabled() {
    static bool enabled = true;
    return enabled;
}

int64_t& LimitSet() {
    static int64_t limit = 0;
    return limit;
}

bool& AskWhenFull() {
    static bool ask = true;
    return ask;
}

// The free bytes of the file system that holds `path`, or of the nearest folder above it that
// exists; -1 when unknown.
int64_t FreeBytes(std::string path) {
    for (int up = 0; up < 64 && !path.empty(); ++up) {
        struct statvfs info {};
        if (::statvfs(path.c_str(), &info) == 0)
            return int64_t(info.f_bavail) * int64_t(info.f_frsize);
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) break;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return -1;
}

// The next number of the sequence of runs under `root`, from the counter beside the journals,
// read and written under its lock. A counter that is missing or unreadable starts again after
// the highest number the journals hold.
int64_t NextRunNumber(const std::string& root) {
    const std::string path = root + "/sequence";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw JournalError("the counter of runs cannot be opened", root, errno);
    // Without locks (a file system that has none), runs on one file still follow each other:
    // the file's own lock keeps them apart, and each reads what the one before it wrote.
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    char text[32] = {};
    const std::size_t got = ReadUpTo(fd, reinterpret_cast<uint8_t*>(text), sizeof text - 1, 0);
    int64_t last = got > 0 ? std::strtoll(text, nullptr, 10) : 0;
    if (last <= 0)
        for (const UndoRun& run : UndoHistory(root)) last = std::max(last, run.sequence);
    const int64_t next = last + 1;
    const std::string written = std::to_string(next) + "\n";
    const bool kept = ::ftruncate(fd, 0) == 0 &&
                      ::pwrite(fd, written.data(), written.size(), 0) == ssize_t(written.size()) &&
                      ::fdatasync(fd) == 0;
    const int error = errno;
    if (locked) ::flock(fd, LOCK_UN);
    ::close(fd);
    if (!kept) throw JournalError("the counter of runs cannot be written", root, error);
    return next;
}

// Megabytes, rounded up: whole ones from 10 MB, tenths below.
std::string MegabytesText(int64_t bytes) {
    if (bytes >= 10000000) return std::to_string((bytes + 999999) / 1000000);
    const int64_t tenths = (bytes + 99999) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

UndoLabel::UndoLabel(std::string tool, std::string settings)
    : previousTool_(CurrentTool()), previousSettings_(CurrentSettings()) {
    CurrentTool() = std::move(tool);
    CurrentSettings() = std::move(settings);
}

UndoLabel::~UndoLabel() {
    CurrentTool() = previousTool_;
    CurrentSettings() = previousSettings_;
}

std::string UndoLabel::tool() {
    if (!CurrentTool().empty()) return CurrentTool();
    std::string named = labelSource ? labelSource() : std::string();
    return named.empty() ? "change" : named;
}

std::string UndoLabel::settings() { return CurrentSettings(); }

void UndoLabel::SetSource(std::string (*source)()) { labelSource = source; }

bool UndoEnabled() { return Enabled(); }

void SetUndoEnabled(bool enabled) { Enabled() = enabled; }

std::string UndoRoot() {
    if (const char* own = std::getenv("TREVMAR_UNDO_DIR"); own && *own) return own;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/trevmar/undo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/trevmar/undo";
}

std::unique_ptr<UndoJournal> UndoJournal::Begin(const std::string& path, const std::string& tool,
                                                const std::string& settings,
                                                const std::string& root) {
    std::unique_ptr<UndoJournal> journal(new UndoJournal);
    UndoRun& run = journal->run_;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw IoError("Cannot open file \"" + path + "\". " + SystemText(errno));
    run.path = WholePath(path);
    run.device = uint64_t(info.st_dev);
    run.inode = run.inodeBefore = uint64_t(info.st_ino);
    run.sizeBefore = run.sizeAfter = int64_t(info.st_size);
    run.modifiedAfter = run.modifiedBefore = ModifiedNanoseconds(info);
    run.tool = tool;
    run.settings = settings;
    run.started = int64_t(std::time(nullptr));

    std::error_code failed;
    std::filesystem::create_directories(root, failed);
    if (failed) throw JournalError("the folder cannot be made", root, failed.value());
    journal->root_ = root;
    run.sequence = NextRunNumber(root);
    for (int attempt = 0;; ++attempt) {
        run.folder = root + "/" + RunFolderName(run.sequence, run.started, int(::getpid()), attempt);
        if (::mkdir(run.folder.c_str(), 0700) == 0) break;
        if (errno != EEXIST || attempt > 1000)
            throw JournalError("the run's folder cannot be made", run.folder, errno);
    }
    RunsOfThisProcess().insert(run.folder);
    journal->data_ = ::open(
        (run.folder + "/data").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (journal->data_ < 0) throw JournalError("the data file cannot be made", run.folder, errno);
    journal->OpenWriteMark(info);
    journal->WriteIndex();
    return journal;
}

UndoJournal::~UndoJournal() {
    if (data_ >= 0) ::close(data_);
    if (mark_) ::munmap(mark_, kWriteMarkBytes);
    if (markFd_ >= 0) ::close(markFd_);
    RunsOfThisProcess().erase(run_.folder);
}

void UndoJournal::OpenWriteMark(const struct stat& file) {
    markFd_ = ::open((run_.folder + "/" + kWriteMarkName).c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (markFd_ < 0) throw JournalError("the mark of the writes cannot be made", run_.folder, errno);
    // The file as the run found it: nothing written yet.
    mark_ = nullptr;
    const int64_t now = NowNanoseconds();
    uint8_t bytes[kWriteMarkBytes];
    EncodeWriteMark({now, now, int64_t(file.st_size), ModifiedNanoseconds(file)}, bytes);
    WriteAll(markFd_, bytes, sizeof bytes, run_.folder);
    // Mapped, a mark is two stores a write, and what is stored outlives a killed process.
    void* mapped = ::mmap(nullptr, kWriteMarkBytes, PROT_READ | PROT_WRITE, MAP_SHARED, markFd_, 0);
    if (mapped != MAP_FAILED) mark_ = static_cast<uint8_t*>(mapped);
}

void UndoJournal::PutMark(std::size_t at, int64_t value) {
    uint8_t bytes[8];
    PutU64(uint64_t(value), bytes);
    if (mark_) {
        std::memcpy(mark_ + at, bytes, sizeof bytes);
    } else if (markFd_ >= 0) {
        const ssize_t ignored = ::pwrite(markFd_, bytes, sizeof bytes, off_t(at));
        (void)ignored;  // a mark that is not kept makes an undo ask first, nothing worse
    }
}

void UndoJournal::Writing() {
    if (!dropped_) PutMark(0, NowNanoseconds());
}

void UndoJournal::Written(int fd) {
    if (dropped_) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return;
    // The file's own record first, then the clock that says the write has ended.
    PutMark(16, int64_t(info.st_size));
    PutMark(24, ModifiedNanoseconds(info));
    PutMark(8, NowNanoseconds());
}

void UndoJournal::WriteIndex() { WriteIndexOf(run_); }

void UndoJournal::Keep(int fd, int64_t offset, std::size_t count) {
    Keep(fd, {Region{offset, int64_t(count)}});
}


void UndoJournal::Keep(int fd, const std::vector<Region>& regions) {
    std::vector<uint8_t> records;
    int64_t kept = 0;
    for (const Region& region : regions) {
        if (region.count <= 0 || region.offset >= run_.sizeBefore) continue;  // nothing it had
        const std::size_t wanted =
            std::size_t(std::min<int64_t>(region.count, run_.sizeBefore - region.offset));
        const std::size_t at = records.size();
        records.resize(at + 16 + wanted);
        const std::size_t got = ReadUpTo(fd, records.data() + at + 16, wanted, region.offset);
        records.resize(at + 16 + got);
        PutU64(uint64_t(region.offset), records.data() + at);
        PutU64(uint64_t(got), records.data() + at + 8);
        kept += int64_t(got);
    }
    Append(records, kept);
    for (const Region& region : regions) {
        if (region.count <= 0) continue;
        int64_t from = region.offset, to = region.offset + region.count;
        // Joined with the runs it touches.
        auto next = covered_.upper_bound(from);
        if (next != covered_.begin()) {
            auto before = std::prev(next);
            if (before->second >= from) {
                from = before->first;
                to = std::max(to, before->second);
                next = covered_.erase(before);
            }
        }
        while (next != covered_.end() && next->first <= to) {
            to = std::max(to, next->second);
            next = covered_.erase(next);
        }
        covered_[from] = to;
    }
}

void UndoJournal::KeepStrided(int fd, int64_t offset, int64_t stride, int64_t length,
                              int64_t count) {
    if (count <= 0 || length <= 0) return;
    std::vector<uint8_t> records;
    int64_t kept = 0;
    std::vector<uint8_t> span;
    // Blocks close together (a quarter of what lies between them or more) are read in spans
    // of a few megabytes; far apart, one by one, so that the samples between the headers of
    // long traces are not read for nothing.
    const int64_t perRead =
        stride <= 4 * length ? std::max<int64_t>(1, (int64_t(8) << 20) / stride) : 1;
    for (int64_t first = 0; first < count; first += perRead) {
        const int64_t blocks = std::min(perRead, count - first);
        const int64_t start = offset + first * stride;
        if (start >= run_.sizeBefore) break;
        const int64_t spanBytes = std::min((blocks - 1) * stride + length, run_.sizeBefore - start);
        span.resize(std::size_t(spanBytes));
        const std::size_t got = ReadUpTo(fd, span.data(), span.size(), start);
        for (int64_t b = 0; b < blocks; ++b) {
            const int64_t from = b * stride;
            if (from >= int64_t(got)) break;
            const int64_t bytes = std::min<int64_t>(length, int64_t(got) - from);
            const std::size_t at = records.size();
            records.resize(at + 16 + std::size_t(bytes));
            PutU64(uint64_t(start + from), records.data() + at);
            PutU64(uint64_t(bytes), records.data() + at + 8);
            std::memcpy(records.data() + at + 16, span.data() + from, std::size_t(bytes));
            kept += bytes;
        }
    }
    Append(records, kept);
    coveredStrided_[offset] = Strided{offset + (count - 1) * stride, stride, length};
}

void UndoJournal::KeepChanged(int fd, int64_t offset, const uint8_t* replacement,
                              std::size_t count) {
    if (count == 0 || offset >= run_.sizeBefore) return;
    const std::size_t wanted =
        std::size_t(std::min<int64_t>(int64_t(count), run_.sizeBefore - offset));
    std::vector<uint8_t>& original = original_;
    const std::size_t partBytes = std::min<std::size_t>(wanted, std::size_t(8) << 20);
    if (original.size() < partBytes) original.resize(partBytes);
    std::vector<uint8_t>& records = records_;
    records.clear();
    int64_t kept = 0;
    // Bytes that differ, joined into one record across a gap shorter than a record's head.
    const std::size_t joinGap = 32;
    for (std::size_t at = 0; at < wanted;) {
        const std::size_t part = std::min(partBytes, wanted - at);
        const std::size_t got = ReadUpTo(fd, original.data(), part, offset + int64_t(at));
        const uint8_t* now = replacement + at;
        std::size_t i = 0;
        while (i < got) {
            // Runs of equal bytes are passed eight at a time.
            while (i + 8 <= got && std::memcmp(original.data() + i, now + i, 8) == 0) i += 8;
            if (i >= got) break;
            if (original[i] == now[i]) {
                ++i;
                continue;
            }
            std::size_t end = i + 1, same = 0;
            for (std::size_t j = end; j < got; ++j) {
                if (original[j] != now[j]) {
                    end = j + 1;
                    same = 0;
                } else if (++same >= joinGap) {
                    break;
                }
            }
            uint8_t head[16];
            PutU64(uint64_t(offset + int64_t(at + i)), head);
            PutU64(uint64_t(end - i), head + 8);
            records.insert(records.end(), head, head + 16);
            records.insert(records.end(), original.data() + i, original.data() + end);
            kept += int64_t(end - i);
            i = end;
        }
        if (got < part) break;  // the file is shorter than it was
        at += part;
    }
    Append(records, kept);
}

bool UndoJournal::Covers(int64_t offset, int64_t count) const {
    if (dropped_) return true;  // nothing more is kept
    auto run = covered_.upper_bound(offset);
    if (run != covered_.begin() && std::prev(run)->second >= offset + count) return true;
    auto blocks = coveredStrided_.upper_bound(offset);
    if (blocks == coveredStrided_.begin()) return false;
    --blocks;
    const Strided& s = blocks->second;
    if (offset > s.last + s.length) return false;
    const int64_t within = (offset - blocks->first) % s.stride;
    return within + count <= s.length;
}

void UndoJournal::SetRoom(int64_t limit, int64_t mostNeeded,
                          std::function<bool(int64_t)> goOnWithout) {
    limit_ = limit;
    mostNeeded_ = mostNeeded;
    approved_ = 0;
    goOnWithout_ = std::move(goOnWithout);
}

bool UndoJournal::MakeRoom(int64_t bytes) {
    if (dropped_) return false;
    const int64_t total = run_.bytesKept + bytes;
    if (limit_ <= 0 || total <= approved_) return true;
    // Room is asked for ahead, so that the journals are looked over now and then, not at
    // every write.
    const int64_t ahead = total + std::max<int64_t>(int64_t(64) << 20, total / 4);
    if (MakeUndoRoom(ahead, limit_, root_)) {
        approved_ = ahead;
        return true;
    }
    if (MakeUndoRoom(total, limit_, root_)) {
        approved_ = total;
        return true;
    }
    const int64_t named = std::max(total, mostNeeded_);
    if (goOnWithout_ && goOnWithout_(named)) {
        // The user chose to go on without undo: what was kept is no use on its own.
        dropped_ = true;
        if (data_ >= 0) ::close(data_);
        data_ = -1;
        RemoveUndoRun(run_);
        return false;
    }
    throw IoError(UndoRoomRefusal(named, run_.path, run_.bytesKept > 0));
}

void UndoJournal::Append(std::vector<uint8_t>& records, int64_t kept) {
    if (records.empty() || !MakeRoom(int64_t(records.size()))) return;
    WriteAll(data_, records.data(), records.size(), run_.folder);
    if (::fdatasync(data_) != 0) throw JournalError("flushing the kept bytes", run_.folder, errno);
    run_.bytesKept += kept;
}

void UndoJournal::KeepReplaced(const std::string& path, const std::string& newVersion) {
    if (dropped_) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw JournalError("the file cannot be read", run_.folder, errno);
    // The file the path names once the new version has taken its place, as it is then: a run
    // killed after the rename is undone only while nothing has changed it since.
    struct stat next {};
    if (!newVersion.empty() && ::stat(newVersion.c_str(), &next) == 0) {
        run_.inode = uint64_t(next.st_ino);
        run_.sizeAfter = int64_t(next.st_size);
        run_.modifiedAfter = ModifiedNanoseconds(next);
    }
    const std::string here = run_.folder + "/original";
    std::string kept;
    // A second name for the file costs no room: its bytes are on the disk already. Only a copy
    // (no second name can be given on either file system) needs room where it goes.
    if (::link(path.c_str(), here.c_str()) == 0) {
        kept = here;
    } else {
        // Another file system: a second name beside the file, on its own file system.
        const std::string whole = WholePath(path);
        const std::string beside = whole.substr(0, whole.find_last_of('/') + 1) + ".trevmar-undo";
        const std::string folder =
            beside + "/" + run_.folder.substr(run_.folder.find_last_of('/') + 1);
        ::mkdir(beside.c_str(), 0700);
        if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
            if (::link(path.c_str(), (folder + "/original").c_str()) == 0)
                kept = folder + "/original";
            else
                ::rmdir(folder.c_str());
        }
        if (kept.empty()) {
            ::rmdir(beside.c_str());  // when it is empty
            if (!MakeRoom(int64_t(info.st_size))) return;
            CopyWhole(path, here, run_.folder);
            kept = here;
        }
    }
    run_.replaced = true;
    run_.original = kept;
    run_.bytesKept += int64_t(info.st_size);
    WriteIndex();
}

void UndoJournal::KeepTemporary(const std::string& path) {
    if (dropped_ || run_.temporary == path) return;
    const std::string mark = TemporaryMarkPath(root_, run_.device, run_.inodeBefore);
    run_.temporary = path;
    WriteIndex();
    if (path.empty()) {
        ::unlink(mark.c_str());
        return;
    }
    ::mkdir((root_ + "/temporaries").c_str(), 0700);
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;  // undo and the history still find the file through the index
    const std::string folder = run_.folder + "\n";
    const ssize_t ignored = ::write(fd, folder.data(), folder.size());
    (void)ignored;
    ::close(fd);
}

void UndoJournal::Finish(UndoState state) {
    if (dropped_) return;
    struct stat info {};
    if (::stat(run_.path.c_str(), &info) == 0) {
        run_.device = uint64_t(info.st_dev);
        run_.inode = uint64_t(info.st_ino);
        run_.sizeAfter = int64_t(info.st_size);
        run_.modifiedAfter = ModifiedNanoseconds(info);
    }
    run_.state = state == UndoState::Stopped ? UndoState::Stopped : UndoState::Done;
    // Whatever became of the temporary file, the run has let it go (renamed or removed).
    if (!run_.temporary.empty())
        ::unlink(TemporaryMarkPath(root_, run_.device, run_.inodeBefore).c_str());
    run_.temporary.clear();
    // A run that changed nothing (a replacement that did not take place, bytes written as they
    // were) leaves nothing to undo.
    const bool unchanged = run_.replaced ? run_.inode == run_.inodeBefore : KeptAsTheFileIs();
    if (unchanged) {
        RemoveUndoRun(run_);
        return;
    }
    WriteIndex();
}

bool UndoJournal::KeptAsTheFileIs() const {
    if (run_.bytesKept == 0) return true;
    // Bytes kept ahead of writes that never came, or written back as they were. Not worth
    // reading a large journal again for.
    if (run_.bytesKept > (int64_t(64) << 20)) return false;
    const int data = ::open((run_.folder + "/data").c_str(), O_RDONLY | O_CLOEXEC);
    const int file = ::open(run_.path.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = data >= 0 && file >= 0;
    struct stat info {};
    if (same) same = ::fstat(data, &info) == 0;
    if (same) {
        std::vector<uint8_t> kept, now;
        for (const Record& record : ReadRecords(data, int64_t(info.st_size))) {
            kept.resize(std::size_t(record.length));
            now.resize(std::size_t(record.length));
            if (ReadUpTo(data, kept.data(), kept.size(), record.at) != kept.size() ||
                ReadUpTo(file, now.data(), now.size(), record.offset) != now.size() ||
                kept != now) {
                same = false;
                break;
            }
        }
    }
    if (data >= 0) ::close(data);
    if (file >= 0) ::close(file);
    return same;
}

int64_t UndoLimit(const std::string& root) {
    if (LimitSet() > 0) return LimitSet();
    const int64_t tenGiB = int64_t(10) << 30;
    const int64_t free = FreeBytes(root);
    return free < 0 ? tenGiB : std::min(tenGiB, free / 10);
}

void SetUndoLimit(int64_t bytes) { LimitSet() = std::max<int64_t>(0, bytes); }

namespace {

// What the journals held at the last look, so that a run over many files reads every index
// once a minute rather than once a file.
struct RoomSeen {
    std::string root;
    std::chrono::steady_clock::time_point when;
    int64_t held = 0;
};

}  // namespace

bool MakeUndoRoom(int64_t wanted, int64_t limit, const std::string& root) {
    static RoomSeen seen;
    const auto now = std::chrono::steady_clock::now();
    const int64_t free = FreeBytes(root);
    if (seen.root == root && now - seen.when < std::chrono::seconds(60) &&
        seen.held + wanted <= limit && (free < 0 || wanted <= free)) {
        return true;
    }
    std::vector<UndoRun> runs = UndoHistory(root);
    // A replaced file kept under a second name beside it takes no room here.
    const auto heldHere = [&root](const UndoRun& run) {
        const bool elsewhere = run.replaced && !run.original.empty() &&
                               run.original.compare(0, root.size() + 1, root + "/") != 0;
        return elsewhere ? std::max<int64_t>(0, run.bytesKept - run.sizeBefore) : run.bytesKept;
    };
    int64_t held = 0;
    for (const UndoRun& run : runs) held += heldHere(run);
    // Oldest first; a run under way (here or in another process) is never let go. Undone runs
    // cost nothing: the newest hundred stay in the history, and the newest 500 finished ones.
    const auto count = [&](UndoState state) {
        return int64_t(std::count_if(
            runs.begin(), runs.end(), [&](const UndoRun& run) { return run.state == state; }));
    };
    const int64_t undoneRuns = count(UndoState::Undone),
                  doneRuns = count(UndoState::Done) + count(UndoState::Stopped);
    int64_t undoneSeen = 0, doneSeen = 0;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->state == UndoState::Running) continue;
        const bool tooOld = run->state == UndoState::Undone ? ++undoneSeen <= undoneRuns - 100
                                                            : ++doneSeen <= doneRuns - 500;
        if (!tooOld && held + wanted <= limit) continue;
        held -= heldHere(*run);
        RemoveUndoRun(*run);
    }
    const bool fits = held + wanted <= limit && (free < 0 || wanted <= free);
    seen = RoomSeen{root, now, held};
    return fits;
}

bool AskWhenUndoDoesNotFit() { return AskWhenFull(); }

void SetAskWhenUndoDoesNotFit(bool ask) { AskWhenFull() = ask; }

std::string UndoRoomQuestion(int64_t bytes, const std::string& path) {
    return "Not enough room to keep an undo copy of " + MegabytesText(bytes) + " MB; change " +
           path + " without undo?";
}

std::string UndoRoomRefusal(int64_t bytes, const std::string& path, bool changedBefore) {
    return "Not enough room to keep an undo copy of " + MegabytesText(bytes) + " MB of " + path +
           (changedBefore ? "; the run stopped there, and what it changed before can be undone."
                          : "; nothing was changed.") +
           " Run with --no-undo to change it without one, or give more room with --undo-limit.";
}

