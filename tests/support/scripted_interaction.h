// An Interaction for tests: records every message and status text, answers dialogs from a
// queue, and fails the running test on any dialog nobody queued an answer for.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/interaction.h"

class ScriptedInteraction : public Interaction {
public:
    struct Message {
        MessageKind kind;
        std::string text;
        std::string title;
        MessageButtons buttons;
    };
    // One queued reply per dialog, consumed in order. A message box that shows only "OK"
    // needs no reply; any other dialog does.
    using Reply = std::variant<Answer, std::string, std::vector<std::string>, std::monostate>;

    ~ScriptedInteraction() override;

    // Defined out of line: inlined, GCC 12 warns of the variant's unused alternatives.
    void answer(Answer a);
    void answerPath(const std::string& path);
    void answerPaths(const std::vector<std::string>& paths);
    void answerText(const std::string& text);
    void answerCancel();  // a dialog that is cancelled
    bool allRepliesUsed() const { return replies_.empty(); }

    std::vector<Message> messages;
    std::vector<std::string> statusTexts;
    std::vector<FileDialogOptions> fileDialogs;
    int progressMinimum = 0;
    int progressMaximum = 0;
    int progress = 0;
    int pumps = 0;

    std::vector<std::string> messageTexts() const;
    void clear() {
        messages.clear();
        statusTexts.clear();
    }

    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::vector<std::string>> openFiles(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;
    std::optional<std::string> chooseFolder(const std::string& start) override;
    std::optional<std::string> inputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override;
    void setStatus(const std::string& text) override { statusTexts.push_back(text); }
    void setProgressRange(int minimum, int maximum) override {
        progressMinimum = minimum;
        progressMaximum = maximum;
    }
    void setProgress(int position) override { progress = position; }
    void pump() override {
        ++pumps;
        if (onPump) onPump(pumps);
    }
    // Called on every pump with the count so far: lets a test act in the middle of a run.
    std::function<void(int)> onPump;
    // Asks running commands to stop once pump() has been called this many times (0: never).
    int stopAfterPumps = 0;
    bool stopRequested() override { return stopAfterPumps > 0 && pumps >= stopAfterPumps; }

private:
    Reply next(const std::string& dialog);
    std::optional<std::string> nextText(const std::string& dialog);
    std::deque<Reply> replies_;
};
