#include "widgets/trace_sample_range.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <limits>

#include "widgets/entry_fields.h"

TTraceSampleRange::TTraceSampleRange(QWidget* parent, int lowest, const Hints& hints)
    : QGroupBox("Trace and sample range", parent) {
    setObjectName("RangeGroup");
    constexpr int kIntMax = std::numeric_limits<int>::max();
    FirstTrace = WholeNumberField(this, "FirstTrace", lowest, kIntMax, hints.firstTrace);
    LastTrace = WholeNumberField(this, "LastTrace", lowest, kIntMax, hints.lastTrace);
    TraceDecimation = WholeNumberField(this, "TraceDecimation", 1, kIntMax, hints.traceDecimation);
    FirstSample = WholeNumberField(this, "FirstSample", lowest, kIntMax, hints.firstSample);
    LastSample = WholeNumberField(this, "LastSample", lowest, kIntMax, hints.lastSample);
    SampleDecimation =
        WholeNumberField(this, "SampleDecimation", 1, kIntMax, hints.sampleDecimation);

    auto* grid = new QGridLayout(this);
    const auto place = [&](int row, int column, const char* caption, QSpinBox* field) {
        grid->addWidget(FieldLabel(this, caption, field), row, column);
        grid->addWidget(field, row, column + 1);
    };
    place(0, 0, "first trace", FirstTrace);
    place(0, 2, "last trace", LastTrace);
    place(0, 4, "every n-th trace", TraceDecimation);
    place(1, 0, "first sample", FirstSample);
    place(1, 2, "last sample", LastSample);
    place(1, 4, "every n-th sample", SampleDecimation);
    grid->setHorizontalSpacing(10);
    for (int column : {1, 3, 5}) grid->setColumnStretch(column, 1);

    // Keyboard order: along the trace row, then along the sample row.
    setTabOrder(FirstTrace, LastTrace);
    setTabOrder(LastTrace, TraceDecimation);
    setTabOrder(TraceDecimation, FirstSample);
    setTabOrder(FirstSample, LastSample);
    setTabOrder(LastSample, SampleDecimation);
}

void TTraceSampleRange::Reset() {
    for (QSpinBox* field :
         {FirstTrace, LastTrace, TraceDecimation, FirstSample, LastSample, SampleDecimation})
        field->setValue(1);
}

void TTraceSampleRange::ShowWholeFile(const SegyShape& shape) {
    FirstTrace->setValue(1);
    LastTrace->setValue(shape.traceCount);
    FirstSample->setValue(1);
    LastSample->setValue(shape.samplesPerTrace);
}

TraceSampleWindow TTraceSampleRange::Window() const {
    TraceSampleWindow window;
    window.firstTrace = FirstTrace->value();
    window.lastTrace = LastTrace->value();
    window.traceDecimation = TraceDecimation->value();
    window.firstSample = FirstSample->value();
    window.lastSample = LastSample->value();
    window.sampleDecimation = SampleDecimation->value();
    return window;
}
