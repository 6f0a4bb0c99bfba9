// One side of a coordinate conversion as both converter windows show it: datum, projection and
// the projection's parameter fields, of which only those the chosen system uses are shown.
#pragma once

#include <QGroupBox>
#include <QWidget>

#include "tools/nav/coordinate_setup.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;

class TCoordinateSystemPanel : public QWidget {
    Q_OBJECT
public:
    // Names and captions follow the side: InputDatumCombo / OutputDatumCombo, ZoneInCombo /
    // ZoneOutCombo, "Input Projection Details" / "Output Projection Details".
    TCoordinateSystemPanel(CoordinateDirection direction, QWidget* parent);

    const CoordinateDirection direction;
    QComboBox* DatumCombo;
    QComboBox* ProjectionCombo;
    QGroupBox* DetailsGroup;
    QComboBox* ZoneCombo;
    QGroupBox* Hemisphere;  // two radio buttons, "S" and "N"
    QRadioButton* SouthButton;
    QRadioButton* NorthButton;
    QLineEdit* CentralMeridianField;
    QLineEdit* OriginLatitudeField;
    QLineEdit* FirstStandardParallelField;
    QLineEdit* SecondStandardParallelField;
    QLineEdit* FalseEastingField;
    QLineEdit* FalseNorthingField;
    QLineEdit* ScaleFactorField;

    // Datum and projection lists from the engine, each on its first entry; zone "54".
    void FillLists(const CoordinateEngine& engine, Interaction& ui);
    // Looks up the chosen system, keeps it and shows the fields it uses.
    void ShowProjectionFields(const CoordinateEngine& engine);
    CoordinateSystemType storedType() const { return storedType_; }
    char hemisphere() const;
    void setHemisphere(char letter);
    CoordinateSideSettings Settings() const;

signals:
    void hemisphereClicked();

private:
    QFormLayout* details_;
    CoordinateSystemType storedType_ = CoordinateSystemType::Utm;
};

// Keeps the output hemisphere on the input's: a click on either group sets the output group to
// the input group's choice.
void CoupleHemispheres(TCoordinateSystemPanel* input, TCoordinateSystemPanel* output);

// Scaler combos take only digits, backspace, "-" and "." from the keyboard.
void LimitScalerKeys(QComboBox* scaler);
