#include "app/application.h"

#include <exception>

#include "app/main_form.h"
#include "app/qt_interaction.h"
#include "app/windows.h"
#include "core/interaction.h"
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

int RunTrevmar(int argc, char** argv) {
    TrevmarApplication app(argc, argv);
    QApplication::setApplicationName("Trevmar");
    QApplication::setApplicationDisplayName("Trevmar");
    InstallQtInteraction();
    SetHelpFolder((QApplication::applicationDirPath() + "/help").toStdString());
    try {
        CreateAllWindows();
    } catch (const std::exception& e) {
        ReportEscapedException(e.what());
        return 1;
    }
    Form1->show();
    const int result = app.exec();
    DestroyAllWindows();
    return result;
}
