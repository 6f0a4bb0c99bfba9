// The navigation writers and the datum conversion on generated trace headers, each against a
// model of what it writes: the 2D writer writes each trace's interpolated position, the 3D
// writer each trace's grid position, and nothing else changes; words that do not lie in the
// trace record are refused with the file untouched. The datum conversion (UTM to the same UTM)
// changes only its two output words of each trace and never the file's size.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/3d/write_nav3d.h"
#include "tools/nav/datum_conversion.h"
#include "tools/nav/engine/coordinate_engine.h"
#include "tools/nav/navigation_file.h"
#include "tools/nav/write_nav2d.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

constexpr int kSamples = 10;
// Each trace is its 240-byte header plus four bytes for each of the kSamples samples, which gives
// the 280-byte record.
constexpr int kTraceSize = kTraceHeaderBytes + 4 * kSamples;

// OK to the 3D writer's grid, the datum conversion's questions answered Ignore.
class Answering : public SilentInteraction {
public:
    Answer message(MessageKind, const std::string&, const std::string&,
                   MessageButtons buttons) override {
        // Any other button set also gets Ok, so no question waits for a user.
        if (buttons == MessageButtons::OkCancel) return Answer::Ok;
        if (buttons == MessageButtons::AbortRetryIgnore) return Answer::Ignore;
        return Answer::Ok;
    }
};

// A byte position: mostly inside the 280-byte record, sometimes at or beyond its ends.
int BytePosition(uint16_t raw) {
    // Case 0 gives -2048 to 2047 from the upper twelve bits, cases 1 and 2 land within eight of
    // the int limits, and the other thirteen cases give 1 to 282. For example, raw 0x0013 falls to
    // the default and gives 1 + 1 = 2.
    switch (raw % 16) {
        case 0: return int(raw >> 4) - 2048;
        case 1: return 2147483647 - int(raw >> 4 & 7);
        case 2: return -2147483647 - 1 + int(raw >> 4 & 7);
        default: return 1 + int(raw >> 4) % 282;
    }
}

HeaderValueFormat FormatOf(uint8_t code) { return HeaderValueFormat(code % 4); }

bool FitsRecord(int byte, HeaderValueFormat format) {
    // The sum is done in int64_t so a position near the int limit cannot overflow. The word's last
    // byte, byte - 1 + size, must not pass the record's end.
    return byte >= 1 && int64_t(byte) - 1 + HeaderValueSize(format) <= kTraceSize;
}

