#include "app/application.h"

#include <clocale>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/main_form.h"
#include "app/qt_interaction.h"
#include "app/windows.h"
#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/undo_journal.h"
#include "tools/edit/undo_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/file_list_view.h"
#include "widgets/form_interaction.h"
#include "widgets/forms.h"
#include "widgets/help_viewer.h"

TrevmarApplication::TrevmarApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ReportEscapedException(const char* text) {
    QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                        : QApplication::activeWindow();
    FormInteraction(window).message(MessageKind::Error, text, "Error", MessageButtons::Ok);
}

bool TrevmarApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportEscapedException(e.what());
    } catch (...) {
        ReportEscapedException("Unknown error");
    }
    return false;
}

namespace {

const char* const kUsage =
    "Usage: trevmar [--tool CAPTION] [--section] [FILE.sgy]\n"
    "\n"
    "Trevmar: tools for seismic data in SEG-Y files.\n"
    "With a file, the header viewer opens on it; without, the main window alone.\n"
    "\n"
    "  --tool CAPTION  open the tool of that main-window button (\"Convert Datum\",\n"
    "                  \"Cut 3D\", ...; case and blanks do not matter)\n"
    "  --section       open the file in a section view instead of the header viewer\n"
    "  -h, --help      print this text and exit\n"
    "  -v, --version   print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n";

// --help and --version are answered before any window exists, so they work without a display.
// Returns the exit code, or -1 when the program is to start.
int AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("Trevmar %s\n", TREVMAR_VERSION);
            return 0;
        }
    }
    return -1;
}

// The folder that holds html/: beside the executable in a build, under share/ once installed.
QString FindHelpFolder() {
    const QString beside = QApplication::applicationDirPath() + "/help";
    if (QFileInfo::exists(beside + "/html")) return beside;
    const QString installed = QApplication::applicationDirPath() + "/../share/trevmar/help";
    if (QFileInfo::exists(installed + "/html")) return QDir::cleanPath(installed);
    return beside;
}

}  // namespace

int StartupFileArgument(const QStringList& arguments, QString& file, QString* tool,
                        bool* section) {
    file.clear();
    if (tool) tool->clear();
    if (section) *section = false;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && tool && (a == "--tool" || a.startsWith("--tool="))) {
            if (a == "--tool" && i + 1 == arguments.size()) {
                std::fprintf(stderr, "trevmar: --tool needs the caption of a tool\n%s", kUsage);
                return 2;
            }
            *tool = a == "--tool" ? arguments[++i] : a.mid(7);
        } else if (!optionsEnded && section && a == "--section") {
            *section = true;
        } else if (!optionsEnded && a.startsWith('-') && a.size() > 1) {
            std::fprintf(stderr, "trevmar: unknown option %s\n%s", qPrintable(a), kUsage);
            return 2;
        } else if (file.isEmpty()) {
            file = QFileInfo(a).absoluteFilePath();
        } else {
            std::fprintf(stderr, "trevmar: one file at a time; %s is not opened\n", qPrintable(a));
        }
    }
    return 0;
}

int RunTrevmar(int argc, char** argv) {
    if (const int answered = AnswerInformationOptions(argc, argv); answered >= 0) return answered;
    TrevmarApplication app(argc, argv);
    // Qt adopts the user's locale for the C library too; reports, navigation data and every
    // number read from or written to text files use the decimal point whatever the desktop's
    // language (the windows' own number fields follow QLocale, which this leaves alone).
    std::setlocale(LC_NUMERIC, "C");
    QString startupFile, startupTool;
    bool startupSection = false;
    if (const int wrong = StartupFileArgument(QApplication::arguments(), startupFile, &startupTool,
                                              &startupSection))
        return wrong;
    if (startupSection && startupFile.isEmpty()) {
        std::fprintf(stderr, "trevmar: --section needs a file\n%s", kUsage);
        return 2;
    }
    QApplication::setApplicationName("Trevmar");
    QApplication::setApplicationDisplayName("Trevmar");
    InstallQtInteraction();
    SetHelpFolder(FindHelpFolder().toStdString());
    // Every change a tool makes is kept for undo (unless the user turned that off), under the
    // caption of the window that made it.
    ApplyUndoSettings(ReadUndoSettings());
    UndoLabel::SetSource([] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) window = QApplication::activeWindow();
        return window ? window->windowTitle().toStdString() : std::string();
    });
    try {
        CreateAllWindows();
    } catch (const std::exception& e) {
        ReportEscapedException(e.what());
        return 1;
    }
    QPushButton* toolButton = nullptr;
    if (!startupTool.isEmpty()) {
        toolButton = Form1->toolButton(startupTool);
        if (!toolButton) {
            std::fprintf(stderr,
                         "trevmar: --tool: no tool has the caption \"%s\"; the tools are:\n%s",
                         qPrintable(startupTool),
                         qPrintable(Form1->toolCaptions().join('\n') + '\n'));
            DestroyAllWindows();
            return 2;
        }
    }
    Form1->show();
    if (toolButton) QTimer::singleShot(0, toolButton, &QPushButton::click);
    // Runs that a crash or a power cut stopped half way are offered for rollback first.
    if (!toolButton && startupFile.isEmpty())
        QTimer::singleShot(0, Form1, [] { OfferUnfinishedRuns(FormInteraction(Form1)); });
    if (!startupFile.isEmpty()) {
        // Once the main window is up, so that closing the viewer leaves the program running.
        QTimer::singleShot(0, Form1, [path = startupFile.toStdString(), startupSection] {
            if (FileExists(path) && startupSection)
                OpenSectionView(path);
            else if (FileExists(path))
                HeadersForm->ShowFile(path);
            else
                FormInteraction(Form1).error("File " + path + " does not exist");
        });
    }
    const int result = app.exec();
    DestroyAllWindows();
    return result;
}
