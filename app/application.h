// The application object: catches whatever escapes a command handler and shows it, so one
// failed command never takes the program down.
#pragma once

#include <QApplication>

class TrevmarApplication : public QApplication {
    Q_OBJECT
public:
    TrevmarApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an exception that escaped a handler in an error box.
void ReportEscapedException(const char* text);

// The file named on the command line (made absolute) in `file`, empty when none, and with
// `tool` the caption given to --tool. Returns 0, or the exit code after an unknown option has
// been reported. Qt has taken its own options out.
int StartupFileArgument(const QStringList& arguments, QString& file, QString* tool = nullptr,
                        bool* section = nullptr);

int RunTrevmar(int argc, char** argv);
