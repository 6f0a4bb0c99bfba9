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
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/file_change.h"
#include "core/interaction.h"
#include "core/io_error.h"

namespace {

std::string SystemText(int error) { return std::strerror(error); }

IoError JournalError(const std::string& what, const std::string& folder, int error) {
    return IoError("Cannot keep an undo copy in \"" + folder + "\": " + what + ". " +
                   SystemText(error));
}

// A line of the index holds one value; a path may hold anything but NUL.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", unsigned(uint8_t(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* StateText(UndoState state) {
    switch (state) {
        case UndoState::Running: return "running";
        case UndoState::Done: return "done";
        case UndoState::Undone: return "undone";
    }
    return "running";
}

int64_t ModifiedNanoseconds(const struct stat& info) {
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
}

void WriteAll(int fd, const uint8_t* bytes, std::size_t count, const std::string& folder) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            throw JournalError("writing the kept bytes", folder, put < 0 ? errno : ENOSPC);
        done += std::size_t(put);
    }
}

void PutU64(uint64_t value, uint8_t* out) {
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint64_t GetU64(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t(in[i]) << (8 * i);
    return value;
}

UndoRun ReadIndex(const std::string& folder) {
    UndoRun run;
    run.folder = folder;
    std::ifstream in(folder + "/index");
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
    }
    const auto number = [&](const char* key) -> int64_t {
        const auto found = values.find(key);
        return found == values.end() ? 0 : std::strtoll(found->second.c_str(), nullptr, 10);
    };
    run.path = Unescape(values["path"]);
    run.device = uint64_t(number("device"));
    run.inode = uint64_t(number("inode"));
    run.inodeBefore = uint64_t(number("inode-before"));
    run.replaced = number("replaced") != 0;
    run.original = Unescape(values["original"]);
    run.sizeBefore = number("size-before");
    run.sizeAfter = number("size-after");
    run.modifiedAfter = number("modified-after");
    run.modifiedBefore = number("modified-before");
    run.tool = Unescape(values["tool"]);
    run.settings = Unescape(values["settings"]);
    run.started = number("started");
    run.bytesKept = number("bytes-kept");
    const std::string state = values["state"];
    run.state = state == "done"     ? UndoState::Done
                : state == "undone" ? UndoState::Undone
                                    : UndoState::Running;
    return run;
}

// The records of a journal's data file: where each one's bytes start in it, their offset in
// the changed file and their length. A record cut short is left out.
struct Record {
    int64_t at, offset, length;
};

std::vector<Record> ReadRecords(int fd, int64_t size) {
    std::vector<Record> records;
    int64_t at = 0;
    uint8_t head[16];
    while (at + 16 <= size && ::pread(fd, head, 16, at) == 16) {
        const int64_t offset = int64_t(GetU64(head)), length = int64_t(GetU64(head + 8));
        if (length < 0 || offset < 0 || at + 16 + length > size) break;
        records.push_back({at + 16, offset, length});
        at += 16 + length;
    }
    return records;
}

// The index of a run, written whole to a temporary file that then takes its place.
void WriteIndexOf(const UndoRun& run) {
    std::ostringstream text;
    text << "path " << Escape(run.path) << "\n"
         << "device " << run.device << "\n"
         << "inode " << run.inode << "\n"
         << "inode-before " << run.inodeBefore << "\n"
         << "replaced " << (run.replaced ? 1 : 0) << "\n"
         << "original " << Escape(run.original) << "\n"
         << "size-before " << run.sizeBefore << "\n"
         << "size-after " << run.sizeAfter << "\n"
         << "modified-after " << run.modifiedAfter << "\n"
         << "modified-before " << run.modifiedBefore << "\n"
         << "tool " << Escape(run.tool) << "\n"
         << "settings " << Escape(run.settings) << "\n"
         << "started " << run.started << "\n"
         << "bytes-kept " << run.bytesKept << "\n"
         << "state " << StateText(run.state) << "\n";
    const std::string bytes = text.str();
    const std::string temporary = run.folder + "/index.new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw JournalError("the index cannot be written", run.folder, errno);
    try {
        WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), run.folder);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const bool synced = ::fdatasync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) throw JournalError("the index cannot be written", run.folder, error);
    if (::rename(temporary.c_str(), (run.folder + "/index").c_str()) != 0)
        throw JournalError("the index cannot be written", run.folder, errno);
}

}  // namespace

