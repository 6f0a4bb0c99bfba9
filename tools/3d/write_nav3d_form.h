// The 3D navigation writer window ("Write navigation 3D"): the header words and the three
// corner points of the grid.
#pragma once

#include "tools/3d/grid3d_form.h"
#include "tools/3d/write_nav3d.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

class TWriteNav3DForm : public TGrid3DForm {
    Q_OBJECT
public:
    TWriteNav3DForm();

    QComboBox* InlineFormatCombo;
    QSpinBox* InlineByteLocField;
    QComboBox* XlineFormatCombo;
    QSpinBox* XlineByteLocField;
    QComboBox* XFormatCombo;
    QSpinBox* XbyteLocField;
    QComboBox* YFormatCombo;
    QSpinBox* YbyteLocField;
    QSpinBox* Iline1Field;
    QSpinBox* Iline2Field;
    QSpinBox* Iline3Field;
    QSpinBox* Xline1Field;
    QSpinBox* Xline2Field;
    QSpinBox* Xline3Field;
    QDoubleSpinBox* Easting1Field;
    QDoubleSpinBox* Easting2Field;
    QDoubleSpinBox* Easting3Field;
    QDoubleSpinBox* Northing1Field;
    QDoubleSpinBox* Northing2Field;
    QDoubleSpinBox* Northing3Field;
    QPushButton* RunButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;

    void RunButtonClick();
    WriteNav3DSettings Settings() const;
    // The file name, formats and byte positions; the corner points keep their values.
    void Reset();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TFieldBinding wordFields_;
};
