// What every window does the same way: Enter, focus on opening, the status bar with its hint
// panel, progress back at its start after a run, context menus from the keyboard.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <set>

#include "app/qt_interaction.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/edit/cut_batch_form.h"
#include "tools/edit/report_form.h"
#include "tools/headers/check_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/polygon_editor.h"
#include "widgets/status_progress.h"

namespace {

using WindowBehaviourTest = GuiTest;

std::vector<TToolDialog*> ToolWindows() {
    std::vector<TToolDialog*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tool = qobject_cast<TToolDialog*>(w)) windows.push_back(tool);
    return windows;
}

// The fields a user types into and may press Enter in (a spin box's or combo box's own line
// edit is reached through its owner).
std::vector<QWidget*> Fields(QWidget* window) {
    std::vector<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
        const bool inner = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                           qobject_cast<QComboBox*>(w->parentWidget());
        if ((qobject_cast<QLineEdit*>(w) && !inner) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QComboBox*>(w))
            fields.push_back(w);
    }
    return fields;
}

TEST_F(WindowBehaviourTest, EnterInAFieldPressesOnlyTheButtonTheWindowNamesForIt) {
    // The windows whose description names a default button; every other window has none.
    const std::map<QString, QString> named = {{"EditHeaderForm", "OKButton"},
                                              {"BinaryHeaderDialog", "OKButton"},
                                              {"InterpolateHeaderForm", "InterpolateButton"}};
    int fieldsTried = 0;
    std::set<QString> namedPressed;
    for (TToolDialog* window : ToolWindows()) {
        const QString name = window->objectName();
        SCOPED_TRACE(name.toStdString());
        std::vector<QString> clicked;
        std::vector<QMetaObject::Connection> watches;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            watches.push_back(QObject::connect(b, &QAbstractButton::clicked, [&clicked, b] {
                clicked.push_back(b->objectName());
            }));
        window->show();
        for (QWidget* field : Fields(window)) {
            for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
                if (!window->isVisible()) window->show();  // a named OK closes its dialog
                clicked.clear();
                ui.clear();
                QTest::keyClick(field, Qt::Key(key));
                ++fieldsTried;
                EXPECT_TRUE(ui.fileDialogs.empty()) << field->objectName().toStdString();
                const auto it = named.find(name);
                if (it == named.end()) {
                    EXPECT_TRUE(clicked.empty()) << "Enter in " << field->objectName().toStdString()
                                                 << " pressed " << clicked.front().toStdString();
                    EXPECT_TRUE(ui.messages.empty()) << field->objectName().toStdString();
                } else {
                    for (const QString& button : clicked) EXPECT_EQ(button, it->second);
                    if (!clicked.empty()) namedPressed.insert(name);
                }
            }
        }
        window->hide();
        for (const auto& c : watches) QObject::disconnect(c);
        ui.fileDialogs.clear();
    }
    EXPECT_GT(fieldsTried, 40);
    EXPECT_EQ(namedPressed.size(), named.size()) << "Enter does press a button a window names";
}

TEST_F(WindowBehaviourTest, WindowsOpenWithTheFocusOnTheirFirstField) {
    const std::map<QString, QString> expected = {
        {"BinaryHeaderDialog", "HeaderValueField"},  // not on the read-only byte location
        {"EditHeaderForm", "ByteLocationField"},
        {"InterpolateHeaderForm", "ByteLocationField"},
        {"CheckForm", "NumberSamples"},
        {"HeadersForm", "TraceNumberField"},
        {"ReportDupSP", "ByteEdit1"},
        {"CutForm2", "RowsNumberField"},
        // Cut and Null start from the input file, which only the browse button fills.
        {"CutForm", "InputBrowseButton"},
        {"BlankForm", "BrowseButton"},
    };
    for (const auto& [window, field] : expected) {
        SCOPED_TRACE(window.toStdString());
        TToolDialog* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window) w = qobject_cast<TToolDialog*>(top);
        ASSERT_TRUE(w);
        w->show();
        ASSERT_TRUE(w->focusWidget());
        EXPECT_EQ(w->focusWidget()->objectName(), field);
        w->hide();
    }
}

