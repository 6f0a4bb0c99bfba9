/*
 * Gives each fuzz process one temporary work folder, made on the first call of FuzzFolder and
 * removed when the process exits. The other helpers write, read or scan files in that folder, and
 * Require aborts on a broken rule. Making the folder also sets TREVMAR_UNDO_DIR inside it.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
struct Folder {
    std::string path;
    // mkdtemp replaces the XXXXXX in the buffer itself, so the pattern needs a writable buffer; a
    // failure throws.
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trevmar-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        // The undo journals of the runs stay in the work folder and go with it.
        ::setenv("TREVMAR_UNDO_DIR", (path + "/undo").c_str(), 1);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::string& FuzzFolder() {
    static Folder folder;
    return folder.path;
}

// Truncates any earlier file of that name, so a target can reuse one name for every input.
std::string FuzzFile(const char* name, const uint8_t* bytes, std::size_t size) {
    const std::string path = FuzzFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return path;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks only at the folder's own entries, not inside subfolders such as undo.
bool FuzzFolderHasTemporaryFile() {
    for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder()))
        if (entry.path().filename().string().rfind("SGY", 0) == 0) return true;
    return false;
}

void Require(bool condition, const char* rule) {
    if (condition) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}
