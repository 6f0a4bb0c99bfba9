/*
 * Builds one side of a coordinate-conversion form: datum and projection combos above a group of
 * projection parameter rows. FillLists loads the combos from a CoordinateEngine,
 * ShowProjectionFields asks the engine for the chosen system's type, keeps it and shows only the
 * rows that type uses, and Settings reads the entries back into a CoordinateSideSettings. Two free
 * helpers tie a pair of panels together: CoupleHemispheres makes the output hemisphere follow the
 * input, and LimitScalerKeys filters typing in a scaler combo.
 */
#include "tools/nav/coordinate_panel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "widgets/tool_dialog.h"

namespace {

// Always sets the object name; tooltip and status tip are set together and only for a non-empty
// hint, so a call without one leaves any existing tips as they are.
template <typename Widget>
Widget* Named(Widget* widget, const QString& name, const QString& hint = QString()) {
    widget->setObjectName(name);
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
    return widget;
}

// A free-text field with no validator, used for the degree-minute-second angles, which are first
// checked when ApplyProjectionParameters parses them.
QLineEdit* TextField(QWidget* parent, const QString& name, const QString& text,
                     const QString& hint = QString()) {
    auto* field = Named(new QLineEdit(text, parent), name, hint);
    return field;
}

// A decimal number field: `integers` digits before the point (a sign allowed) and `decimals`
// after it.
QLineEdit* NumberField(QWidget* parent, const QString& name, const QString& text, int integers,
                       int decimals, bool sign, int maxLength) {
    auto* field = Named(new QLineEdit(text, parent), name);
    // With sign, 13 and 13 the pattern reads -?\d{0,13}(\.\d{0,13})?; it also accepts an empty
    // text, a lone '-' or a lone '.', which FieldValue later turns into its fallback.
    const QString pattern =
        QString("%1\\d{0,%2}(\\.\\d{0,%3})?").arg(sign ? "-?" : "").arg(integers).arg(decimals);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    // The length cap binds before the digit counts: a 14-character easting cannot hold 13 digits
    // on both sides of the point.
    field->setMaxLength(maxLength);
    return field;
}

class ScalerKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key press; returning false lets the combo or its line edit
    // handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing (arrows, Tab, Enter) keep their usual work.
        if (text.isEmpty() || key->key() == Qt::Key_Backspace) return false;
        const QChar c = text.at(0);
        // A digit, '-' or '.' passes only as a one-character text, so longer key text is dropped
        // even when it starts with a digit; 'a' falls through to the final discard.
        if (text.size() == 1 && (c.isDigit() || c == '-' || c == '.')) return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;  // Enter, Tab, Delete...
        return true;  // every other key is discarded
    }
};

double FieldValue(const QLineEdit* field, double fallback) {
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    return ok ? value : fallback;
}

}  // namespace

