// The "Convert datum/projection" window: a list of SEG-Y files whose trace-header coordinates
// are converted in place from the input to the output coordinate system.
#pragma once

#include <optional>

#include "tools/nav/datum_conversion.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

// A tool dialog whose controls are reached through public pointers; the flat panel names further
// down are aliases that NamePanelControls fills from InputPanel and OutputPanel.
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCoordinateSystemPanel;
class TSegyFileListView;
class TStatusProgressBar;

class TConverterForm2 : public TToolDialog {
    Q_OBJECT
public:
    TConverterForm2();

    // The SEG-Y files to process; their trace headers are rewritten in place, so the input and
    // output layouts below describe bytes of the same headers.
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QGroupBox* InputSegyGroup;
    // Input header layout: byte positions of X and Y, plus scaler, bias and number format; the Out
    // members mirror these for where converted values are written.
    QSpinBox* XByteIn;
    QSpinBox* YByteIn;
    // LimitScalerKeys can restrict what is typed here, yet it still lets a stray '-' or '.'
    // through, so the text is only known to be a number once it has been parsed.
    QComboBox* ScalerIn;
    QLineEdit* XBiasIn;
    QLineEdit* YBiasIn;
    QComboBox* XYFormatIn;
    QGroupBox* OutputSegyGroup;
    QSpinBox* XByteOut;
    QSpinBox* YByteOut;
    QComboBox* ScalerOut;
    QLineEdit* XBiasOut;
    QLineEdit* YBiasOut;
    QComboBox* XYFormatOut;

    // Each panel owns its controls; the pointers from InputDatumCombo to ScaleFactorOutputField
    // are not extra widgets but copies of the panels' child pointers, set only once
    // NamePanelControls has run.
    TCoordinateSystemPanel* InputPanel;
    TCoordinateSystemPanel* OutputPanel;
    // The panels' controls under their own names.
    QComboBox* InputDatumCombo;
    QComboBox* InputProjectionCombo;
    QComboBox* ZoneInCombo;
    QGroupBox* HemisphereInput;
    QLineEdit* CentralMeridianInputField;
    QLineEdit* OriginLatitudeInputField;
    QLineEdit* FirstStandardParallelInputField;
    QLineEdit* SecondStandardParallelInputField;
    QLineEdit* FalseEastingInputField;
    QLineEdit* FalseNorthingInputField;
    QLineEdit* ScaleFactorInputField;
    QComboBox* OutputDatumCombo;
    QComboBox* OutputProjectionCombo;
    QComboBox* ZoneOutCombo;
    QGroupBox* HemisphereOutput;
    QLineEdit* CentralMeridianOutputField;
    QLineEdit* OriginLatitudeOutputField;
    QLineEdit* FirstStandardParallelOutputField;
    QLineEdit* SecondStandardParallelOutputField;
    QLineEdit* FalseEastingOutputField;
    QLineEdit* FalseNorthingOutputField;
    QLineEdit* ScaleFactorOutputField;

    QPushButton* ConvertButton;
    QPushButton* AboutButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    // Handlers for the buttons and the two projection combos.
    void ConvertButtonClick();
    void AboutButtonClick();
    void InputProjectionComboChange();
    void OutputProjectionComboChange();
    // The settings of a run; empty after a scaler that is not a number was reported.
    std::optional<HeaderConversionSettings> Settings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFieldBinding fields_;  // the byte positions and formats of ConversionFields
};

// Binds a window's named panel members to the controls of its two panels.
template <typename Window>
void NamePanelControls(Window* w) {
    // InputPanel and OutputPanel must already point at built panels, since every line reads one of
    // their members; each line copies a pointer, so both names then refer to one widget.
    w->InputDatumCombo = w->InputPanel->DatumCombo;
    w->InputProjectionCombo = w->InputPanel->ProjectionCombo;
    w->ZoneInCombo = w->InputPanel->ZoneCombo;
    w->HemisphereInput = w->InputPanel->Hemisphere;
    w->CentralMeridianInputField = w->InputPanel->CentralMeridianField;
    w->OriginLatitudeInputField = w->InputPanel->OriginLatitudeField;
    w->FirstStandardParallelInputField = w->InputPanel->FirstStandardParallelField;
    w->SecondStandardParallelInputField = w->InputPanel->SecondStandardParallelField;
    w->FalseEastingInputField = w->InputPanel->FalseEastingField;
    w->FalseNorthingInputField = w->InputPanel->FalseNorthingField;
    w->ScaleFactorInputField = w->InputPanel->ScaleFactorField;
    // The same eleven controls, taken from the output panel.
    w->OutputDatumCombo = w->OutputPanel->DatumCombo;
    w->OutputProjectionCombo = w->OutputPanel->ProjectionCombo;
    w->ZoneOutCombo = w->OutputPanel->ZoneCombo;
    w->HemisphereOutput = w->OutputPanel->Hemisphere;
    w->CentralMeridianOutputField = w->OutputPanel->CentralMeridianField;
    w->OriginLatitudeOutputField = w->OutputPanel->OriginLatitudeField;
    w->FirstStandardParallelOutputField = w->OutputPanel->FirstStandardParallelField;
    w->SecondStandardParallelOutputField = w->OutputPanel->SecondStandardParallelField;
    w->FalseEastingOutputField = w->OutputPanel->FalseEastingField;
    w->FalseNorthingOutputField = w->OutputPanel->FalseNorthingField;
    w->ScaleFactorOutputField = w->OutputPanel->ScaleFactorField;
}
