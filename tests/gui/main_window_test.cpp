/*
 * Tests the main window: its launcher buttons, its help pages, and the windows each button opens.
 * kLaunchers gives each launcher's object name, caption, status hint and the title of the window
 * it opens, and the tests walk that table to check the grid layout, modality and the Help and
 * Close buttons of each tool window. kHelpTopics names every help page. The tests open each page
 * through ShowHelpTopic and follow the links that LinksOf gathers. Before each click that opens a
 * modal window, a test arms WhenModal so that its callback can inspect the dialog. The ui field
 * records message boxes, and most tests end by requiring that none were shown.
 */
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "app/about_box.h"
#include "app/main_form.h"
#include "tests/gui/gui_support.h"
#include "widgets/forms.h"

namespace {

// One row per launcher button. name is the objectName looked up with findChild, caption is its
// text, hint is its statusTip, and opensTitle is the windowTitle of the dialog that clicking it
// shows.
struct LauncherCase {
    const char* name;
    const char* caption;
    const char* hint;
    const char* opensTitle;
};

// Order matters: the layout test reads these 20 entries as five rows of four, left to right. Entry
// i and entry i+1 share a row when i % 4 < 3, and entry i+4 sits directly below entry i.
const LauncherCase kLaunchers[] = {
    {"HeaderButton", "Headers", "Display / edit headers", "Headers editor"},
    {"Pad3DButton", "Pad 3D", "Padding missing traces in 3D segy files", "Pad 3D"},
    {"Button3",
     "Headers recalc",
     "Recalculate headers using mathematical expression",
     "Reformat/Recalculate"},
    {"Button2",
     "Scale/ Clip/ AGC",
     "Scale and clip amplitudes in segy files",
     "Clipping and scaling samples"},
    {"ConverterButton",
     "Convert Datum",
     "Convert datum / projection of trace header nav",
     "Convert datum/projection"},
    {"CutFormButton", "Cut segy", "Extract subset of traces from segy file", "Cut"},
    {"DuplicateButton",
     "Duplicate/Zero",
     "Interpolate duplicate or zero headers",
     "Duplicate and zero header interpolation"},
    {"Button5", "Filter", "Band pass filtering and power spectrum", "FilterForm"},
    {"NavigationButton", "Write Nav 2D", "Write navigation to 2D segy files ", "Write XY"},
    {"CutSegyBatchButton",
     "Cut segy (batch)",
     "Cut multiple segy files by trace selection or XY polygon",
     "Cut multiple segy files by trace or XY"},
    {"AsciiXYButton",
     "ASCII XY",
     "Convert datum / projection of navigation data  in ASCII files",
     "Ascii XY converter"},
    {"SegyToJpegButton", "SEGY->JPEG", "Convert SEGY files to JPEG images", "SEGY to JPEG"},
    {"Button1", "Write Nav 3D", "Write navigation to 3D segy files", "Write navigation 3D"},
    {"ConcatenateFormButton", "Concatenate", "Concatenate segy files", "Concatenate segy files"},
    {"Button4", "Report", "Generate ASCII file with selected header output", "Report"},
    {"BlankButton", "Null", "Zeroing samples or traces in segy files", "Null traces/samples"},
    {"Subset3DButton", "Cut 3D", "Create subset of 3D segy file", "Cut 3D"},
    {"Button6",
     "Concatenate 2",
     "Concatenate multiple segy files",
     "Concatenate multiple segy files"},
    {"StandardizeButton", "Resample", "Resample segy files", "Resample"},
    {"Validate", "Validate", "Quick validation of segy files", "Validate"},
};

// Every topic a window asks for: the main window's Content and each tool's Help.
const char* const kHelpTopics[] = {"aboutsoftware",
                                   "validate",
                                   "headeredit",
                                   "cut2d",
                                   "cut2dbatch",
                                   "concatenate",
                                   "concatenate2",
                                   "nulltraces",
                                   "headerrep",
                                   "cut3d",
                                   "pad3d",
                                   "writenav3d",
                                   "datumconverter",
                                   "asciidatumconverter",
                                   "coordinatewriter",
                                   "duplicates",
                                   "scaleclip",
                                   "filter",
                                   "resample",
                                   "reformat",
                                   "segy2jpeg"};

// The link targets of the page a help window shows, as the browser resolves them.
QList<QUrl> LinksOf(QTextBrowser* browser) {
    // Walks every text block and every fragment inside it. A fragment with a non-empty anchor href
    // is a link. Because fragments break wherever the character format changes, one link can
    // appear more than once; callers only check each URL, so repeats do no harm.
    QList<QUrl> links;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            if (!href.isEmpty()) links.append(browser->source().resolved(QUrl(href)));
        }
    return links;
}

