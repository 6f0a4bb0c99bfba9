/*
 * Answers the program's Interaction calls with Qt widgets, one QtInteraction per top-level window.
 * InstallQtInteraction registers the lookup that finds or creates that object, or falls back to
 * one static instance for a null window. Messages become QMessageBox dialogs, and file dialogs
 * share one process-wide last folder. Status and progress go to specially named children of the
 * window. pump throttles event processing, and stopRequested asks the window when it is a tool
 * dialog.
 */
#include "app/qt_interaction.h"

#include "widgets/status_progress.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "widgets/form_interaction.h"
#include "widgets/tool_dialog.h"

// Parented to the window, so it is destroyed with it. The timer starts here, so a pump within the
// first 30 ms does nothing.
QtInteraction::QtInteraction(QWidget* window) : QObject(window), window_(window) {
    setObjectName("QtInteraction");
    sincePump_.start();
}

// The window's own widget parents the dialogs while it is visible. Otherwise the active modal
// widget or active window does, and with neither, the dialog has no parent.
QWidget* QtInteraction::dialogParent() const {
    if (window_ && window_->isVisible()) return window_;
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

namespace {
// Whether the title of a box carries something its text does not: a report's own title ("1200
// traces converted", "Filtering done"), not a kind's word ("Error", "Warning!") nor a question's
// name. A window manager may cut a title short, so such a title is shown in the box as well.
bool TitleAddsToText(const QString& title, const QString& text, MessageButtons buttons) {
    // Only single-Ok boxes qualify. Title "Filtering done" with text "10 files filtered" gives
    // true, while "Warning!" trims to "Warning" and gives false. A title already contained in the
    // text also gives false.
    if (title.isEmpty() || buttons != MessageButtons::Ok || text.contains(title)) return false;
    QString word = title.trimmed();
    while (word.endsWith('!')) word.chop(1);
    for (const QString& generic :
         {QString("Error"), QString("Warning"), QString("Information"),
          QApplication::applicationName()})
        if (word.compare(generic, Qt::CaseInsensitive) == 0) return false;
    return true;
}
}  // namespace

Answer QtInteraction::message(MessageKind kind, const std::string& text, const std::string& title,
                              MessageButtons buttons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // An empty title becomes the application name, which the Information, Warning and Error cases
    // then replace with their kind's word.
    QString caption =
        title.empty() ? QApplication::applicationName() : QString::fromStdString(title);
    switch (kind) {
        case MessageKind::Plain: break;
        case MessageKind::Information:
            icon = QMessageBox::Information;
            if (title.empty()) caption = "Information";
            break;
        case MessageKind::Warning:
            icon = QMessageBox::Warning;
            if (title.empty()) caption = "Warning";
            break;
        case MessageKind::Error:
            icon = QMessageBox::Critical;
            if (title.empty()) caption = "Error";
            break;
    }
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    switch (buttons) {
        case MessageButtons::Ok: standard = QMessageBox::Ok; break;
        case MessageButtons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MessageButtons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
        case MessageButtons::YesNoCancel:
            standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MessageButtons::AbortRetryIgnore:
            standard = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            break;
        case MessageButtons::Abort: standard = QMessageBox::Abort; break;
    }
    // On a platform without a screen (offscreen, minimal) nobody sees the box; a script that
    // runs the program there learns from standard error what it says.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        std::fprintf(stderr, "trevmar: %s: %s\n", qPrintable(caption), text.c_str());
    QMessageBox box(icon, caption, QString::fromStdString(text), standard, dialogParent());
    // box.text() is the text passed in, so this compares against the same string.
    if (TitleAddsToText(QString::fromStdString(title), box.text(), buttons))
        box.setInformativeText(QString::fromStdString(title));
    switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Abort: return Answer::Abort;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Ignore: return Answer::Ignore;
        // Cancel, or closing the box by other means, ends here. An Abort/Retry/Ignore box has no
        // Cancel, so a closed one counts as Abort.
        default:
            return buttons == MessageButtons::AbortRetryIgnore ? Answer::Abort : Answer::Cancel;
    }
}

namespace {
// A function-local static, so every QtInteraction, and hence every window, shares the last folder.
QString& LastFolder() {
    static QString folder;
    return folder;
}
}  // namespace

// Uses the named folder first, then the last folder while it still is a directory, then the home
// folder.
QString QtInteraction::StartFolder(const std::string& named) {
    if (!named.empty()) return QString::fromStdString(named);
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
    return QDir::homePath();
}

void QtInteraction::RememberFolder(const QString& path, bool isFolder) {
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // For a file the folder containing it is kept, and for a folder the folder itself.
    // "/data/a.sgy" gives "/data".
    LastFolder() = isFolder ? info.absoluteFilePath() : info.absolutePath();
}

void QtInteraction::ForgetFolder() { LastFolder().clear(); }