CoordinateEngine& Engine() {
    // The engine is made once per process and kept for every later run. GEOTRANS_DATA is set to
    // the source tree's data folder before initialising, replacing any value already there.
    static CoordinateEngine* engine = [] {
        ::setenv("GEOTRANS_DATA", TREVMAR_SOURCE_DIR "/tools/nav/engine/data", 1);
        auto* made = new CoordinateEngine;
        Require(made->InitializeEngine() == 0, "the coordinate engine starts");
        return made;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t tool = input.take<uint8_t>();
    // The tool byte picks the writer modulo 3, and its bit 4 turns on 2D extrapolation; there are
    // 1 to 8 traces.
    const int traces = 1 + input.take<uint8_t>() % 8;
    // The trace headers (and samples) come from the input, repeated as needed.
    const std::string path = FuzzFolder() + "/line.sgy";
    std::vector<uint8_t> bytes;
    {
        SilentInteraction quiet;
        auto file = SegyFile::Create(path, kSamples, 1, 2000, quiet);
        if (!file) return 0;
        // The text and binary headers are written before any trace is appended, so the traces
        // follow the file header.
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        std::vector<uint8_t> trace(kTraceSize);
        const std::size_t restSize = input.restSize();
        const uint8_t* rest = input.rest();
        std::size_t at = 0;
        // The counter `at` runs on across traces, so each trace takes every seventh byte of the
        // rest, wrapping around, and the traces differ. With no rest, byte i of every trace is i
        // truncated to 8 bits.
        for (int t = 0; t < traces; ++t) {
            for (std::size_t i = 0; i < trace.size(); ++i)
                trace[i] = restSize ? rest[(at++ * 7) % restSize] : uint8_t(i);
            file->AppendTrace(trace.data());
        }
        // Flushing before the block ends lets the snapshot below see every trace.
        file->Flush();
    }
    const std::string before = ReadWholeFile(path);
    // The settings come from the front of the input (the traces reuse those bytes too).
    std::string expected = before;
    // This points at trace t inside the model copy, past the file header and t whole records. The
    // model edits only this copy, never the file.
    const auto record = [&](int t) {
        return reinterpret_cast<uint8_t*>(expected.data()) + kFileHeaderBytes +
               std::size_t(t) * kTraceSize;
    };

    switch (tool % 3) {
        case 0: {
            WriteNav2DSettings s;
            s.spFormat = FormatOf(input.take<uint8_t>());
            s.spByteLoc = BytePosition(input.take<uint16_t>());
            s.spScaler = input.take<int8_t>();
            s.xyFormat = FormatOf(input.take<uint8_t>());
            s.xByteLoc = BytePosition(input.take<uint16_t>());
            s.yByteLoc = BytePosition(input.take<uint16_t>());
            s.extrapolate = tool & 4;
            // One line of up to six records, rising in shotpoint as the reader sorts them.
            std::vector<NavRecord> records;
            // One to six records are made; shotpoints come in quarters and positions in eighths,
            // from the raw integers.
            const int count = 1 + input.take<uint8_t>() % 6;
            for (int i = 0; i < count; ++i) {
                NavRecord r;
                r.lineName = "L1";
                r.shotpoint = input.take<int16_t>() / 4.0;
                r.easting = input.take<int32_t>() / 8.0;
                r.northing = input.take<int32_t>() / 8.0;
                records.push_back(r);
            }
            // A stable sort keeps records with equal shotpoints in input order.
            std::stable_sort(records.begin(), records.end(),
                             [](const NavRecord& a, const NavRecord& b) {
                                 return a.shotpoint < b.shotpoint;
                             });
            // A single line covers every record from index 0 to count - 1, and the one file is
            // tied to it.
            const LineRecord line{"L1", 0, count - 1};
            SilentInteraction ui;
            WriteNavigation2D({{path, line}}, records, s, ui);
            // The model: every trace with a position gets it, unless the run is refused.
            const bool usable = s.spScaler != 0 && FitsRecord(s.spByteLoc, s.spFormat) &&
                                FitsRecord(s.xByteLoc, s.xyFormat) &&
                                FitsRecord(s.yByteLoc, s.xyFormat) &&
                                ReadShotpoint(record(0), s, ByteOrder::BigEndian) != ReadShotpoint(record(traces - 1), s, ByteOrder::BigEndian);
            // When the run is refused (zero scaler, a word outside the record, or equal first and
            // last shotpoints), the model stays equal to the file as it was before.
            if (usable)
                for (int t = 0; t < traces; ++t) {
                    const auto at = InterpolatePosition(
                        ReadShotpoint(record(t), s, ByteOrder::BigEndian), line, records, s.extrapolate);
                    // A trace whose shotpoint has no position keeps its words, and the model moves
                    // on to the next trace.
                    if (!at) continue;
                    // Offsets are byte positions minus one, in big-endian order with half-even
                    // rounding, as the writer is expected to store them.
                    WriteHeaderValue(at->easting, s.xyFormat, Rounding::HalfEven,
                                     std::size_t(s.xByteLoc - 1), record(t), ByteOrder::BigEndian);
                    WriteHeaderValue(at->northing, s.xyFormat, Rounding::HalfEven,
                                     std::size_t(s.yByteLoc - 1), record(t), ByteOrder::BigEndian);
                }
            Require(ReadWholeFile(path) == expected, "the 2D writer writes the model's words");
            break;
        }
        case 1: {
            WriteNav3DSettings s;
            s.path = path;
            s.inlineWord = {BytePosition(input.take<uint16_t>()), FormatOf(input.take<uint8_t>())};
            s.xlineWord = {BytePosition(input.take<uint16_t>()), FormatOf(input.take<uint8_t>())};
            s.xWord = {BytePosition(input.take<uint16_t>()), FormatOf(input.take<uint8_t>())};
            s.yWord = {BytePosition(input.take<uint16_t>()), FormatOf(input.take<uint8_t>())};
            // Each of the settings' reference points gets small signed line numbers and positions
            // in quarters.
            for (ReferencePoint& p : s.points) {
                p.inlineNumber = input.take<int8_t>();
                p.xlineNumber = input.take<int8_t>();
                p.easting = input.take<int32_t>() / 4.0;
                p.northing = input.take<int32_t>() / 4.0;
            }
            Answering ui;
            WriteNavigation3D(s, ui);
            SilentInteraction quiet;
            // The grid is rebuilt from the same points with a quiet interaction; when no grid can
            // be made, the model expects no change.
            const auto grid = MakeNavGrid(s.points, quiet);
            const auto whole = [](HeaderValueFormat f) {
                return f == HeaderValueFormat::Int32 || f == HeaderValueFormat::Int16;
            };
            // Unlike the 2D model, the words here must lie inside the 240-byte header and not
            // merely inside the 280-byte record.
            const auto inHeader = [](const HeaderWord& w) {
                return w.byteLocation >= 1 &&
                       int64_t(w.byteLocation) - 1 + HeaderValueSize(w.format) <= 240;
            };
            // Inline and crossline words must be of an integer format.
            const bool usable = grid && whole(s.inlineWord.format) && whole(s.xlineWord.format) &&
                                inHeader(s.inlineWord) && inHeader(s.xlineWord) &&
                                inHeader(s.xWord) && inHeader(s.yWord);
            if (usable)
                for (int t = 0; t < traces; ++t) {
                    uint8_t* h = record(t);
                    // The header values are converted to int64_t before the grid lookup.
                    const auto at = GridPosition(
                        *grid,
                        int64_t(ReadHeaderValue(h, std::size_t(s.inlineWord.byteLocation - 1),
                                                s.inlineWord.format, ByteOrder::BigEndian)),
                        int64_t(ReadHeaderValue(h, std::size_t(s.xlineWord.byteLocation - 1),
                                                s.xlineWord.format, ByteOrder::BigEndian)));
                    // The writer stops at a trace without a position: the traces before keep
                    // theirs.
                    if (!at || !std::isfinite(at->easting) || !std::isfinite(at->northing)) break;
                    WriteHeaderValue(at->easting, s.xWord.format, Rounding::HalfEven,
                                     std::size_t(s.xWord.byteLocation - 1), h, ByteOrder::BigEndian);
                    WriteHeaderValue(at->northing, s.yWord.format, Rounding::HalfEven,
                                     std::size_t(s.yWord.byteLocation - 1), h, ByteOrder::BigEndian);
                }
            Require(ReadWholeFile(path) == expected, "the 3D writer writes the model's words");
            break;
        }
        case 2: {
            HeaderConversionSettings s;
            s.xByteIn = BytePosition(input.take<uint16_t>());
            s.yByteIn = BytePosition(input.take<uint16_t>());
            s.xByteOut = BytePosition(input.take<uint16_t>());
            s.yByteOut = BytePosition(input.take<uint16_t>());
            // The input and output formats are limited to these three.
            const HeaderValueFormat formats[] = {HeaderValueFormat::Int32,
                                                 HeaderValueFormat::IbmFloat,
                                                 HeaderValueFormat::IeeeFloat};
            s.formatIn = formats[input.take<uint8_t>() % 3];
            s.formatOut = formats[input.take<uint8_t>() % 3];
            const double scalers[] = {1, 0.1, 0.01, 0.3048, 3.280839895, 10, 100, 0};
            s.scalerIn = scalers[input.take<uint8_t>() % 8];
            s.scalerOut = scalers[input.take<uint8_t>() % 8];
            // Only the x input bias and the y output bias are set; the other settings keep their
            // defaults.
            s.xBiasIn = input.take<int16_t>();
            s.yBiasOut = input.take<int16_t>();
            Answering ui;
            // The shared engine from Engine() serves every run.
            ConvertTraceHeaders(Engine(), {path}, s, ui);
            const std::string after = ReadWholeFile(path);
            Require(after.size() == before.size(), "the conversion keeps the file's size");
            // Only the output words of each trace may change.
            std::vector<bool> mayChange(kTraceSize, false);
            // Each output word that fits in the record marks four bytes of the trace as allowed to
            // change; a word past the record marks nothing.
            for (int byte : {s.xByteOut, s.yByteOut})
                if (byte >= 1 && int64_t(byte) + 3 <= kTraceSize)
                    for (int k = 0; k < 4; ++k) mayChange[std::size_t(byte - 1 + k)] = true;
            // A changed byte must lie past the file header, and its offset within its own trace,
            // (i - kFileHeaderBytes) modulo kTraceSize, must be marked. For example, the first
            // byte of the second trace has offset 0.
            for (std::size_t i = 0; i < after.size(); ++i)
                if (after[i] != before[i])
                    Require(i >= std::size_t(kFileHeaderBytes) &&
                                mayChange[(i - kFileHeaderBytes) % kTraceSize],
                            "the conversion changes only its output words");
            break;
        }
    }
    return 0;
}
