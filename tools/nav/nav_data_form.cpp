/*
 * Dialog showing the records of one navigation line as fixed-width text rows, one per record, with
 * a Close button that rejects the dialog.
 */
#include "tools/nav/nav_data_form.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/entry_fields.h"

TNavDataForm::TNavDataForm() {
    setObjectName("NavDataForm");
    setWindowTitle("Navigation Data");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The rows are columns of fixed width: they line up only in a fixed-pitch font.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(CommandRow({CloseButton}));
    resize(620, 480);
}

// Indices outside the record list are skipped, so a line whose range runs past the records shows
// only the rows that exist. The cursor returns to the start so that the first record is in view.
void TNavDataForm::ShowLine(const std::vector<NavRecord>& records, const LineRecord& line) {
    Memo1->clear();
    QStringList rows;
    for (int32_t i = line.firstIndex; i <= line.lastIndex; ++i)
        if (i >= 0 && std::size_t(i) < records.size())
            rows << Q(NavDataRow(records[std::size_t(i)]));
    Memo1->setPlainText(rows.join('\n'));
    Memo1->moveCursor(QTextCursor::Start);
}
