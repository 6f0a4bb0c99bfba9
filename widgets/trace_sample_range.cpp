/*
 * Builds the group's six spin boxes from the tool's field table through a TFieldBinding and lays
 * them out in two rows of three. It moves values between these fields and a TraceSampleWindow:
 * Reset shows a default window, ShowWholeFile a window over the whole file, and Window reads the
 * current values. All three pair a window with the fields through RangeValues, so show and read
 * use the same field set.
 */
#include "widgets/trace_sample_range.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "widgets/entry_fields.h"

namespace {
// A table over `window` for reading and showing values only.
ToolFields RangeValues(TraceSampleWindow& window) {
    static bool given = false;  // what the command line gives does not concern the window
    return TraceSampleFields(window, 1, {}, given, given);
}
}  // namespace

TTraceSampleRange::TTraceSampleRange(QWidget* parent, const ToolFields& fields)
    : QGroupBox("Trace and sample range", parent) {
    setObjectName("RangeGroup");
    // members and options are parallel arrays: index i pairs a field pointer with its option name,
    // and both loops below assume the same order and six entries.
    QSpinBox* TraceSampleFields::*const members[] = {&TraceSampleFields::FirstTrace,
                                                     &TraceSampleFields::LastTrace,
                                                     &TraceSampleFields::TraceDecimation,
                                                     &TraceSampleFields::FirstSample,
                                                     &TraceSampleFields::LastSample,
                                                     &TraceSampleFields::SampleDecimation};
    const char* const options[] = {"first-trace",
                                   "last-trace",
                                   "trace-decimation",
                                   "first-sample",
                                   "last-sample",
                                   "sample-decimation"};
    for (int i = 0; i < 6; ++i)
        this->*members[i] =
            fields_.wholeField(this, fields, options[i], TFieldBinding::Look::Entry);

    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        // Traces fill row 0 and samples row 1, each as a label-and-field pair; for example i = 4
        // (LastSample) gives row 1, column 2, so its label goes in column 2 and its spin box in
        // column 3.
        const int row = i / 3, column = 2 * (i % 3);
        grid->addWidget(fields_.label(this, fields, options[i]), row, column);
        grid->addWidget(this->*members[i], row, column + 1);
    }
    grid->setHorizontalSpacing(10);
    // Only the spin box columns stretch, so the fields widen with the group while the labels keep
    // their width.
    for (int column : {1, 3, 5}) grid->setColumnStretch(column, 1);

    // Keyboard order: along the trace row, then along the sample row.
    setTabOrder(FirstTrace, LastTrace);
    setTabOrder(LastTrace, TraceDecimation);
    setTabOrder(TraceDecimation, FirstSample);
    setTabOrder(FirstSample, LastSample);
    setTabOrder(LastSample, SampleDecimation);
}

void TTraceSampleRange::Reset() {
    TraceSampleWindow defaults;
    fields_.show(RangeValues(defaults));
}

void TTraceSampleRange::ShowWholeFile(const SegyShape& shape) {
    // The current field values are read first and passed to WholeFileWindow together with the
    // file's shape.
    TraceSampleWindow whole = WholeFileWindow(shape, Window());
    fields_.show(RangeValues(whole));
}

TraceSampleWindow TTraceSampleRange::Window() const {
    TraceSampleWindow window;
    // read fills `window` through the table that RangeValues built over it.
    fields_.read(RangeValues(window));
    return window;
}
