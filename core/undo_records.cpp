/*
 * Reads and writes the pieces of a run's journal on the disk: the index with one value per line,
 * the records of the data file, the 32-byte write mark, a whole copy of a replaced file, and the
 * names of folders and temporary marks. Every failure to keep something is thrown as the IoError
 * that JournalError builds, naming the journal's folder. The index is written to "index.new",
 * flushed and then renamed over "index", so a reader sees either the old index or the new one
 * whole. ReadIndex reads only what it finds: a missing key gives 0 or an empty string, and a
 * missing or unknown state reads as running.
 */
#include "core/undo_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace undo_records {

namespace {

// A line of the index holds one value; a path may hold anything but NUL.
std::string Escape(const std::string& text) {
    // Only '%', '\n' and '\r' are written as '%' and two upper-case hex digits, so each value
    // stays on one line and a literal '%' cannot be mistaken for a code: "a%b" becomes "a%25b",
    // and a newline becomes "%0A".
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
        // A '%' followed by at least two characters is read as two hex digits, and both are
        // skipped: "%0A" gives a newline. A '%' near the end of the text is copied as it stands.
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
        case UndoState::Stopped: return "stopped";
        case UndoState::Undone: return "undone";
    }
    // Reached only for a value outside the four states, which is written as "running".
    return "running";
}

int64_t FileSize(const std::string& path) {
    struct stat info {};
    // A missing or unreadable file counts as 0 bytes, so it adds nothing to what a running journal
    // is said to hold.
    return ::stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : 0;
}

}  // namespace

IoError JournalError(const std::string& what, const std::string& folder, int error) {
    // For example: Cannot keep an undo copy in "F": the index cannot be written. followed by the
    // system's text for the error.
    return IoError("Cannot keep an undo copy in \"" + folder + "\": " + what + ". " +
                   std::strerror(error));
}

int64_t ModifiedNanoseconds(const struct stat& info) {
    // Seconds times 10^9 plus the nanoseconds, the unit of modifiedAfter and modifiedBefore, so
    // the two can be compared directly.
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
}

int64_t NowNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
}

void WriteAll(int fd, const uint8_t* bytes, std::size_t count, const std::string& folder) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, bytes + done, count - done);
        // An interrupted write is tried again. A write of 0 bytes sets no errno, so it is reported
        // as a full disk.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            throw JournalError("writing the kept bytes", folder, put < 0 ? errno : ENOSPC);
        done += std::size_t(put);
    }
}

void PutU64(uint64_t value, uint8_t* out) {
    // Little-endian, the least significant byte first, as in the record headers: 0x0102 gives 02
    // 01 00 00 00 00 00 00.
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint64_t GetU64(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t(in[i]) << (8 * i);
    return value;
}

std::size_t ReadUpTo(int fd, uint8_t* into, std::size_t count, int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, into + done, count - done, offset + int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        // Returns what was read, which may be short. An error ends the read in the same way as the
        // end of the file, and nothing is thrown.
        if (got <= 0) break;  // the file is shorter than it was: what is gone needs no keeping
        done += std::size_t(got);
    }
    return done;
}

UndoRun ReadIndex(const std::string& folder) {
    UndoRun run;
    run.folder = folder;
    std::ifstream in(folder + "/index");
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        // The key ends at the first space, and the rest of the line is its value. A line without a
        // space is skipped, and a key that appears twice keeps its last value.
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
    run.temporary = Unescape(values["temporary"]);
    run.sizeBefore = number("size-before");
    run.sizeAfter = number("size-after");
    run.modifiedAfter = number("modified-after");
    run.modifiedBefore = number("modified-before");
    run.tool = Unescape(values["tool"]);
    run.settings = Unescape(values["settings"]);
    run.started = number("started");
    run.sequence = number("sequence");
    run.bytesKept = number("bytes-kept");
    const std::string state = values["state"];
    // Any state text other than the three is read as Running, and so is an index without one.
    run.state = state == "done"      ? UndoState::Done
                : state == "stopped" ? UndoState::Stopped
                : state == "undone"  ? UndoState::Undone
                                     : UndoState::Running;
    // The index of a run under way (or killed) is written as it begins: what it holds is on
    // the disk, in its data file and the copy of a replaced file.
    if (run.state == UndoState::Running) {
        int64_t held = FileSize(folder + "/data");
        if (run.replaced && !run.original.empty()) held += FileSize(run.original);
        // Takes the larger of the figure in the index and what is on the disk, so a killed run is
        // counted for at least the bytes it left behind.
        run.bytesKept = std::max(run.bytesKept, held);
    }
    return run;
}

