/*
 * Builds the section view's control strip, three rows of controls in a grid, and wires each
 * control to the form's handlers. The constructor adds the box it returns above the panes. Every
 * display choice (mode, colours, fill, clip, gain, AGC, polarity, axis word, byte and format)
 * leads to DisplayChanged, which asks for a new picture. The section kind combo, byte fields,
 * slider and line field decide which section of a cube is shown. The trace-axis combo copies its
 * entry's byte and format into the axis fields before asking for a redraw.
 */
#include "tools/view/section_view_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <cmath>
#include <cstdlib>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/view/section_view_axis.h"
#include "widgets/entry_fields.h"
#include "widgets/header_word_control.h"

using named_controls::Named;

// Every control is a child of one box, so the box owns them all; the member pointers set here are
// read by the rest of the form, so this must run before any handler does.
QWidget* TSectionViewForm::makeControls() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Labels made this way are owned by the box and are not kept in members, so nothing can change
    // their text later.
    const auto label = [box](const QString& text) { return new QLabel(text, box); };

    // First row: what is shown and how.
    DisplayCombo = Named(new QComboBox(box), "DisplayCombo", "Variable density, wiggles, or both");
    DisplayCombo->addItems({"Variable density", "Wiggle", "Wiggle over density"});
    ColourMapCombo = Named(new QComboBox(box), "ColourMapCombo", "The colours of the density");
    for (ColourMap map : {ColourMap::Grey, ColourMap::RedWhiteBlue, ColourMap::Viridis})
        ColourMapCombo->addItem(ColourMapName(map));
    FillCombo = Named(new QComboBox(box), "FillCombo", "Which side of each wiggle is filled");
    FillCombo->addItems({"No fill", "Positive fill", "Negative fill", "Both filled"});
    // Index 1 is "Positive fill", the fill the view starts with.
    FillCombo->setCurrentIndex(1);
    ClipField = Named(new QDoubleSpinBox(box), "ClipField",
                      "Clip at this percentile of the amplitudes in view");
    // A clip of 99 clips at the 99th percentile of the amplitudes in view; 50 is the lowest that
    // can be chosen.
    ClipField->setRange(50, 100);
    ClipField->setDecimals(1);
    ClipField->setValue(99);
    ClipField->setSuffix(" %");
    GainSlider = Named(new QSlider(Qt::Horizontal, box), "GainSlider",
                       "Gain in dB; the file is not changed");
    GainSlider->setRange(-30, 30);
    GainSlider->setValue(0);
    GainSlider->setMinimumWidth(90);
    GainLabel = Named(new QLabel("0 dB", box), "GainLabel");
    // The label is as wide as its widest text, "-30 dB", plus 4 pixels, so the row does not shift
    // as the gain changes sign or digits.
    GainLabel->setMinimumWidth(GainLabel->fontMetrics().horizontalAdvance("-30 dB") + 4);
    AgcCheck = Named(new QCheckBox("AGC", box), "AgcCheck",
                     "Automatic gain control for the display only");
    AgcWindowField = Named(new QSpinBox(box), "AgcWindowField", "AGC window length");
    AgcWindowField->setRange(10, 10000);
    AgcWindowField->setValue(500);
    AgcWindowField->setSuffix(" ms");
    ReverseCheck = Named(new QCheckBox("Reverse polarity", box), "ReverseCheck");
    HomeButton = Named(new QPushButton("Whole section", box), "HomeButton",
                       "Show the whole section (Home)");
    HelpButton = makeHelpButton("sectionview");
    // The help button is not made through Named, so its object name is set here.
    HelpButton->setObjectName("HelpButton");

    // Three rows: how the samples look; the axis, read-out and place; 3D lines, comparing
    // and export.
    const auto addRow = [grid](int rowIndex, std::initializer_list<QObject*> items) {
        // Each row is its own horizontal layout in column 0 of the grid, so the controls of one
        // row do not line up with the columns of another.
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        for (QObject* item : items) {
            // A null item becomes a stretch that pushes the items after it to the right end; an
            // item that is not a widget is skipped.
            if (!item)
                row->addStretch(1);
            else if (auto* widget = qobject_cast<QWidget*>(item))
                row->addWidget(widget);
        }
        grid->addLayout(row, rowIndex, 0);
    };
    AxisWordCombo = Named(new QComboBox(box), "AxisWordCombo", "What the trace axis shows");
    // The entries follow kAxisWords, so combo index i is kAxisWords[i]; the handler below relies
    // on this.
    for (const AxisWord& word : kAxisWords) AxisWordCombo->addItem(word.name);
    AxisByteField = Named(new QSpinBox(box), "AxisByteField", "Byte position of the axis word");
    // The range runs to the last byte at which any header format can still start.
    AxisByteField->setRange(1, LastTraceHeaderBytePosition(AllHeaderValueFormats()));
    // 21 is the byte of the CDP entry of kAxisWords.
    AxisByteField->setValue(21);
    AxisFormatCombo = Named(new QComboBox(box), "AxisFormatCombo", "Format of the axis word");
    AddHeaderFormats(AxisFormatCombo, AllHeaderValueFormats());
    ReadoutWordsField = Named(new QLineEdit("181 185 197", box), "ReadoutWordsField",
                              "Byte positions of the 4-byte header words the status bar shows");
    GoToTraceField = Named(new QSpinBox(box), "GoToTraceField", "Go to trace");
    // A range of 1..1 until a file is open; OpenFile widens it to the file's trace count.
    GoToTraceField->setRange(1, 1);
    GoToTraceField->setMinimumWidth(90);
    GoToTraceButton = Named(new QPushButton("Go", box), "GoToTraceButton",
                            "Centre the view on that trace");
    SectionKindCombo = Named(new QComboBox(box), "SectionKindCombo",
                             "The whole file, or an inline, crossline or time slice of a 3D file");
    // The order matches SectionKind's values 0 to 3, since the handlers cast currentIndex to
    // SectionKind.
    SectionKindCombo->addItems({"Whole file", "Inline", "Crossline", "Time slice"});
    InlineByteField = Named(new QSpinBox(box), "InlineByteField", "Inline byte position");
    XlineByteField = Named(new QSpinBox(box), "XlineByteField", "Xline byte position");
    // The cube's line numbers are read as 32-bit words.
    for (QSpinBox* field : {InlineByteField, XlineByteField})
        field->setRange(1, LastBytePosition(HeaderValueFormat::Int32, kTraceHeaderBytes));
    LineSlider = Named(new QSlider(Qt::Horizontal, box), "LineSlider",
                       "Step through the inlines, crosslines or times");
    LineSlider->setMinimumWidth(120);
    LineField = Named(new QSpinBox(box), "LineField", "The inline, xline or time shown");
    LineField->setMinimumWidth(80);
    CompareButton = Named(new QPushButton("Compare with...", box), "CompareButton",
                          "Show a second file beside this one, on the same scale");
    SideBySideCheck = Named(new QCheckBox("Side by side", box), "SideBySideCheck",
                            "Off: one pane, F flips between the two");
    SideBySideCheck->setChecked(true);
    FlipButton = Named(new QPushButton("Flip", box), "FlipButton", "Show the other file (F)");
    SingleButton = Named(new QPushButton("Single", box), "SingleButton", "Stop comparing");
    ExportButton = Named(new QPushButton("Export PNG...", box), "ExportButton",
                         "Save the view as a PNG picture");
    CopyButton = Named(new QPushButton("Copy", box), "CopyButton", "Copy the view as a picture");

    addRow(0, {DisplayCombo, ColourMapCombo, FillCombo, label("Clip"), ClipField, label("Gain"),
               GainSlider, GainLabel, AgcCheck, AgcWindowField, ReverseCheck, nullptr,
               HomeButton, HelpButton});
    addRow(1, {label("Trace axis"), AxisWordCombo, label("Byte"), AxisByteField, AxisFormatCombo,
               label("Read-out words"), ReadoutWordsField, label("Go to trace"), GoToTraceField,
               GoToTraceButton, nullptr});
    addRow(2, {SectionKindCombo, label("Inline byte"), InlineByteField, label("Xline byte"),
               XlineByteField, LineSlider, LineField, nullptr, CompareButton, SideBySideCheck,
               FlipButton, SingleButton, ExportButton, CopyButton});
    // This replaces the minimum width of 120 set above, so the slider keeps at least 200 pixels.
    LineSlider->setMinimumWidth(200);
    // Wide enough for four byte positions, one more than the default text, plus 12 pixels.
    ReadoutWordsField->setMinimumWidth(ReadoutWordsField->fontMetrics().horizontalAdvance("181 185 197 21") + 12);

    // The axis format is wired here with the display combos, so changing it also redraws.
    for (QComboBox* combo : {DisplayCombo, ColourMapCombo, FillCombo, AxisFormatCombo})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &TSectionViewForm::DisplayChanged);
    connect(ClipField, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &TSectionViewForm::DisplayChanged);
    // The label is updated first, so it shows the new gain before the redraw is asked for.
    connect(GainSlider, &QSlider::valueChanged, this, [this](int db) {
        GainLabel->setText(QString::number(db) + " dB");
        DisplayChanged();
    });
    for (QCheckBox* check : {AgcCheck, ReverseCheck})
        connect(check, &QCheckBox::toggled, this, &TSectionViewForm::DisplayChanged);
    connect(AgcWindowField, qOverload<int>(&QSpinBox::valueChanged), this,
            &TSectionViewForm::DisplayChanged);
    connect(AxisByteField, qOverload<int>(&QSpinBox::valueChanged), this,
            &TSectionViewForm::DisplayChanged);
    connect(AxisWordCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // Clamping maps -1, the index of an empty combo, to the first entry.
        const AxisWord& word = kAxisWords[std::clamp(i, 0, int(std::size(kAxisWords)) - 1)];
        // -1 and -2 take the current inline or xline byte; the trace number and "Other word"
        // entries have byte 0.
        const int byte = word.byte == -1   ? InlineByteField->value()
                         : word.byte == -2 ? XlineByteField->value()
                                           : word.byte;
        // With byte 0 the byte and format fields keep what they hold. "Shotpoint" sets byte 197
        // and Int32. setValue only reaches DisplayChanged when the value changes, so the call
        // below covers the rest.
        if (byte > 0) {
            AxisByteField->setValue(byte);
            AxisFormatCombo->setCurrentIndex(int(word.format));
        }
        DisplayChanged();
    });
    connect(HomeButton, &QPushButton::clicked, this, &TSectionViewForm::HomeButtonClick);
    connect(GoToTraceButton, &QPushButton::clicked, this, &TSectionViewForm::GoToTraceButtonClick);
    connect(GoToTraceField, &QSpinBox::editingFinished, this, [this] {
        // editingFinished also fires when the field loses focus; only Enter, while the field still
        // has focus, jumps to the trace.
        if (GoToTraceField->hasFocus()) GoToTraceButtonClick();
    });
    connect(SectionKindCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TSectionViewForm::SetSourceKind);
    for (QSpinBox* field : {InlineByteField, XlineByteField})
        connect(field, &QSpinBox::editingFinished, this, &TSectionViewForm::StartCubeIndex);
    // Each change of slider value, from dragging or from the line field below, reaches
    // LineChanged.
    connect(LineSlider, &QSlider::valueChanged, this, &TSectionViewForm::LineChanged);
    connect(LineField, &QSpinBox::editingFinished, this, [this] {
        // The number typed, to the nearest place of the slider.
        if (!cube_) return;
        const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
        const int value = LineField->value();
        // Index 0 is used for a kind that matches no branch, such as the whole file.
        int index = 0;
        if (kind == SectionKind::Inline) {
            int64_t best = INT64_MAX;
            // The nearest inline number wins, and on a tie the earlier one: with inlines 100, 102,
            // 104, typing 103 gives index 1 (102).
            for (std::size_t i = 0; i < cube_->inlines.size(); ++i)
                if (std::llabs(cube_->inlines[i].number - value) < best) {
                    best = std::llabs(cube_->inlines[i].number - value);
                    index = int(i);
                }
        } else if (kind == SectionKind::Crossline) {
            // The division truncates: with xlines from 10 in steps of 2, typing 15 gives index 2,
            // xline 14.
            index = int((value - cube_->xlineFirst) / cube_->xlineStep);
        } else if (kind == SectionKind::TimeSlice && file_) {
            // The time in ms goes to a sample index; with an interval of 4000, 248 ms gives 62.
            // The max with 1 avoids a division by zero.
            index = int(std::lround(value * 1000.0 / std::max(file_->sampleInterval, 1)));
        }
        // QSlider bounds the value to its range, so a number past either end lands on the first or
        // last place.
        LineSlider->setValue(index);
    });
    connect(CompareButton, &QPushButton::clicked, this, &TSectionViewForm::CompareButtonClick);
    // The pane layout changes at once, without waiting for a display change.
    connect(SideBySideCheck, &QCheckBox::toggled, this, &TSectionViewForm::UpdatePanes);
    connect(FlipButton, &QPushButton::clicked, this, &TSectionViewForm::FlipButtonClick);
    connect(SingleButton, &QPushButton::clicked, this, &TSectionViewForm::StopComparing);
    connect(ExportButton, &QPushButton::clicked, this, &TSectionViewForm::ExportButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &TSectionViewForm::CopyButtonClick);
    return box;
}
