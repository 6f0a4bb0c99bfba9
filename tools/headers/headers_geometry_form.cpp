// The "Geometry" page of the header viewer: where the open file keeps its inline, crossline and
// coordinate words, and the grid they form. Scanned when the page is shown, again after a
// command changed the trace headers.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tools/headers/geometry_panel.h"
#include "tools/headers/headers_form.h"
#include "widgets/entry_fields.h"

QWidget* THeadersForm::makeGeometryPage() {
    auto* page = new QWidget;
    page->setObjectName("GeometryPage");
    GeometryMemo = new QPlainTextEdit(page);
    GeometryMemo->setObjectName("GeometryMemo");
    GeometryMemo->setReadOnly(true);
    GeometryMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    GeometryMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    GeometryScanner = new TGeometryScanner(GeometryMemo);
    GeometryCloseButton =
        HintedButton(page, "GeometryCloseButton", "&Close", "Close header editor");
    connect(GeometryCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(GeometryCloseButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GeometryMemo);
    layout->addLayout(buttons);
    return page;
}

void THeadersForm::ShowGeometry() {
    if (!file_ || !geometryStale_) return;
    geometryStale_ = false;
    GeometryScanner->Scan(fileName_, file_.get());
}

void THeadersForm::HeadersChanging() { GeometryScanner->Cancel(); }

void THeadersForm::HeadersChanged() {
    geometryStale_ = true;
    if (PageControl->currentWidget() == GeometryMemo->parentWidget()) ShowGeometry();
}
