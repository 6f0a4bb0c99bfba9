// The Interaction of a real window: Qt's message boxes and dialogs over that window, its status
// bar and progress bar.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/interaction.h"

class QtInteraction : public QObject, public Interaction {
    Q_OBJECT
public:
    explicit QtInteraction(QWidget* window);

    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::vector<std::string>> openFiles(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;
    std::optional<std::string> chooseFolder(const std::string& start) override;
    std::optional<std::string> inputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override;
    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void pump() override;
    bool stopRequested() override;

    // Turns "desc|*.a;*.b|all|*.*" into Qt's "desc (*.a *.b);;all (*.*)".
    static QString QtFilter(const std::string& filter);

    // Where a file or folder dialog starts: the path the tool names, otherwise the folder last
    // used by any dialog of the program during this run, otherwise the user's home folder (never
    // the program's working folder, which means nothing to a user who started it from a menu).
    static QString StartFolder(const std::string& named);
    // Notes the folder of a path a dialog returned (a folder dialog's answer is itself one).
    static void RememberFolder(const QString& path, bool isFolder);
    static void ForgetFolder();  // as at start-up

private:
    QWidget* dialogParent() const;
    QPointer<QWidget> window_;
    QElapsedTimer sincePump_;
};

// Installs QtInteraction as the source of every window's Interaction: one per window, owned by
// the window.
void InstallQtInteraction();