void WriteIndexOf(const UndoRun& run) {
    std::ostringstream text;
    text << "path " << Escape(run.path) << "\n"
         << "device " << run.device << "\n"
         << "inode " << run.inode << "\n"
         << "inode-before " << run.inodeBefore << "\n"
         << "replaced " << (run.replaced ? 1 : 0) << "\n"
         << "original " << Escape(run.original) << "\n"
         << "temporary " << Escape(run.temporary) << "\n"
         << "size-before " << run.sizeBefore << "\n"
         << "size-after " << run.sizeAfter << "\n"
         << "modified-after " << run.modifiedAfter << "\n"
         << "modified-before " << run.modifiedBefore << "\n"
         << "tool " << Escape(run.tool) << "\n"
         << "settings " << Escape(run.settings) << "\n"
         << "started " << run.started << "\n"
         << "sequence " << run.sequence << "\n"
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
    // errno is saved before close, which could change it.
    const int error = errno;
    ::close(fd);
    if (!synced) throw JournalError("the index cannot be written", run.folder, error);
    // The flush comes before the rename, so an index that survives a crash under its own name
    // holds all of its bytes.
    if (::rename(temporary.c_str(), (run.folder + "/index").c_str()) != 0)
        throw JournalError("the index cannot be written", run.folder, errno);
}

std::vector<Record> ReadRecords(int fd, int64_t size) {
    std::vector<Record> records;
    int64_t at = 0;
    uint8_t head[16];
    // Each record is a 16-byte head (offset, length) followed by the bytes. Reading stops at the
    // first head or bytes that reach past `size`, or at a value that reads as negative, so a
    // record cut short at the end is ignored. Each entry holds the place of its bytes in the data
    // file, the file offset and the length: with size 40 and a head of length 24 at 0, one record
    // {16, offset, 24} is found, and reading ends at 40.
    while (at + 16 <= size && ::pread(fd, head, 16, at) == 16) {
        const int64_t offset = int64_t(GetU64(head)), length = int64_t(GetU64(head + 8));
        if (length < 0 || offset < 0 || at + 16 + length > size) break;
        records.push_back({at + 16, offset, length});
        at += 16 + length;
    }
    return records;
}

void EncodeWriteMark(const WriteMark& mark, uint8_t* out) {
    // Fills the first 32 bytes of `out`: when the write began, when it ended, the file's size, and
    // its time of change.
    PutU64(uint64_t(mark.writing), out);
    PutU64(uint64_t(mark.written), out + 8);
    PutU64(uint64_t(mark.size), out + 16);
    PutU64(uint64_t(mark.modified), out + 24);
}

bool ReadWriteMark(const std::string& folder, WriteMark& mark) {
    const int fd = ::open((folder + "/" + kWriteMarkName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t bytes[kWriteMarkBytes];
    const bool read = ReadUpTo(fd, bytes, sizeof bytes, 0) == sizeof bytes;
    ::close(fd);
    if (!read) return false;
    mark.writing = int64_t(GetU64(bytes));
    mark.written = int64_t(GetU64(bytes + 8));
    mark.size = int64_t(GetU64(bytes + 16));
    mark.modified = int64_t(GetU64(bytes + 24));
    // A missing or short mark gives false, and so does a mark whose end of write is still 0.
    return mark.written > 0;
}

std::set<std::string>& RunsOfThisProcess() {
    // Made on first use and shared by every caller in the process.
    static std::set<std::string> runs;
    return runs;
}

std::string WholePath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    // realpath fails, for example, when the file does not exist. The path is then made absolute
    // and ".." is folded without following links: "a/../b" becomes the working folder followed by
    // "/b".
    if (!resolved) return std::filesystem::absolute(path).lexically_normal().string();
    std::string whole(resolved);
    std::free(resolved);
    return whole;
}

void CopyWhole(const std::string& from, const std::string& to, const std::string& folder) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw JournalError("the file cannot be read", folder, errno);
    // O_EXCL refuses to open a `to` that already exists, so nothing already there is written over,
    // and nothing is removed when this open fails.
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
        // Any failure once `to` is made removes the partial copy, so a copy found later is always
        // whole.
        throw;
    }
    ::close(in);
    ::close(out);
}

std::string TemporaryMarkPath(const std::string& root, uint64_t device, uint64_t inode) {
    // For example, "ROOT/temporaries/2049-131" for device 2049 and inode 131.
    return root + "/temporaries/" + std::to_string(device) + "-" + std::to_string(inode);
}

std::string RunFolderName(int64_t sequence, int64_t started, int pid, int attempt) {
    char name[96];
    // The numbers are padded with zeros so that folder names sort in the order runs began:
    // sequence 42, started 1000, pid 311 and attempt 0 give "0000000000000042-000000001000-311-0".
    std::snprintf(name, sizeof name, "%016lld-%012lld-%d-%d", (long long)sequence,
                  (long long)started, pid, attempt);
    return name;
}

}  // namespace undo_records
