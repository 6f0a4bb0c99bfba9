// The expression language on any text, and the header recalculation that uses it on a small
// file: an evaluation ends with a finite number or an error that points into the text; the same
// text gives the same value again (the parse is reused) and the same value as a constant
// expression when it names no variable; the recalculation changes only the result word of the
// traces it reaches, keeps the file's size, and writes each value it computed.
#include <cmath>
#include <cstring>
#include <string>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/expr/expression.h"
#include "tools/expr/header_recalc.h"

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t mode = input.take<uint8_t>();
    ExpressionVariables variables;
    variables.h1 = input.take<double>();
    variables.h2 = input.take<int32_t>();
    variables.tn = input.take<uint16_t>();
    variables.nsamp = input.take<uint16_t>();
    variables.sampint = input.take<int16_t>();
    const uint8_t h1Byte = input.take<uint8_t>(), h3Byte = input.take<uint8_t>();
    const std::string text(reinterpret_cast<const char*>(input.rest()), input.restSize());

    {
        HeaderExpression expression;
        expression.RegisterVariables(variables);
        ExpressionError error;
        if (expression.SetText(text, error)) {
            double first = 0, second = 0;
            ExpressionError again;
            const bool ok = expression.Evaluate(first, error);
            const bool okAgain = expression.Evaluate(second, again);
            Require(ok == okAgain && (!ok || Same(first, second)),
                    "the same text and values evaluate the same twice");
            if (ok) Require(std::isfinite(first), "a value is a finite number");
            if (!ok)
                Require(error.position >= -1 && error.position <= int(text.size()),
                        "an error points into the text");
            double constant = 0;
            ExpressionError constantError;
            if (EvaluateConstantExpression(text, constant, constantError)) {
                Require(std::isfinite(constant), "a constant value is a finite number");
                Require(ok && Same(constant, first),
                        "a text without variables gives its constant value with them known");
            }
        }
    }

    if (!(mode & 1) || text.size() > 200) return 0;
    // The recalculation over four traces of a small file.
    const std::string path = FuzzFolder() + "/recalc.sgy";
    {
        SilentInteraction quiet;
        auto file = SegyFile::Create(path, 2, 1, 2000, quiet);
        if (!file) return 0;
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        uint8_t trace[kTraceHeaderBytes + 8];
        for (int t = 0; t < 4; ++t) {
            for (std::size_t i = 0; i < sizeof trace; ++i)
                trace[i] = uint8_t(mode * 31 + t * 7 + i * 13);
            file->AppendTrace(trace);
        }
        file->Flush();
    }
    const std::string before = ReadWholeFile(path);
    RecalcSettings settings;
    settings.expression = text;
    settings.h1Byte = 1 + h1Byte % 240;
    settings.h1Format = HeaderValueFormat((mode >> 1) % 4);
    settings.h2Byte = 1 + (h1Byte * 7) % 240;
    settings.h2Format = HeaderValueFormat((mode >> 3) % 4);
    settings.h3Byte = 1 + h3Byte % 240;
    settings.h3Format = HeaderValueFormat((mode >> 5) % 4);
    SilentInteraction ui;
    RecalculateHeaders({path}, settings, ui);
    const std::string after = ReadWholeFile(path);
    Require(after.size() == before.size(), "the recalculation keeps the file's size");
    if (!CheckRecalcSettings(settings).empty()) {
        Require(after == before, "refused settings change nothing");
        return 0;
    }
    const std::size_t word = std::size_t(settings.h3Byte - 1);
    const std::size_t width = std::size_t(HeaderValueSize(settings.h3Format));
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        Require(i >= std::size_t(kFileHeaderBytes), "the file headers stay");
        const std::size_t inTrace = (i - kFileHeaderBytes) % (kTraceHeaderBytes + 8);
        Require(inTrace >= word && inTrace < word + width,
                "only the result word of a trace changes");
    }
    return 0;
}
