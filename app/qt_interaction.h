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

private:
    QWidget* dialogParent() const;
    QPointer<QWidget> window_;
    QElapsedTimer sincePump_;
};

// Installs QtInteraction as the source of every window's Interaction: one per window, owned by
// the window.
void InstallQtInteraction();