using MainWindowTest = GuiTest;

// First checks the title and each launcher's caption and hint, then checks the relative geometry
// that makes up the grid.
TEST_F(MainWindowTest, LayoutCaptionsAndHints) {
    EXPECT_EQ(Form1->windowTitle(), "Trevmar");
    for (const LauncherCase& c : kLaunchers) {
        auto* button = Form1->findChild<QPushButton*>(c.name);
        ASSERT_TRUE(button) << c.name;
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->statusTip(), c.hint);
    }
    // Five rows of four, in the order of the table.
    for (int i = 0; i < 20; ++i) {
        auto* button = Form1->findChild<QPushButton*>(kLaunchers[i].name);
        // For i = 5 (5 % 4 == 1) the neighbour is entry 6. For i = 7 (7 % 4 == 3) the row ends, so
        // nextInRow is null and only the check against the button below runs.
        auto* nextInRow =
            i % 4 < 3 ? Form1->findChild<QPushButton*>(kLaunchers[i + 1].name) : nullptr;
        // Geometry is only settled once the window is shown and its events are processed. After
        // the first pass, show() on an already visible window changes nothing.
        Form1->show();
        QApplication::processEvents();
        if (nextInRow) {
            // Strictly left of the neighbour and on the same top edge, so buttons in a row neither
            // overlap nor stagger.
            EXPECT_LT(button->geometry().right(), nextInRow->geometry().left())
                << kLaunchers[i].name;
            EXPECT_EQ(button->geometry().top(), nextInRow->geometry().top()) << kLaunchers[i].name;
        }
        // Skips entries 16 to 19, the last row, which has nothing below it.
        if (i + 4 < 20) {
            auto* below = Form1->findChild<QPushButton*>(kLaunchers[i + 4].name);
            EXPECT_LT(button->geometry().bottom(), below->geometry().top()) << kLaunchers[i].name;
        }
    }
    // The Close button opens no window, so it is checked apart from the table.
    EXPECT_TRUE(Form1->findChild<QPushButton*>("CloseButton"));
}

TEST_F(MainWindowTest, EveryButtonOpensItsWindowModally) {
    Form1->show();
    for (const LauncherCase& c : kLaunchers) {
        QString seenTitle;
        bool modal = false;
        // If a button opens no modal dialog, the callback never runs, so seenTitle stays empty and
        // modal stays false, and the expectations below fail for that button.
        WhenModal([&](QDialog* dialog) {
            seenTitle = dialog->windowTitle();
            modal = dialog->isModal();
        });
        Form1->findChild<QPushButton*>(c.name)->click();
        EXPECT_EQ(seenTitle, c.opensTitle) << c.name;
        EXPECT_TRUE(modal) << c.name;
    }
    // Opening any tool window must not raise a message box.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, EveryWindowExistsOnce) {
    // The pointers are stored as const void* so that globals of different form types fit in one
    // array; each one must already exist once the fixture is set up.
    const void* windows[] = {Form1,
                             FormatForm,
                             HeadersForm,
                             EditHeaderForm,
                             AboutBox,
                             NavDataForm,
                             BinaryHeaderDialog,
                             CheckForm,
                             GraphForm,
                             BlankForm,
                             CutForm,
                             ConcatenateForm,
                             InterpolateHeaderForm,
                             ConverterForm2,
                             AboutDatConvForm,
                             WriteNav3DForm,
                             Pad3DForm,
                             Subset3DForm,
                             ScaleAmpForm,
                             HistogramForm,
                             FilterForm,
                             ModifyHeadersForm,
                             ReportDupSP,
                             SpectrumForm,
                             ResampleForm,
                             DuplicateForm,
                             ConcatenateForm2,
                             CutForm2,
                             SegyToJpegForm,
                             AsciiXYConverter};
    for (const void* w : windows) EXPECT_NE(w, nullptr);
    auto* before = HeadersForm;
    // Creating the windows a second time must keep the existing instances; the HeadersForm pointer
    // is compared as a sample.
    CreateAllWindows();
    EXPECT_EQ(HeadersForm, before) << "creating again must not replace a window";
}

