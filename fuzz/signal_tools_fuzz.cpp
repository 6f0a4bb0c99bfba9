// The amplitude and signal tools on small generated files: clipping, scaling, AGC, the
// band-pass filter and resampling, with the settings the input gives. They end; a file that
// was replaced or changed in place is still a valid SEG-Y file;
// no SGY... temporary file is left; finite samples in give finite samples out; and clipping
// leaves no sample beyond its level.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

// Formats whose samples are written as the tools compute them: IBM floats, 32- and 16-bit
// integers, IEEE floats and 8-bit integers.
constexpr int kFormats[] = {1, 2, 3, 5, 8};

// Every sample of the file as a double, decoded from its own format.
std::vector<double> Samples(const std::string& path) {
    SilentInteraction ui;
    std::vector<double> values;
    auto file = SegyFile::Open(path, ui);
    if (!file) return values;
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    for (int t = 1; t <= file->traceCount; ++t) {
        file->ReadTrace(t, trace.data());
        for (int k = 1; k <= file->samplesPerTrace; ++k) {
            const std::size_t offset = kTraceHeaderBytes + std::size_t(k - 1) * file->sampleSize;
            // IEEE words as they are: an infinity or a NaN shows as one.
            values.push_back(file->formatCode == 5 ? double(ReadIeeeBE(trace.data(), offset))
                                                   : file->GetSample(trace.data(), k).value);
        }
    }
    return values;
}

bool AllFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t tool = input.take<uint8_t>();
    const int format = kFormats[input.take<uint8_t>() % 5];
    const int samples = 1 + input.take<uint8_t>() % 200;
    const int traces = 1 + input.take<uint8_t>() % 6;
    const int interval = int(input.take<uint16_t>() % 20000);
    // The settings of the tool chosen.
    const float f1 = input.take<float>(), f2 = input.take<float>(), f3 = input.take<float>(),
                f4 = input.take<float>();
    const uint8_t choice = input.take<uint8_t>();
    const double real = input.take<double>();
    const int32_t whole = input.take<int32_t>(), whole2 = input.take<int32_t>();

    // The samples: the rest of the input, repeated as needed (an all-zero file without input).
    const std::string path = FuzzFolder() + "/signal.sgy";
    {
        SilentInteraction quiet;
        auto file = SegyFile::Create(path, samples, format, interval, quiet);
        if (!file) return 0;
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
        const uint8_t* rest = input.rest();
        const std::size_t restSize = input.restSize();
        std::size_t at = 0;
        for (int t = 1; t <= traces; ++t) {
            std::fill(trace.begin(), trace.end(), 0);
            WriteInt16BE(samples, 114, trace.data());
            WriteInt16BE(interval, 116, trace.data());
            for (std::size_t i = kTraceHeaderBytes; i < trace.size() && restSize > 0; ++i)
                trace[i] = rest[at++ % restSize];
            file->AppendTrace(trace.data());
        }
        file->Flush();
    }
    const std::vector<double> before = Samples(path);
    const bool finiteBefore = AllFinite(before);
    // The tools' own check (the silent one also refuses unusual intervals, which they accept).
    const auto checked = [&] {
        SilentInteraction quiet;
        return CheckSegyFile(path, quiet);
    };
    const bool segyBefore = checked();

    SilentInteraction ui;
    bool samplesComputed = true;  // the tool computes new values (not only copies)
    switch (tool % 5) {
        case 0: {
            ClipSettings clip;
            clip.use = choice & 1 ? ClipLevel::SetValue : ClipLevel::MedianMaximum;
            clip.medianPercentage = whole;
            clip.setValue = real;
            clip.checkOnly = choice & 2;
            ClipFiles({path}, clip, ui);
            samplesComputed = false;
            // A level that is a number leaves nothing beyond it (integer formats truncate
            // toward zero, which only brings a value nearer); a level of 0 is refused.
            if (segyBefore && !clip.checkOnly && clip.use == ClipLevel::SetValue &&
                std::isfinite(real) && real > 0 && format != 1)
                for (double v : Samples(path))
                    if (std::isfinite(v))
                        Require(std::fabs(v) <= real * (1 + 1e-6) + 1e-30,
                                "no clipped sample lies beyond the level");
            break;
        }
        case 1: {
            ScaleSettings scale;
            scale.use = ScalerChoice(choice % 4);
            scale.scaler = real;
            ScaleFiles({path}, scale, ui);
            break;
        }
        case 2: AgcFiles({path}, real, ui); break;
        case 3: {
            FilterParameters p;
            p.fstoplo = f1;
            p.fpasslo = f2;
            p.fpasshi = f3;
            p.fstophi = f4;
            p.zeroPhase = choice & 1;
            // The window's amplitudes, or the input's when the command line's would be accepted.
            if (choice & 2) {
                p.astoplo = float((whole & 0xFFFF) / 65536.0);
                p.apasslo = float((whole >> 16 & 0xFFFF) / 65536.0);
                p.apasshi = float((whole2 & 0xFFFF) / 65536.0);
                p.astophi = float((whole2 >> 16 & 0xFFFF) / 65536.0);
            }
            FilterFiles({path}, p, ui);
            break;
        }
        case 4: {
            ResampleSettings r;
            r.setTfs = choice & 1;
            r.newTfs = whole % 40000;
            r.setTimeLength = choice & 2;
            r.timeLength = int32_t(uint32_t(whole2) % 20000);
            r.setSampleInterval = choice & 4;
            r.newSampleInterval = int32_t(uint32_t(whole2 >> 8) % 40000);
            if (CheckResampleSettings(r).empty()) ResampleFiles({path}, r, ui);
            break;
        }
    }

    Require(!FuzzFolderHasTemporaryFile(), "no temporary file is left");
    Require(!segyBefore || checked(), "a SEG-Y file is still one");
    const std::vector<double> after = Samples(path);
    if (finiteBefore && samplesComputed)
        Require(AllFinite(after), "finite samples in give finite samples out");
    return 0;
}
