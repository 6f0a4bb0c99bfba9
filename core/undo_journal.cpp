#include "core/undo_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io_error.h"

namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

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
        if (put <= 0) throw JournalError("writing the kept bytes", folder, put < 0 ? errno : ENOSPC);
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
    run.sizeBefore = number("size-before");
    run.sizeAfter = number("size-after");
    run.modifiedAfter = number("modified-after");
    run.tool = Unescape(values["tool"]);
    run.settings = Unescape(values["settings"]);
    run.started = number("started");
    run.bytesKept = number("bytes-kept");
    const std::string state = values["state"];
    run.state = state == "done" ? UndoState::Done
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
         << "size-before " << run.sizeBefore << "\n"
         << "size-after " << run.sizeAfter << "\n"
         << "modified-after " << run.modifiedAfter << "\n"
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
    static std::string tool = "change";
    return tool;
}

std::string& CurrentSettings() {
    static std::string settings;
    return settings;
}

bool& Enabled() {
    // Off until every tool that changes files in place writes in runs of traces: a journal
    // flushes each write to the disk first, and a write a trace would cost a flush a trace.
    static bool enabled = false;
    return enabled;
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

const std::string& UndoLabel::tool() {
    return CurrentTool();
}

const std::string& UndoLabel::settings() {
    return CurrentSettings();
}

bool UndoEnabled() {
    return Enabled();
}

void SetUndoEnabled(bool enabled) {
    Enabled() = enabled;
}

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
    run.path = path;
    run.device = uint64_t(info.st_dev);
    run.inode = uint64_t(info.st_ino);
    run.sizeBefore = run.sizeAfter = int64_t(info.st_size);
    run.modifiedAfter = ModifiedNanoseconds(info);
    run.tool = tool;
    run.settings = settings;
    run.started = int64_t(std::time(nullptr));

    std::error_code failed;
    std::filesystem::create_directories(root, failed);
    if (failed) throw JournalError("the folder cannot be made", root, failed.value());
    // One folder a run, named so that they sort by time: seconds, process, a counter.
    for (int attempt = 0;; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%012lld-%d-%d", (long long)run.started, int(::getpid()),
                      attempt);
        run.folder = root + "/" + name;
        if (::mkdir(run.folder.c_str(), 0700) == 0) break;
        if (errno != EEXIST || attempt > 1000)
            throw JournalError("the run's folder cannot be made", run.folder, errno);
    }
    journal->data_ = ::open((run.folder + "/data").c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (journal->data_ < 0) throw JournalError("the data file cannot be made", run.folder, errno);
    journal->WriteIndex();
    return journal;
}

UndoJournal::~UndoJournal() {
    if (data_ >= 0) ::close(data_);
}

void UndoJournal::WriteIndex() {
    WriteIndexOf(run_);
}

void UndoJournal::Keep(int fd, int64_t offset, std::size_t count) {
    if (count == 0 || offset >= run_.sizeBefore) return;  // nothing the file had before
    const std::size_t kept = std::size_t(std::min<int64_t>(int64_t(count), run_.sizeBefore - offset));
    std::vector<uint8_t> record(16 + kept);
    PutU64(uint64_t(offset), record.data());
    PutU64(uint64_t(kept), record.data() + 8);
    std::size_t done = 0;
    while (done < kept) {
        const ssize_t got = ::pread(fd, record.data() + 16 + done, kept - done,
                                    offset + int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The file is shorter than it was: what is gone needs no keeping.
            record.resize(16 + done);
            PutU64(uint64_t(done), record.data() + 8);
            break;
        }
        done += std::size_t(got);
    }
    WriteAll(data_, record.data(), record.size(), run_.folder);
    if (::fdatasync(data_) != 0) throw JournalError("flushing the kept bytes", run_.folder, errno);
    run_.bytesKept += int64_t(record.size() - 16);
}

void UndoJournal::Finish() {
    struct stat info {};
    if (::stat(run_.path.c_str(), &info) == 0) {
        run_.sizeAfter = int64_t(info.st_size);
        run_.modifiedAfter = ModifiedNanoseconds(info);
    }
    run_.state = UndoState::Done;
    WriteIndex();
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
    if (::stat(run.path.c_str(), &info) != 0)
        return "The file " + run.path + " no longer exists.";
    if (uint64_t(info.st_dev) != run.device || uint64_t(info.st_ino) != run.inode)
        return "The file " + run.path + " is another file now (it was replaced after the run).";
    if (run.state == UndoState::Running) return {};
    if (int64_t(info.st_size) != run.sizeAfter || ModifiedNanoseconds(info) != run.modifiedAfter)
        return "The file " + run.path + " was changed after the run.";
    return {};
}

void UndoChange(const UndoRun& run) {
    const std::string dataPath = run.folder + "/data";
    const int data = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (data < 0) throw IoError("Cannot read the undo copy \"" + dataPath + "\". " + SystemText(errno));
    struct stat dataInfo {};
    ::fstat(data, &dataInfo);
    const std::vector<Record> records = ReadRecords(data, int64_t(dataInfo.st_size));
    const int file = ::open(run.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0) {
        const int error = errno;
        ::close(data);
        throw IoError("Cannot write to file \"" + run.path + "\". " + SystemText(error));
    }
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
            const ssize_t put = ::pwrite(file, bytes.data() + done, bytes.size() - done,
                                         record->offset + int64_t(done));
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
    if (failure.empty() && ::fsync(file) != 0)
        failure = "Cannot write to file \"" + run.path + "\". " + SystemText(errno);
    ::close(file);
    ::close(data);
    if (!failure.empty()) throw IoError(failure);

    // The run is undone: its index says so, and its bytes are no longer needed.
    UndoRun undone = run;
    undone.state = UndoState::Undone;
    undone.bytesKept = 0;
    try {
        WriteIndexOf(undone);
        ::unlink(dataPath.c_str());
    } catch (const IoError&) {
        // The file is restored; a journal still marked as before only offers an undo again.
    }
}

std::vector<UndoRun> RunsToUndo(const std::vector<UndoRun>& history, const UndoRun& run) {
    std::vector<UndoRun> runs;
    for (const UndoRun& other : history) {
        if (other.state == UndoState::Undone) continue;
        if (other.device != run.device || other.inode != run.inode) continue;
        if (other.folder < run.folder) continue;  // earlier than the chosen run
        runs.push_back(other);
    }
    return runs;  // newest first, as the history is
}
