#include "core/file_checks.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/segy_layout.h"

namespace {

// The number of whole traces the size holds, or -1 when bytes are left over or none is there.
int64_t WholeTraces(int64_t fileSize, const FileLayout& layout) {
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    return traces >= 1 && LayoutLeftoverBytes(layout, fileSize) == 0 ? traces : -1;
}

}  // namespace

bool CheckHasSamples(const SegyFile& file, Interaction& ui) {
    if (file.samplesPerTrace >= 1) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe traces of this file hold no samples (0 samples per trace); "
                   "the file was not changed.");
    return false;
}

bool CheckSamplesCanBeDecoded(const SegyFile& file, Interaction& ui) {
    if (file.formatCode != 4) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe samples of this file are in format 4 (fixed point with gain), which "
                   "this program cannot decode; the file was not changed.");
    return false;
}

bool IsSegyFile(const std::string& path) {
    if (!FileExists(path)) return false;
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) return false;
    const int64_t size = file.size();
    if (size < kFileHeaderBytes) return false;
    const FileLayout layout = ReadFileLayout(file, size);
    if (layout.sampleInterval < 1 || layout.sampleInterval > 10000) return false;
    if (layout.sampleSize() == 0) return false;
    const int64_t traces = WholeTraces(size, layout);
    return traces >= 1 && traces <= kMaxTraceCount;
}

bool CheckSegyFile(const std::string& path, Interaction& ui) {
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) {
        ui.message(MessageKind::Error, OpenErrorText(path, file.error()));
        return false;
    }
    const int64_t size = file.size();
    if (size < kFileHeaderBytes) {
        ui.message(MessageKind::Error,
                   path + "\nUnknown file format\nFile smaller than 3600 bytes");
        return false;
    }
    const FileLayout layout = ReadFileLayout(file, size);
    if (layout.sampleInterval == 0) {
        ui.message(MessageKind::Error,
                   path + "\nUnusual sample interval = " + std::to_string(layout.sampleInterval));
        return false;
    }
    if (layout.sampleSize() == 0) {
        ui.message(MessageKind::Error,
                   path + "\nUnknown sample code " + std::to_string(layout.formatCode));
        return false;
    }
    const int64_t traces = WholeTraces(size, layout);
    if (traces > kMaxTraceCount) {
        ui.message(MessageKind::Error, TooManyTracesText(path, traces));
        return false;
    }
    if (traces >= 1) return true;
    ui.message(MessageKind::Error, path + "\nUnknown file format\npossible: variable trace length");
    return false;
}
