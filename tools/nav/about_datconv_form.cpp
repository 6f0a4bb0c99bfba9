/*
 * Shows the coordinate conversion's about text, taking the PROJ version and the datum dataset's
 * name from the shared coordinate engine. The text is built at construction and built again on
 * each show.
 */
#include "tools/nav/about_datconv_form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/nav/engine/coordinate_engine.h"

TAboutDatConvForm::TAboutDatConvForm() {
    setObjectName("AboutDatConvForm");
    setWindowTitle("About");
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    // OK is the default button, so Enter accepts and closes the dialog.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);
    resize(560, 380);
    FillText();
}

// The text is refreshed before the base class shows the dialog, so the current values are in place
// when it appears.
void TAboutDatConvForm::showEvent(QShowEvent* event) {
    FillText();  // the engine may have been initialised since
    TToolDialog::showEvent(event);
}

void TAboutDatConvForm::FillText() {
    const CoordinateEngine& engine = TheCoordinateEngine();
    // An empty dataset name drops the parenthesis; a name "X" gives "the EPSG Geodetic Parameter
    // Dataset (X)".
    const QString dataset =
        engine.datumDataset().empty()
            ? QString("the EPSG Geodetic Parameter Dataset")
            : Q("the EPSG Geodetic Parameter Dataset (" + engine.datumDataset() + ")");
    // setPlainText replaces the whole text, so repeated shows do not add to it.
    Memo->setPlainText(
        "Coordinate conversion\n\n"
        "Datum shifts and map projections are computed with PROJ " +
        Q(engine.ProjVersion()) +
        ", the open source library for coordinate transformations of the PROJ project "
        "(https://proj.org), distributed under the MIT licence.\n\n"
        "The datum list, its ellipsoids and the datum transformation parameters are taken "
        "from " +
        dataset +
        ", maintained by the IOGP Geomatics Committee (https://epsg.org), as it is distributed "
        "in PROJ's database. Each datum entry names the EPSG transformation it uses. The "
        "parameters were converted to the position vector convention and to metres, "
        "arc-seconds and parts per million; they were not otherwise changed.\n\n"
        "Neither the PROJ project nor IOGP has tested, endorsed or supports this program, and "
        "neither is responsible for the results it gives.");
}
