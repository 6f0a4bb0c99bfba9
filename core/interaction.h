// The one port through which the program talks to its user: message boxes, questions,
// file, folder and input dialogs, the status text, the progress bar and "let the window
// repaint". Algorithms take an Interaction& so they run the same under a window and in tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class MessageKind { Plain, Information, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, Abort };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct FileDialogOptions {
    std::string title;
    // Filter in the "description|patterns|description|patterns" form, e.g.
    // "*sgy ; *segy|*.sgy;*.segy|all|*.*"; patterns within one entry are separated by ';'.
    std::string filter;
    std::string defaultExtension;  // without the dot; added when the user typed none
    bool askBeforeOverwrite = false;
    std::string initialPath;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual Answer message(MessageKind kind, const std::string& text,
                           const std::string& title = std::string(),
                           MessageButtons buttons = MessageButtons::Ok) = 0;

    virtual std::optional<std::string> openFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::vector<std::string>> openFiles(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& start) = 0;
    virtual std::optional<std::string> inputText(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial) = 0;

    virtual void setStatus(const std::string& text) = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int position) = 0;
    // Lets the window repaint and handle input. Cheap enough to call after every trace.
    virtual void pump() = 0;
    // True once the user has asked the running command to stop (by closing its window). Long
    // loops ask after each unit of work and end cleanly.
    virtual bool stopRequested() { return false; }

    // Shorthands for the common one-button boxes.
    void error(const std::string& text) { message(MessageKind::Error, text); }
    void warning(const std::string& text) { message(MessageKind::Warning, text); }
    void information(const std::string& text) { message(MessageKind::Information, text); }
};

// An Interaction that shows nothing and answers every dialog with "cancel"; for silent checks
// and for benchmarks.
class SilentInteraction : public Interaction {
public:
    Answer message(MessageKind, const std::string&, const std::string&,
                   MessageButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogOptions&) override { return {}; }
    std::optional<std::vector<std::string>> openFiles(const FileDialogOptions&) override {
        return {};
    }
    std::optional<std::string> saveFile(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&) override { return {}; }
    std::optional<std::string> inputText(const std::string&, const std::string&,
                                         const std::string&) override {
        return {};
    }
    void setStatus(const std::string&) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void pump() override {}
};