TEST_F(MainWindowTest, HelpMenuShowsContentAndAbout) {
    // Edit, then Help, the last menu as everywhere.
    const QList<QAction*> menus = Form1->menuBar()->actions();
    // Exactly two menus: Edit first, then Help.
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&Edit");
    EXPECT_EQ(menus[1]->text(), "&Help");
    EXPECT_EQ(menus[1]->menu()->objectName(), "HelpMenu");
    EXPECT_EQ(Form1->ContentMenuItem->text(), "&Content");
    EXPECT_EQ(Form1->AboutMenuItem->text(), "&About...");

    Form1->show();
    // Content is triggered without WhenModal, and its browser is found among Form1's children, so
    // the help window belongs to the main window and the test closes it itself.
    Form1->ContentMenuItem->trigger();
    auto* browser = Form1->findChild<QTextBrowser*>("HelpBrowser");
    ASSERT_TRUE(browser);
    // The contents page is aboutsoftware, the same topic that heads kHelpTopics.
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("html/aboutsoftware.htm"));
    EXPECT_FALSE(browser->toPlainText().isEmpty());
    browser->window()->close();

    QString version, title;
    // About opens a modal dialog. Its Version label is read while it is open, and the ProductName
    // label of the AboutBox global is checked afterwards.
    WhenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        version = dialog->findChild<QLabel*>("Version")->text();
    });
    Form1->AboutMenuItem->trigger();
    EXPECT_EQ(title, "About");
    EXPECT_EQ(version, "Version: 5.3");
    EXPECT_EQ(AboutBox->ProductName->text(), "Trevmar");
}

// ShowHelpTopic returns the help window for a known topic. For an unknown topic it returns nullptr
// and reports one message that contains the topic's name.
TEST_F(MainWindowTest, EveryHelpTopicHasAPageAndAMissingOneIsReported) {
    for (const char* topic : kHelpTopics) {
        QWidget* window = ShowHelpTopic(Form1, topic);
        ASSERT_TRUE(window) << topic;
        auto* browser = window->findChild<QTextBrowser*>();
        // The text is trimmed so that a page holding only whitespace counts as empty.
        EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty()) << topic;
        window->close();
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ShowHelpTopic(Form1, "nosuchtopic"), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("nosuchtopic"), std::string::npos);
}

// Runs two passes. The first opens every topic and checks that each link is an existing local
// file, collecting the file names linked from the contents page. The second requires "<topic>.htm"
// among those names for every other topic; for example, cut2d needs a link whose fileName() is
// "cut2d.htm".
TEST_F(MainWindowTest, HelpLinksLeadToPagesAndTheContentsReachEveryTopic) {
    QSet<QString> fromContents;
    for (const char* topic : kHelpTopics) {
        QWidget* window = ShowHelpTopic(Form1, topic);
        ASSERT_TRUE(window) << topic;
        auto* browser = window->findChild<QTextBrowser*>();
        for (const QUrl& link : LinksOf(browser)) {
            // A link that is not a local file, such as http or mailto, fails here.
            EXPECT_TRUE(link.isLocalFile()) << topic << ": " << link.toString().toStdString();
            EXPECT_TRUE(QFileInfo(link.toLocalFile()).isFile())
                << topic << " links to a page that is missing: " << link.toString().toStdString();
            // Only the contents page's links are collected, and fileName() drops the directory, so
            // the later match is by name alone.
            if (std::string(topic) == "aboutsoftware") fromContents.insert(link.fileName());
        }
        window->close();
    }
    for (const char* topic : kHelpTopics) {
        if (std::string(topic) == "aboutsoftware") continue;
        EXPECT_TRUE(fromContents.contains(QString(topic) + ".htm"))
            << "the contents page has no link to " << topic;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, ToolWindowsHaveHelpAndClose) {
    Form1->show();
    int withHelp = 0;
    for (const LauncherCase& c : kLaunchers) {
        // The headers editor is left out, so its dialog is not checked for Help or Close.
        if (std::string(c.name) == "HeaderButton") continue;
        WhenModal([&](QDialog* dialog) {
            QPushButton *help = nullptr, *close = nullptr;
            // Buttons are matched by caption rather than object name, because tool windows name
            // them differently, for example Help3Button and HelpButton.
            for (auto* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == "Help") help = button;
                if (button->text() == "Close") close = button;
            }
            // An ASSERT here returns only from the lambda, so a window without Close fails for
            // that launcher and the loop goes on to the next one.
            ASSERT_TRUE(close) << c.name;
            if (help) {
                ++withHelp;
                // Clicking Help must create a HelpBrowser inside the dialog's own tree of
                // children.
                help->click();
                EXPECT_TRUE(dialog->findChild<QTextBrowser*>("HelpBrowser")) << c.name;
            }
            // Close must hide the dialog; hiding a dialog inside exec() ends its modal loop, so
            // the launcher's click() returns.
            close->click();
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        });
        Form1->findChild<QPushButton*>(c.name)->click();
    }
    // 19 is every launcher except the one skipped above, so every tool window that was inspected
    // must offer Help.
    EXPECT_EQ(withHelp, 19);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
