// The field tables of clipping, scaling and AGC, beside their settings in scale_amp.h.
#include "tools/signal/scale_amp.h"

// These field names are also the keys the form looks up its widgets by, so renaming one must be
// matched in TScaleAmpForm. The set-value default of 0 is refused by the clip preview, which needs
// a level above 0.
ToolFields ClipFields(ClipSettings& s, bool& valueGiven) {
    return {
        WholeField("median-percentage", s.medianPercentage, 0, 2147483647, "Median max percent", "")
            .named("MedianPercentageField")
            .helpSays("clip level in percent of the median trace maximum"),
        RealField("set-value", s.setValue, 0, 1e15, "Clipping value", "")
            .named("SetValueField")
            .helpSays("clip at this amplitude instead")
            .marks(valueGiven, "none: the median level"),
        SwitchField("check", s.checkOnly, "Check", "")
            .helpSays("only count the files that need clipping"),
    };
}

// The range allows a negative scaler, which flips the sign of every scaled sample; a scaler of 1
// leaves the amplitudes as they are and only converts the samples to IBM floats.
ToolFields ScaleFields(ScaleSettings& s) {
    return {
        RealField("scaler",
                  s.scaler,
                  -1e15,
                  1e15,
                  "scaler value",
                  "use 1 when converting samples to ibm float format")
            .named("ScalerField")
            .helpSays("the scaler of --use set-value"),
    };
}

ToolFields AgcFields(AgcSettings& s) {
    return {
        RealField("agc-window", s.windowSeconds, 0, 99999.99, "AGC window [sec]", "")
            .named("AgcWinSimpleField")
            .helpSays("window length in seconds"),
    };
}