// Turns "Seg-Y|*.sgy;*.segy|All|*.*" into "Seg-Y (*.sgy *.segy);;All (*.*)". A trailing
// description without patterns is dropped, and an empty filter gives an empty string.
QString QtInteraction::QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        entries << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
    }
    return entries.join(";;");
}

std::optional<std::string> QtInteraction::openFile(const FileDialogOptions& options) {
    const QString path = QFileDialog::getOpenFileName(dialogParent(),
                                                      QString::fromStdString(options.title),
                                                      StartFolder(options.initialPath),
                                                      QtFilter(options.filter));
    if (path.isEmpty()) return std::nullopt;
    RememberFolder(path, false);
    return path.toStdString();
}

std::optional<std::vector<std::string>> QtInteraction::openFiles(const FileDialogOptions& options) {
    const QStringList paths = QFileDialog::getOpenFileNames(dialogParent(),
                                                            QString::fromStdString(options.title),
                                                            StartFolder(options.initialPath),
                                                            QtFilter(options.filter));
    if (paths.isEmpty()) return std::nullopt;
    // Only the first chosen file's folder is remembered.
    RememberFolder(paths.front(), false);
    std::vector<std::string> result;
    for (const QString& p : paths) result.push_back(p.toStdString());
    return result;
}

std::optional<std::string> QtInteraction::saveFile(const FileDialogOptions& options) {
    QFileDialog dialog(dialogParent(),
                       QString::fromStdString(options.title),
                       StartFolder(options.initialPath),
                       QtFilter(options.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(options.defaultExtension));
    // When overwriting should not be asked about, Qt's own confirmation is turned off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.askBeforeOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    RememberFolder(dialog.selectedFiles().front(), false);
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtInteraction::chooseFolder(const std::string& start) {
    const QString folder =
        QFileDialog::getExistingDirectory(dialogParent(), QString(), StartFolder(start));
    if (folder.isEmpty()) return std::nullopt;
    RememberFolder(folder, true);
    return folder.toStdString();
}

std::optional<std::string> QtInteraction::inputText(const std::string& title,
                                                    const std::string& prompt,
                                                    const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(),
                                               QString::fromStdString(title),
                                               QString::fromStdString(prompt),
                                               QLineEdit::Normal,
                                               QString::fromStdString(initial),
                                               &ok);
    // Cancel gives no value, while accepting empty text gives an empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

void QtInteraction::setStatus(const std::string& text) {
    if (!window_) return;
    // A window may name a label for its first status panel; otherwise its status bar shows it.
    if (auto* bar = window_->findChild<TStatusProgressBar*>()) {
        bar->setStatusText(QString::fromStdString(text));
    } else if (auto* label = window_->findChild<QLabel*>("StatusText")) {
        label->setText(QString::fromStdString(text));
    } else if (auto* bar = window_->findChild<QStatusBar*>()) {
        bar->showMessage(QString::fromStdString(text));
    }
}

void QtInteraction::setProgressRange(int minimum, int maximum) {
    if (!window_) return;
    // Only a progress bar named ProgressBar is driven, and without one the call does nothing.
    if (auto* bar = window_->findChild<QProgressBar*>("ProgressBar"))
        bar->setRange(minimum, maximum);
}

void QtInteraction::setProgress(int position) {
    if (!window_) return;
    // Qt ignores a value outside the range, which would leave a full bar standing after a run
    // that ends by setting 0 on a range starting at 1.
    if (auto* bar = window_->findChild<QProgressBar*>("ProgressBar"))
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void QtInteraction::pump() {
    // Repainting after every trace would cost more than the work; every 30 ms is smooth enough.
    if (sincePump_.elapsed() < 30) return;
    // Lets repaints and clicks, such as a Stop button, through during a long run.
    QApplication::processEvents();
    sincePump_.restart();
}

bool QtInteraction::stopRequested() {
    // Only tool dialogs can be stopped, and a null window gives false.
    auto* tool = qobject_cast<TToolDialog*>(window_.data());
    return tool && tool->stopRequested();
}

void InstallQtInteraction() {
    SetInteractionSource([](QWidget* window) -> Interaction& {
        // window() maps any widget to its top-level window, so all widgets of one window share one
        // QtInteraction.
        QWidget* owner = window ? window->window() : nullptr;
        if (!owner) {
            // With no window, status and progress calls do nothing, and message boxes find a
            // parent through dialogParent's fallback.
            static QtInteraction detached(nullptr);
            return detached;
        }
        auto* existing =
            owner->findChild<QtInteraction*>("QtInteraction", Qt::FindDirectChildrenOnly);
        // A new object gets the name "QtInteraction" in its constructor, which is how the next
        // lookup finds it.
        return existing ? *existing : *new QtInteraction(owner);
    });
}
