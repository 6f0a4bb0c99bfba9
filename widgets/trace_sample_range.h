// The "Trace and sample range" group of Cut and Null: first, last and every n-th trace, and the
// same for samples. The two tools differ only in the lowest first/last number and in the hints.
#pragma once

#include <QGroupBox>
#include <QString>

#include "core/tool_runs.h"
#include "widgets/field_binding.h"

class QSpinBox;

// The six fields by name. The group holds them, and the windows that show the group hold the
// same pointers under the same names, so code finds them on either.
struct TraceSampleFields {
    QSpinBox* FirstTrace = nullptr;
    QSpinBox* LastTrace = nullptr;
    QSpinBox* TraceDecimation = nullptr;
    QSpinBox* FirstSample = nullptr;
    QSpinBox* LastSample = nullptr;
    QSpinBox* SampleDecimation = nullptr;
};

class TTraceSampleRange : public QGroupBox, public TraceSampleFields {
    Q_OBJECT
public:
    // `fields`: the tool's six range fields (TraceSampleFields), their values the defaults.
    TTraceSampleRange(QWidget* parent, const ToolFields& fields);

    // Shows the defaults of the range fields.
    void Reset();
    // After browsing a file: all its traces and all its samples. A file of zero samples per
    // trace shows the lowest the field takes.
    void ShowWholeFile(const SegyShape& shape);
    TraceSampleWindow Window() const;

private:
    TFieldBinding fields_;
};
