/*
 * Builds the About dialog: a styled panel holding a style icon beside five stacked labels, with a
 * centred OK button below it that accepts the dialog. Two of the labels are links that the desktop
 * opens itself. The dialog is fixed to its layout's size, so the user cannot resize it.
 */
#include "app/about_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The object name is what findChild and style sheets match on, so each label can be looked up by
// its name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A link label hands its target to the desktop's default handler (browser, mail program).
QLabel* MakeLink(QWidget* parent, const char* name, const QString& text, const QString& target) {
    auto* label = MakeLabel(parent, name, "<a href=\"" + target + "\">" + text + "</a>");
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Without this, a click would only emit linkActivated and nothing would open.
    label->setOpenExternalLinks(true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
}  // namespace

TAboutBox::TAboutBox() {
    setWindowTitle("About");
    // Removes the "?" context-help button that dialogs show in the title bar on some platforms.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* icon = MakeLabel(panel, "ProgramIcon", QString());
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    ProductName = MakeLabel(panel, "ProductName", "Trevmar");
    QFont big = ProductName->font();
    // The bold product name is 1.6 times the default point size, so 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    ProductName->setFont(big);
    Version = MakeLabel(panel, "Version", "Version: 5.3");
    Maker = MakeLabel(panel, "Maker", "Trevmar seismic data tools, by the Trevmar developers");
    MailLabel =
        MakeLink(panel, "MailLabel", "support@trevmar.example", "mailto:support@trevmar.example");
    WebLabel = MakeLink(panel, "WebLabel", "https://trevmar.example", "https://trevmar.example");

    auto* text = new QVBoxLayout;
    for (QLabel* label : {ProductName, Version, Maker, MailLabel, WebLabel}) text->addWidget(label);
    auto* row = new QHBoxLayout(panel);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(text);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // SetFixedSize pins the dialog to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
