// Runs the 2D navigation writer and the duplicate interpolation, for bench/nav2d.sh to time
// beside segyio and sort.
//
//   trevmar_nav2d_bench make FILE TRACES SAMPLES
//       a 2D line of TRACES traces: the shotpoint at byte 17 (32-bit integer) repeats over four
//       traces, 1, 1, 1, 1, 2, ...; IBM samples
//   trevmar_nav2d_bench make-nav NAVFILE RECORDS LINES
//       a UKOOA navigation file of RECORDS records spread over LINES lines named LINE0001...,
//       shotpoints every 25 from 0, written line after line in a shuffled order
//   trevmar_nav2d_bench read-nav NAVFILE          reads the navigation file
//   trevmar_nav2d_bench write-nav FILE NAVFILE    reads it and writes X and Y into FILE, linked
//                                                 to LINE0001
//   trevmar_nav2d_bench duplicates FILE           interpolates byte 17 into byte 197
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/nav/duplicate_interpolation.h"
#include "tools/nav/navigation_file.h"
#include "tools/nav/write_nav2d.h"

namespace {

// Prints errors and warnings so that a failed run cannot pass for a fast one.
class BenchInteraction : public SilentInteraction {
public:
    Answer message(MessageKind kind, const std::string& text, const std::string&,
                   MessageButtons) override {
        if (kind == MessageKind::Error || kind == MessageKind::Warning) {
            std::fprintf(stderr, "%s\n", text.c_str());
            failed = true;
        }
        return Answer::Ok;
    }
    bool failed = false;
};

int Make(const std::string& path, int traces, int samples) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, samples, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (int t = 1; t <= traces; ++t) {
        WriteInt32BE(t, 0, trace.data());
        WriteInt32BE(1 + (t - 1) / 4, 16, trace.data());
        WriteInt16BE(samples, 114, trace.data());
        for (int k = 0; k < samples; k += 17)
            FloatToIbm(float((t * 7 + k) % 2001 - 1000), 240 + 4 * k, trace.data());
        file->AppendTrace(trace.data());
    }
    file->Flush();
    return 0;
}

int MakeNav(const std::string& path, int records, int lines) {
    std::vector<std::string> rows;
    rows.reserve(std::size_t(records));
    const int perLine = (records + lines - 1) / lines;
    for (int r = 0; r < records; ++r) {
        const int line = r / perLine + 1, k = r % perLine;
        char row[96];
        std::snprintf(row,
                      sizeof row,
                      "LINE%04d        %8d%20s%8.1f%8.1f\r\n",
                      line,
                      25 * k,
                      "",
                      400000.0 + 12.5 * k + line,
                      600000.0 + 3.0 * k);
        rows.push_back(row);
    }
    // Survey files list the lines in survey order, not sorted: shuffle whole lines.
    std::vector<int> order(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::ofstream out(path, std::ios::binary);
    for (int line : order)
        for (int k = 0; k < perLine && line * perLine + k < records; ++k)
            out << rows[std::size_t(line * perLine + k)];
    return out ? 0 : 1;
}

NavReadResult ReadNav(const std::string& path, BenchInteraction& ui) {
    return ReadNavigationFile(path, kNavigationPresets[0].layout, ui);
}

int WriteNav(const std::string& file, const std::string& navPath) {
    BenchInteraction ui;
    const NavReadResult nav = ReadNav(navPath, ui);
    if (nav.outcome != NavReadOutcome::Read || nav.navigation.lines.empty()) return 1;
    const auto start = std::chrono::steady_clock::now();
    WriteNav2DSettings settings;
    settings.spFormat = HeaderValueFormat::Int32;
    const WriteNav2DResult result =
        WriteNavigation2D({{file, nav.navigation.lines[0]}}, nav.navigation.records, settings, ui);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "write run alone: %.3f s\n", seconds);
    return ui.failed || result.filesWritten != 1 ? 1 : 0;
}

int Duplicates(const std::string& file) {
    BenchInteraction ui;
    DuplicateSettings settings;
    settings.byteLocOut = 197;
    const DuplicateRunResult result = InterpolateDuplicates({file}, settings, ui);
    return ui.failed || result.filesWritten != 1 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "make")
        return Make(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()));
    if (a.size() == 4 && a[0] == "make-nav")
        return MakeNav(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()));
    if (a.size() == 2 && a[0] == "read-nav") {
        BenchInteraction ui;
        return ReadNav(a[1], ui).outcome == NavReadOutcome::Read && !ui.failed ? 0 : 1;
    }
    if (a.size() == 3 && a[0] == "write-nav") return WriteNav(a[1], a[2]);
    if (a.size() == 2 && a[0] == "duplicates") return Duplicates(a[1]);
    std::fprintf(stderr, "usage: see the top of bench/nav2d_bench.cpp\n");
    return 2;
}
