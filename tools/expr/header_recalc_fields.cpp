// The field table of the header recalculation, beside its settings in header_recalc.h.
#include "tools/expr/header_recalc.h"

// Builds the table of the recalculation's fields, each bound by reference to a member of s. The
// window reads its widgets back through the table into a fresh RecalcSettings, so the field names
// here are the keys the window looks the fields up by.
ToolFields RecalcFields(RecalcSettings& s) {
    // The largest 32-bit signed value, used as the upper limit of both trace numbers; it is also
    // lastTrace's default.
    constexpr double kAny = 2147483647;
    // Every format is offered; the byte positions are those at which a 4-byte word fits.
    const HeaderValueFormats& formats = AllHeaderValueFormats();
    const HeaderValueFormats& fourBytes = CoordinateFormats();
    return {
        BytePositionField(
            "h1-byte", s.h1Byte, fourBytes, "H1 header byte pos", "H1 byte position  (input)")
            .named("Header1ByteLocIn")
            .helpSays("byte position of H1"),
        FormatField("h1-format", s.h1Format, formats, "H1 header format", "Input H1 header format")
            .named("Header1FormatIn")
            .helpSays("format of H1"),
        BytePositionField(
            "h2-byte", s.h2Byte, fourBytes, "H2 header byte pos", "H2 byte position  (input)")
            .named("Header2ByteLocIn")
            .helpSays("byte position of H2"),
        FormatField("h2-format", s.h2Format, formats, "H2 header format", "Input H2 header format")
            .named("Header2FormatIn")
            .helpSays("format of H2"),
        BytePositionField(
            "h3-byte", s.h3Byte, fourBytes, "H3 header pos", "Byte position (output)")
            .named("Header3ByteLocOut")
            .helpSays("byte position of the result H3"),
        FormatField("h3-format", s.h3Format, formats, "H3 header format", "Output header format")
            .named("Header3FormatOut")
            .helpSays("format of H3"),
        WholeField("first-trace", s.firstTrace, 1, kAny, "First trace", "First trace to convert")
            .named("FirstTraceField")
            .helpSays("first trace (with --last-trace: a range of traces)")
            .marks(s.traceRange, "every trace"),
        WholeField("last-trace", s.lastTrace, 1, kAny, "Last trace", "Last trace to convert")
            .named("LastTraceField")
            .helpSays("last trace")
            .marks(s.traceRange, "every trace"),
    };
}
