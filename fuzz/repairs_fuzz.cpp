// Both repairs of the validation tool on any file: they end, leave no temporary file, and leave
// the file as it was unless the repair says it succeeded; a repaired file has whole traces and
// announces no extended textual header.
#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/headers/validation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    // The first byte picks a format code from 0 to 9 for the second repair, and the rest of the
    // input is the file, so `original` and the file on disk start out identical.
    const int formatCode = input.take<uint8_t>() % 10;
    const std::string original(reinterpret_cast<const char*>(input.rest()), input.restSize());
    const std::string path = FuzzFile("repair.sgy", input.rest(), input.restSize());

    SilentInteraction ui;
    // The first repair runs before the format code is set, so the second repair works on whatever
    // the first one left.
    const RepairOutcome outcome = FixVariableTraceLength({path}, ui);
    Require(!FuzzFolderHasTemporaryFile(), "no temporary file is left");
    const std::string after = ReadWholeFile(path);
    // An empty `repaired` list means the repair did not succeed for this file, so every byte must
    // still equal the input.
    if (outcome.repaired.empty()) {
        Require(after == original, "a file that was not repaired is unchanged");
    } else {
        const auto* bytes = reinterpret_cast<const uint8_t*>(after.data());
        // A repaired file must be longer than the file header, unless the input was exactly the
        // header's length.
        Require(after.size() > std::size_t(kFileHeaderBytes) ||
                    original.size() == std::size_t(kFileHeaderBytes),
                "a repaired file keeps a trace");
        Require(ReadInt16BE(bytes, 3504) == 0, "a repaired file announces no extended header");
        // The trace size is the 16-bit word at offset 3220, multiplied by the sample size for the
        // format word at offset 3224, plus the trace header. For example, 20 samples of 4 bytes
        // give 80 + 240 = 320 bytes, so the bytes after the file header must be a multiple of 320.
        const int64_t traceSize =
            int64_t(ReadInt16BE(bytes, 3220)) *
                SampleSizeForFormat(static_cast<int16_t>(ReadInt16BE(bytes, 3224))) +
            kTraceHeaderBytes;
        Require((int64_t(after.size()) - kFileHeaderBytes) % traceSize == 0,
                "a repaired file holds whole traces");
        Require(after.compare(0, kTextHeaderBytes, original, 0, kTextHeaderBytes) == 0,
                "the textual header is kept");
    }

    // Holds the file as the first repair left it, whether it was repaired or not, so the check
    // below sees only what SetFormatCode changed.
    const std::string repaired = after;
    const int changed = SetFormatCode({path}, formatCode, ui);
    const std::string coded = ReadWholeFile(path);
    Require(coded.size() == repaired.size(), "setting the format code keeps the size");
    // Offsets 3224 and 3225 are bytes 3225 and 3226 counted from 1; every other byte must match.
    for (std::size_t i = 0; i < coded.size(); ++i)
        if (i != 3224 && i != 3225) Require(coded[i] == repaired[i], "only bytes 3225-3226 change");
    // A result of 0 requires the format bytes to be unchanged as well.
    if (changed == 0) Require(coded == repaired, "a file that was not changed is unchanged");
    return 0;
}