TCoordinateSystemPanel::TCoordinateSystemPanel(CoordinateDirection side, QWidget* parent)
    : QWidget(parent), direction(side) {
    const bool input = side == CoordinateDirection::Input;
    const QString word = input ? "Input" : "Output";
    setObjectName(word + "CoordinateSystemPanel");

    DatumCombo = Named(new QComboBox(this),
                       word + "DatumCombo",
                       input ? "Select input datum" : "Select output datum");
    // Codes are padded to eight characters: a fixed-width font keeps the names in a column.
    DatumCombo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The combo is sized for at least 40 characters of content, however long or short the datum
    // texts are.
    DatumCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DatumCombo->setMinimumContentsLength(40);
    ProjectionCombo = Named(new QComboBox(this),
                            word + "ProjectionCombo",
                            input ? "Select input projection" : "Select output projection");

    DetailsGroup = new QGroupBox(word + " Projection Details", this);
    DetailsGroup->setObjectName(word + "ProjectionDetails");
    ZoneCombo = Named(
        new QComboBox(DetailsGroup), input ? "ZoneInCombo" : "ZoneOutCombo", word + " UTM zone");
    // Zones are text items "1" to "60"; Settings passes the chosen text on, and
    // ApplyProjectionParameters parses and range-checks it again.
    for (int zone = 1; zone <= 60; ++zone) ZoneCombo->addItem(QString::number(zone));
    Hemisphere = Named(new QGroupBox("Hemisphere", DetailsGroup),
                       "Hemisphere" + word,
                       "Select southern (S) or nothern (N) hemisphere");
    // Both buttons have the Hemisphere group as parent, so as auto-exclusive radio buttons only
    // one stays checked; South starts checked, so hemisphere() returns 'S' until N is clicked.
    SouthButton = Named(new QRadioButton("S", Hemisphere), "Hemisphere" + word + "S");
    NorthButton = Named(new QRadioButton("N", Hemisphere), "Hemisphere" + word + "N");
    SouthButton->setChecked(true);
    auto* letters = new QHBoxLayout(Hemisphere);
    letters->addWidget(SouthButton);
    letters->addWidget(NorthButton);
    letters->addStretch();
    // Only user clicks emit hemisphereClicked; setChecked from setHemisphere does not emit
    // clicked, so the coupling in CoupleHemispheres cannot loop.
    connect(SouthButton, &QRadioButton::clicked, this, &TCoordinateSystemPanel::hemisphereClicked);
    connect(NorthButton, &QRadioButton::clicked, this, &TCoordinateSystemPanel::hemisphereClicked);

    const QString longitudeHint = "ddd mm ss.sE or ddd mm ss.sW";
    const QString latitudeHint = "dd mm ss.sS or dd mm ss.sN";
    CentralMeridianField =
        TextField(DetailsGroup, "CentralMeridian" + word + "Field", "000 00 00.0E", longitudeHint);
    OriginLatitudeField =
        TextField(DetailsGroup, "OriginLatitude" + word + "Field", "45 00 00.0S", latitudeHint);
    FirstStandardParallelField = TextField(
        DetailsGroup, "FirstStandardParallel" + word + "Field", "00 00 00.0S", latitudeHint);
    SecondStandardParallelField = TextField(DetailsGroup,
                                            "SecondStandardParallel" + word + "Field",
                                            input ? "00 00 0.0S" : "00 00 00.0S",
                                            latitudeHint);
    FalseEastingField =
        NumberField(DetailsGroup, "FalseEasting" + word + "Field", "0.0", 13, 13, true, 14);
    FalseNorthingField =
        NumberField(DetailsGroup, "FalseNorthing" + word + "Field", "0.0", 13, 13, true, 14);
    // Ten decimals and more: 0.9999079 cut to 0.99991 moves a northing at 53.5 N by 12 m.
    ScaleFactorField =
        NumberField(DetailsGroup, "ScaleFactor" + word + "Field", "1.0", 7, 12, false, 20);

    // Kept so ShowProjectionFields can hide a row's label together with its field.
    details_ = new QFormLayout(DetailsGroup);
    details_->addRow(word + " UTM zone", ZoneCombo);
    details_->addRow(Hemisphere);
    details_->addRow("Central Meridian", CentralMeridianField);
    details_->addRow("Origin Latitude", OriginLatitudeField);
    details_->addRow("1st Standard Parallel", FirstStandardParallelField);
    details_->addRow("2nd Standard Parallel", SecondStandardParallelField);
    details_->addRow("False Easting", FalseEastingField);
    details_->addRow("False Northing", FalseNorthingField);
    details_->addRow("Scale Factor", ScaleFactorField);

    auto* top = new QFormLayout;
    top->addRow(word + " Datum", DatumCombo);
    top->addRow(word + " Projection", ProjectionCombo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(DetailsGroup);
    layout->addStretch();
}

void TCoordinateSystemPanel::FillLists(const CoordinateEngine& engine, Interaction& ui) {
    // Clearing first lets the lists be refilled without duplicates; an engine failure returns no
    // texts and leaves a combo empty, with current index -1.
    DatumCombo->clear();
    for (const std::string& text : DatumListTexts(engine, ui)) DatumCombo->addItem(Q(text));
    if (DatumCombo->count()) DatumCombo->setCurrentIndex(0);
    ProjectionCombo->clear();
    for (const std::string& text : ProjectionListTexts(engine, ui))
        ProjectionCombo->addItem(Q(text));
    if (ProjectionCombo->count()) ProjectionCombo->setCurrentIndex(0);
    ZoneCombo->setCurrentText("54");
}

void TCoordinateSystemPanel::ShowProjectionFields(const CoordinateEngine& engine) {
    CoordinateSystemType type = storedType_;
    // The engine numbers systems from 1, so combo entry 0 asks for system 1; if the lookup fails
    // the previously stored type, Utm at first, is kept and the same rows stay shown.
    if (engine.GetCoordinateSystemType(ProjectionCombo->currentIndex() + 1, type) == 0)
        storedType_ = type;
    QWidget* const rows[] = {ZoneCombo,
                             Hemisphere,
                             CentralMeridianField,
                             OriginLatitudeField,
                             FirstStandardParallelField,
                             SecondStandardParallelField,
                             FalseEastingField,
                             FalseNorthingField,
                             ScaleFactorField};
    enum { Zone, Hemi, Meridian, Origin, First, Second, East, North, Scale };
    // Every row starts hidden, so New Zealand Map Grid shows none; Transverse Mercator, for
    // example, shows meridian, origin, scale, easting and northing, and zone and hemisphere appear
    // only for UTM.
    bool shown[9] = {};
    switch (storedType_) {
        case CoordinateSystemType::Utm: shown[Zone] = shown[Hemi] = true; break;
        case CoordinateSystemType::AlbersEqualAreaConic:
        case CoordinateSystemType::LambertConformalConic2:
            shown[Meridian] = shown[Origin] = shown[First] = shown[Second] = shown[East] =
                shown[North] = true;
            break;
        case CoordinateSystemType::LambertConformalConic1:
        case CoordinateSystemType::Mercator:
        case CoordinateSystemType::TransverseMercator:
            shown[Meridian] = shown[Origin] = shown[Scale] = shown[East] = shown[North] = true;
            break;
        case CoordinateSystemType::NewZealandMapGrid: break;
    }
    for (int k = 0; k < 9; ++k) details_->setRowVisible(rows[k], shown[k]);
}

char TCoordinateSystemPanel::hemisphere() const { return NorthButton->isChecked() ? 'N' : 'S'; }

void TCoordinateSystemPanel::setHemisphere(char letter) {
    (letter == 'N' ? NorthButton : SouthButton)->setChecked(true);
}

CoordinateSideSettings TCoordinateSystemPanel::Settings() const {
    CoordinateSideSettings s;
    // Indices stay zero-based here; PrepareConversion adds one for the engine. Zone and angle
    // texts go on unparsed, while the three numbers are parsed now with defaults 0, 0 and 1.
    s.datumIndex = DatumCombo->currentIndex();
    s.projectionIndex = ProjectionCombo->currentIndex();
    s.zone = S(ZoneCombo->currentText());
    s.hemisphere = hemisphere();
    s.centralMeridian = S(CentralMeridianField->text());
    s.originLatitude = S(OriginLatitudeField->text());
    s.firstStandardParallel = S(FirstStandardParallelField->text());
    s.secondStandardParallel = S(SecondStandardParallelField->text());
    s.falseEasting = FieldValue(FalseEastingField, 0);
    s.falseNorthing = FieldValue(FalseNorthingField, 0);
    s.scaleFactor = FieldValue(ScaleFactorField, 1);
    return s;
}

void CoupleHemispheres(TCoordinateSystemPanel* input, TCoordinateSystemPanel* output) {
    const auto follow = [input, output] { output->setHemisphere(input->hemisphere()); };
    QObject::connect(input, &TCoordinateSystemPanel::hemisphereClicked, output, follow);
    // Output is the context object of both connections, so they end when it is destroyed; a click
    // on the output group resets it to the input's letter, so it cannot be changed on its own.
    QObject::connect(output, &TCoordinateSystemPanel::hemisphereClicked, output, follow);
    follow();
}

void LimitScalerKeys(QComboBox* scaler) {
    // The filter is parented to the combo and deleted with it; an editable combo types into its
    // line edit, which therefore gets the filter too, while a non-editable one has no line edit.
    auto* filter = new ScalerKeyFilter(scaler);
    scaler->installEventFilter(filter);
    if (scaler->lineEdit()) scaler->lineEdit()->installEventFilter(filter);
}