namespace {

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

std::string WholePath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::filesystem::absolute(path).lexically_normal().string();
    std::string whole(resolved);
    std::free(resolved);
    return whole;
}

// Megabytes, rounded up: whole ones from 10 MB, tenths below.
std::string MegabytesText(int64_t bytes) {
    if (bytes >= 10000000) return std::to_string((bytes + 999999) / 1000000);
    const int64_t tenths = (bytes + 99999) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Copies the file at `from` into a new file `to`, flushed; throws IoError naming `folder`.
void CopyWhole(const std::string& from, const std::string& to, const std::string& folder) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw JournalError("the file cannot be read", folder, errno);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw JournalError("the copy cannot be made", folder, error);
    }
    std::vector<uint8_t> buffer(std::size_t(8) << 20);
    try {
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw JournalError("the file cannot be read", folder, errno);
            if (got == 0) break;
            WriteAll(out, buffer.data(), std::size_t(got), folder);
        }
        if (::fdatasync(out) != 0) throw JournalError("flushing the copy", folder, errno);
    } catch (...) {
        ::close(in);
        ::close(out);
        ::unlink(to.c_str());
        throw;
    }
    ::close(in);
    ::close(out);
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
    // One folder a run, named so that they sort by time: seconds, process, a counter.
    for (int attempt = 0;; ++attempt) {
        char name[64];
        std::snprintf(
            name, sizeof name, "%012lld-%d-%d", (long long)run.started, int(::getpid()), attempt);
        run.folder = root + "/" + name;
        if (::mkdir(run.folder.c_str(), 0700) == 0) break;
        if (errno != EEXIST || attempt > 1000)
            throw JournalError("the run's folder cannot be made", run.folder, errno);
    }
    journal->data_ = ::open(
        (run.folder + "/data").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (journal->data_ < 0) throw JournalError("the data file cannot be made", run.folder, errno);
    journal->WriteIndex();
    return journal;
}

UndoJournal::~UndoJournal() {
    if (data_ >= 0) ::close(data_);
}

void UndoJournal::WriteIndex() { WriteIndexOf(run_); }

void UndoJournal::Keep(int fd, int64_t offset, std::size_t count) {
    Keep(fd, {Region{offset, int64_t(count)}});
}

namespace {

// Reads up to `count` bytes at `offset`; fewer where the file ends.
std::size_t ReadUpTo(int fd, uint8_t* into, std::size_t count, int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, into + done, count - done, offset + int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the file is shorter than it was: what is gone needs no keeping
        done += std::size_t(got);
    }
    return done;
}

}  // namespace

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

void UndoJournal::KeepReplaced(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw JournalError("the file cannot be read", run_.folder, errno);
    if (!MakeRoom(int64_t(info.st_size))) return;
    run_.replaced = true;
    const std::string here = run_.folder + "/original";
    std::string kept;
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
            CopyWhole(path, here, run_.folder);
            kept = here;
        }
    }
    run_.original = kept;
    run_.bytesKept += int64_t(info.st_size);
    WriteIndex();
}

void UndoJournal::Finish() {
    if (dropped_) return;
    struct stat info {};
    if (::stat(run_.path.c_str(), &info) == 0) {
        run_.device = uint64_t(info.st_dev);
        run_.inode = uint64_t(info.st_ino);
        run_.sizeAfter = int64_t(info.st_size);
        run_.modifiedAfter = ModifiedNanoseconds(info);
    }
    run_.state = UndoState::Done;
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

std::vector<UndoRun> UndoHistory(const std::string& root) {
    std::vector<UndoRun> runs;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(root, failed)) {
        if (!entry.is_directory(failed)) continue;
        if (!std::filesystem::exists(entry.path() / "index", failed)) continue;
        runs.push_back(ReadIndex(entry.path().string()));
    }
    std::sort(runs.begin(), runs.end(), [](const UndoRun& a, const UndoRun& b) {
        return a.folder > b.folder;  // folder names sort by time
    });
    return runs;
}

