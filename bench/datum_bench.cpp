// Times the datum conversion of trace-header coordinates, for bench/datum.sh to set beside
// cs2cs converting the same points with the same two PROJ definitions.
//
//   trevmar_datum_bench make FILE TRACES     a SEG-Y file of TRACES short traces whose X and Y
//                                            (bytes 73 and 77) are ED50 UTM 31 N positions
//   trevmar_datum_bench definitions          the input and the output PROJ definition, one a line
//   trevmar_datum_bench points FILE OUT      the traces' X and Y as text, one point a line
//   trevmar_datum_bench convert FILE         converts every trace in place (bytes 81 and 85) and
//                                            prints the seconds the run took
//   trevmar_datum_bench engine FILE          the same points through the engine alone, in
//                                            blocks; prints the seconds
//   trevmar_datum_bench check FILE CS2CS_OUT compares the written words with cs2cs's results
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/nav/datum_conversion.h"

namespace {

// Prints errors, so a failed run cannot pass for a fast one.
class BenchInteraction : public SilentInteraction {
public:
    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override {
        if (kind == MessageKind::Error || kind == MessageKind::Warning) {
            std::fprintf(stderr, "%s %s\n", title.c_str(), text.c_str());
            failed = true;
            return Answer::Abort;
        }
        return SilentInteraction::message(kind, text, title, buttons);
    }
    bool failed = false;
};

int DatumIndex(const CoordinateEngine& engine, const std::string& code) {
    for (std::size_t i = 0; i < engine.datums().size(); ++i)
        if (engine.datums()[i].code == code) return int(i);
    return -1;
}

// ED50 (EPSG:1133, three parameters) in UTM 31 N into WGS 84 in the same zone.
HeaderConversionSettings Settings(CoordinateEngine& engine) {
    HeaderConversionSettings s;
    s.input.zone = s.output.zone = "31";
    s.input.hemisphere = s.output.hemisphere = 'N';
    s.input.datumIndex = DatumIndex(engine, "E1133");
    s.output.datumIndex = 0;
    return s;
}

int Make(const std::string& path, long traces) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, 1, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (long t = 1; t <= traces; ++t) {
        WriteInt32BE(int32_t(t), 0, trace.data());
        // A 3D-like grid, 2000 traces a line, 12.5 m apart: ints in centimetres would do too.
        WriteInt32BE(int32_t(420000 + (t % 2000) * 12.5), 72, trace.data());
        WriteInt32BE(int32_t(5800000 + (t / 2000) * 12.5), 76, trace.data());
        file->AppendTrace(trace.data());
    }
    file->Flush();
    return 0;
}

int Definitions(CoordinateEngine& engine) {
    BenchInteraction ui;
    const HeaderConversionSettings s = Settings(engine);
    if (!PrepareConversion(engine, s.input, s.output, ui)) return 1;
    std::printf("%s\n%s\n",
                engine.ProjString(CoordinateDirection::Input).c_str(),
                engine.ProjString(CoordinateDirection::Output).c_str());
    return 0;
}

int Points(const std::string& path, const std::string& out) {
    SilentInteraction ui;
    auto file = SegyFile::Open(path, ui);
    if (!file) return 1;
    std::FILE* text = std::fopen(out.c_str(), "w");
    if (!text) return 1;
    std::vector<uint8_t> header(kTraceHeaderBytes);
    for (int t = 1; t <= file->traceCount; ++t) {
        file->ReadTraceHeader(t, header.data());
        std::fprintf(
            text, "%d %d\n", ReadInt32BE(header.data(), 72), ReadInt32BE(header.data(), 76));
    }
    return std::fclose(text) == 0 ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Convert(CoordinateEngine& engine, const std::string& path) {
    BenchInteraction ui;
    const auto start = std::chrono::steady_clock::now();
    const HeaderConversionResult result = ConvertTraceHeaders(engine, {path}, Settings(engine), ui);
    std::printf("%.6f\n", Seconds(start));
    std::fprintf(stderr, "%lld traces converted\n", static_cast<long long>(result.tracesConverted));
    return ui.failed || result.tracesConverted == 0 ? 1 : 0;
}

int EngineOnly(CoordinateEngine& engine, const std::string& path) {
    BenchInteraction ui;
    const HeaderConversionSettings s = Settings(engine);
    if (!PrepareConversion(engine, s.input, s.output, ui)) return 1;
    auto file = SegyFile::Open(path, ui);
    if (!file) return 1;
    std::vector<double> x(std::size_t(file->traceCount)), y(x.size());
    std::vector<uint8_t> header(kTraceHeaderBytes);
    for (int t = 1; t <= file->traceCount; ++t) {
        file->ReadTraceHeader(t, header.data());
        x[std::size_t(t - 1)] = ReadInt32BE(header.data(), 72);
        y[std::size_t(t - 1)] = ReadInt32BE(header.data(), 76);
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t failed = 0;
    for (std::size_t first = 0; first < x.size(); first += 8192)
        failed += engine.ConvertPoints(
            x.data() + first, y.data() + first, std::min<std::size_t>(8192, x.size() - first));
    std::printf("%.6f\n", Seconds(start));
    return failed == 0 ? 0 : 1;
}

int Check(const std::string& path, const std::string& reference) {
    SilentInteraction ui;
    auto file = SegyFile::Open(path, ui);
    std::ifstream in(reference);
    if (!file || !in) return 1;
    std::vector<uint8_t> header(kTraceHeaderBytes);
    long differ = 0;
    for (int t = 1; t <= file->traceCount; ++t) {
        double x = 0, y = 0, z = 0;
        if (!(in >> x >> y >> z)) return 1;
        file->ReadTraceHeader(t, header.data());
        if (ReadInt32BE(header.data(), 80) != int32_t(RoundHalfEven(x)) ||
            ReadInt32BE(header.data(), 84) != int32_t(RoundHalfEven(y)))
            ++differ;
    }
    // cs2cs prints millimetres: a value a hair from a half may round the other way.
    std::printf("%ld of %d traces differ from cs2cs\n", differ, file->traceCount);
    return differ * 10000 <= file->traceCount ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "make" && argc == 4) return Make(argv[2], std::atol(argv[3]));
        if (command == "points" && argc == 4) return Points(argv[2], argv[3]);
        if (command == "check" && argc == 4) return Check(argv[2], argv[3]);
        CoordinateEngine& engine = TheCoordinateEngine();
        if (engine.InitializeEngine() != 0) {
            std::fprintf(stderr, "%s\n", engine.initializeError().c_str());
            return 1;
        }
        if (command == "definitions" && argc == 2) return Definitions(engine);
        if (command == "convert" && argc == 3) return Convert(engine, argv[2]);
        if (command == "engine" && argc == 3) return EngineOnly(engine, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: trevmar_datum_bench make FILE TRACES | definitions | points FILE OUT |\n"
                 "       convert FILE | engine FILE | check FILE CS2CS_OUT\n");
    return 2;
}