TEST_F(WindowBehaviourTest, StatusTextStaysInViewWhileAHintShows) {
    for (TToolDialog* window : std::vector<TToolDialog*>{CheckForm, CutForm2, ReportDupSP}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->resize(900, 500);
        window->show();
        auto* bar = window->findChild<TStatusProgressBar*>();
        ASSERT_TRUE(bar);
        QtInteraction real(window);
        real.setStatus("Processing done");
        // The pointer comes to rest on a button: Qt sends its hint up to the window.
        QPushButton* button = window->findChildren<QPushButton*>().front();
        button->setStatusTip("a hint");
        QStatusTipEvent tip("a hint");
        QApplication::sendEvent(button, &tip);
        EXPECT_TRUE(bar->StatusText->isVisible());
        EXPECT_EQ(bar->StatusText->text(), "Processing done");
        EXPECT_EQ(bar->HintText->text(), "a hint");
        QApplication::processEvents();
        EXPECT_LE(bar->ProgressBar->width(), bar->width() / 4 + 8) << "the bar keeps its quarter";
        EXPECT_GE(bar->StatusText->width(), bar->width() / 3);
        // With no status text the hint has the texts' whole room, so a long one stays readable.
        real.setStatus(std::string());
        QApplication::processEvents();
        EXPECT_GE(bar->HintText->width(), bar->width() * 2 / 3);
        real.setStatus("Processing done");
        QApplication::processEvents();
        EXPECT_GE(bar->StatusText->width(), bar->width() / 3) << "the text gets its room back";
        window->hide();
        // Shown again, the window starts with an empty status text.
        window->show();
        EXPECT_TRUE(bar->StatusText->text().isEmpty());
        window->hide();
    }
}

TEST_F(WindowBehaviourTest, ProgressIsBackAtItsStartAfterARun) {
    TempDir dir;
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{4, 1, 2000, 3});
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{4, 1, 2000, 5});
    TReportDupSP* f = ReportDupSP;
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({a, b});
    f->show();
    QProgressBar* bar = f->StatusBar->ProgressBar;
    for (QPushButton* button : {f->Report, f->ReportBinaryButton, f->ReportEbcidicButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        bar->setRange(1, 8);
        bar->setValue(8);  // as a run leaves it
        ui.answerPath(dir.file("report.txt"));
        button->click();
        EXPECT_EQ(ui.progress, ui.progressMinimum) << "the report's own last step";
        EXPECT_EQ(bar->value(), bar->minimum()) << "the window's bar after the run";
        EXPECT_EQ(ui.statusTexts.back(), "Processing done: 2 files reported");
    }
    f->hide();

    // Qt ignores a position outside the range; the program's Interaction takes it as the
    // nearest end instead, so a tool that ends on 0 with a range from 1 empties its bar.
    QtInteraction real(f);
    real.setProgressRange(1, 10);
    real.setProgress(10);
    real.setProgress(0);
    EXPECT_EQ(bar->value(), 1);
}

// Presses `key` in `view` and says whether `menu` opened (it is closed again at once).
bool MenuOpensFromKeyboard(QAbstractItemView* view, QMenu* menu, Qt::Key key,
                           Qt::KeyboardModifiers modifiers) {
    bool opened = false;
    QTimer::singleShot(0, [&opened, menu] {
        QWidget* popup = QApplication::activePopupWidget();
        opened = popup == menu;
        if (popup) popup->close();
    });
    QTest::keyClick(view, key, modifiers);
    QApplication::processEvents();  // the check runs here when no menu opened
    return opened;
}

TEST_F(WindowBehaviourTest, ShiftF10AndTheMenuKeyOpenContextMenus) {
    struct Case {
        TToolDialog* window;
        QAbstractItemView* view;
        QMenu* menu;
    } cases[] = {
        {HeadersForm, HeadersForm->TraceHeaderList4, HeadersForm->TraceHeaderMenu},
        {HeadersForm, HeadersForm->TraceHeaderList2, HeadersForm->TraceHeaderMenu},
        {CheckForm, CheckForm->FileList->SegyCheckListBox, CheckForm->RepairMenu},
        {CutForm2, CutForm2->PolygonEditor->DataTable, CutForm2->PolygonEditor->TableMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view->objectName().toStdString());
        c.window->show();
        EXPECT_TRUE(MenuOpensFromKeyboard(c.view, c.menu, Qt::Key_F10, Qt::ShiftModifier));
        EXPECT_TRUE(MenuOpensFromKeyboard(c.view, c.menu, Qt::Key_Menu, Qt::NoModifier));
        EXPECT_FALSE(MenuOpensFromKeyboard(c.view, c.menu, Qt::Key_F10, Qt::NoModifier));
        c.window->hide();
    }
}

TEST(DialogFolders, StartAtHomeThenWhereTheUserLastWas) {
    QtInteraction::ForgetFolder();
    const QString workingFolder = QDir::currentPath();
    EXPECT_EQ(QtInteraction::StartFolder(""), QDir::homePath());
    TempDir dir;
    QtInteraction::RememberFolder(QString::fromStdString(dir.file("line.sgy")), false);
    EXPECT_EQ(QtInteraction::StartFolder(""), QString::fromStdString(dir.path()));
    EXPECT_EQ(QtInteraction::StartFolder("/named/by/the/window"), "/named/by/the/window");
    QtInteraction::RememberFolder(QString::fromStdString(dir.path()) + "/sub", true);
    EXPECT_EQ(QtInteraction::StartFolder(""), QDir::homePath()) << "a folder gone since";
    EXPECT_EQ(QDir::currentPath(), workingFolder);
    QtInteraction::ForgetFolder();
}

}  // namespace