std::string UndoProblem(const UndoRun& run) {
    struct stat info {};
    if (::stat(run.path.c_str(), &info) != 0) return "The file " + run.path + " no longer exists.";
    const bool sameFile =
        uint64_t(info.st_dev) == run.device &&
        (uint64_t(info.st_ino) == run.inode || (run.state == UndoState::Running && run.replaced));
    if (!sameFile)
        return "The file " + run.path + " is another file now (it was replaced after the run).";
    if (run.state == UndoState::Running) return {};
    if (int64_t(info.st_size) != run.sizeAfter || ModifiedNanoseconds(info) != run.modifiedAfter)
        return "The file " + run.path + " was changed after the run.";
    return {};
}

namespace {

// The file a journal restores, held locked against runs that would change it meanwhile.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) throw IoError("Cannot write to file \"" + path + "\". " + SystemText(errno));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd_);
            throw IoError(FileInUseText(path));
        }
    }
    ~HeldFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

void MarkUndone(const UndoRun& run) {
    UndoRun undone = run;
    undone.state = UndoState::Undone;
    undone.bytesKept = 0;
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
        if (other.folder < run.folder) continue;  // earlier than the chosen run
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
    const std::string ours = "-" + std::to_string(::getpid()) + "-";
    for (const UndoRun& run : UndoHistory(root)) {
        if (run.state != UndoState::Running) continue;
        // This process's own runs are under way.
        if (run.folder.find(ours, run.folder.find_last_of('/')) != std::string::npos) continue;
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
    int64_t held = 0;
    for (const UndoRun& run : runs) held += run.bytesKept;
    // Oldest first; a run under way (here or in another process) is never let go. Undone runs
    // cost nothing: the newest hundred stay in the history, and the newest 500 finished ones.
    const auto count = [&](UndoState state) {
        return int64_t(std::count_if(
            runs.begin(), runs.end(), [&](const UndoRun& run) { return run.state == state; }));
    };
    const int64_t undoneRuns = count(UndoState::Undone), doneRuns = count(UndoState::Done);
    int64_t undoneSeen = 0, doneSeen = 0;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->state == UndoState::Running) continue;
        const bool tooOld = run->state == UndoState::Undone ? ++undoneSeen <= undoneRuns - 100
                                                            : ++doneSeen <= doneRuns - 500;
        if (!tooOld && held + wanted <= limit) continue;
        held -= run->bytesKept;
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

namespace {

std::string UndoSettingsPath() {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else
        folder = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
    return folder + "/trevmar/undo.ini";
}

}  // namespace

UndoSettings ReadUndoSettings() {
    UndoSettings settings;
    std::ifstream in(UndoSettingsPath());
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "enabled") settings.enabled = value != "0" && value != "false";
        if (key == "limit-bytes")
            settings.limitBytes = std::max<int64_t>(0, std::strtoll(value.c_str(), nullptr, 10));
    }
    return settings;
}

void WriteUndoSettings(const UndoSettings& settings) {
    const std::string path = UndoSettingsPath();
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "enabled=" << (settings.enabled ? 1 : 0) << "\n"
            << "limit-bytes=" << settings.limitBytes << "\n";
        if (!out.flush()) throw IoError("Cannot save the undo settings in \"" + path + "\".");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        throw IoError("Cannot save the undo settings in \"" + path + "\". " + SystemText(errno));
}

void ApplyUndoSettings(const UndoSettings& settings) {
    SetUndoEnabled(settings.enabled);
    SetUndoLimit(settings.limitBytes);
}

const char* UndoStateText(UndoState state) {
    switch (state) {
        case UndoState::Running: return "not finished";
        case UndoState::Done: return "done";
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
