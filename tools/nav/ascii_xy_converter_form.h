// The "Ascii XY converter" window: converts X/Y held in fixed columns of a text file, or one
// typed point, between two coordinate systems; column layouts are saved by name in param.ini.
#pragma once

#include <optional>
#include <string>

#include "tools/nav/ascii_xy_conversion.h"
#include "tools/nav/xy_formats.h"
#include "widgets/tool_dialog.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TCoordinateSystemPanel;
class TStatusProgressBar;

class TAsciiXYConverter : public TToolDialog {
    Q_OBJECT
public:
    TAsciiXYConverter();

    QGroupBox* FormatGroup;
    QLineEdit* AsciiFileNameField;
    QToolButton* OvcAttachedButton3;
    QSpinBox* SkipLinesField;
    QSpinBox* StartColumnFieldX;
    QSpinBox* WidthColumnFieldX;
    QSpinBox* NumberDecPlacesFieldX;
    QSpinBox* StartColumnFieldY;
    QSpinBox* WidthColumnFieldY;
    QSpinBox* NumberDecPlacesFieldY;
    QComboBox* TabSizeCombo;
    QComboBox* ScalerIn;
    QComboBox* ScalerOut;
    QComboBox* AsciiFormatCombo;
    QToolButton* OvcAttachedButton6;
    QToolButton* OvcAttachedButton7;

    QGroupBox* PointGroup;
    QLineEdit* InputEastingField;
    QLineEdit* InputNorthingField;
    QLineEdit* OutputEastingField;
    QLineEdit* OutputNorthingField;
    QPushButton* ConvertPointButton;

    TCoordinateSystemPanel* InputPanel;
    TCoordinateSystemPanel* OutputPanel;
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

    void OvcAttachedButton3Click();
    void AsciiFormatComboClick();
    void OvcAttachedButton6Click();
    void OvcAttachedButton7Click();
    void ConvertButtonClick();
    void ConvertPointButtonClick();
    void AboutButtonClick();

    // The folder of param.ini, found when the window was made (empty when there is none).
    std::string settingsFolder;
    // Rebuilds the format list from param.ini, without a selection.
    void LoadFormatList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's parts.
    void makeFormatGroup();  // the columns of the ascii file and the saved formats
    void makePointGroup();   // one point converted by hand
    void makeCoordinatePanels();
    void makeCommands();
    void layOut();
    // Loads the coordinate engine's lists into the panels and finds the settings folder.
    void startEngine();
    AsciiColumns Columns() const;
};
