/*
 * Answers Interaction calls from a FIFO of queued replies and records what the code under test
 * showed. next pops the oldest reply; each dialog method then checks that the reply has the kind
 * it needs and reports a test failure otherwise. Replies must be queued in the order the dialogs
 * will appear.
 */
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

ScriptedInteraction::~ScriptedInteraction() {
    // Leftover replies mean an expected dialog never came.
    EXPECT_TRUE(replies_.empty()) << replies_.size() << " queued replies were never asked for";
}

std::vector<std::string> ScriptedInteraction::messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
}

ScriptedInteraction::Reply ScriptedInteraction::next(const std::string& dialog) {
    if (replies_.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog;
        // An empty queue yields the cancel reply after the failure, so the code under test goes on
        // as if the dialog were cancelled.
        return std::monostate{};
    }
    Reply reply = replies_.front();
    replies_.pop_front();
    return reply;
}

Answer ScriptedInteraction::message(MessageKind kind, const std::string& text,
                                    const std::string& title, MessageButtons buttons) {
    messages.push_back({kind, text, title, buttons});
    // OK-only boxes are recorded but consume no reply.
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    Reply reply = next("message box: " + text);
    if (auto* a = std::get_if<Answer>(&reply)) return *a;
    ADD_FAILURE() << "message box answered with something other than a button: " << text;
    // A wrong kind of reply fails the test and counts as Cancel.
    return Answer::Cancel;
}

std::optional<std::string> ScriptedInteraction::nextText(const std::string& dialog) {
    Reply reply = next(dialog);
    if (auto* s = std::get_if<std::string>(&reply)) return *s;
    // A cancel reply returns nothing without a failure; an Answer or a list is reported.
    if (!std::holds_alternative<std::monostate>(reply))
        ADD_FAILURE() << dialog << " answered with something other than a text";
    return std::nullopt;
}

std::optional<std::string> ScriptedInteraction::openFile(const FileDialogOptions& options) {
    fileDialogs.push_back(options);
    return nextText("open file dialog " + options.title);
}

std::optional<std::vector<std::string>> ScriptedInteraction::openFiles(
    const FileDialogOptions& options) {
    fileDialogs.push_back(options);
    Reply reply = next("open files dialog " + options.title);
    if (auto* list = std::get_if<std::vector<std::string>>(&reply)) return *list;
    // A single path is accepted as a one-element list; an Answer or a cancel yields nothing, with
    // no failure.
    if (auto* one = std::get_if<std::string>(&reply)) return std::vector<std::string>{*one};
    return std::nullopt;
}

std::optional<std::string> ScriptedInteraction::saveFile(const FileDialogOptions& options) {
    fileDialogs.push_back(options);
    return nextText("save file dialog " + options.title);
}

// Folder choices are not recorded in fileDialogs.
std::optional<std::string> ScriptedInteraction::chooseFolder(const std::string& start) {
    return nextText("folder dialog from " + start);
}

std::optional<std::string> ScriptedInteraction::inputText(const std::string& title,
                                                          const std::string& prompt,
                                                          const std::string&) {
    // The initial text is ignored; only the queued reply matters.
    return nextText("input box " + title + ": " + prompt);
}

void ScriptedInteraction::answer(Answer a) { replies_.push_back(a); }
void ScriptedInteraction::answerPath(const std::string& path) { replies_.push_back(path); }
void ScriptedInteraction::answerPaths(const std::vector<std::string>& paths) {
    replies_.push_back(paths);
}
void ScriptedInteraction::answerText(const std::string& text) { replies_.push_back(text); }
void ScriptedInteraction::answerCancel() { replies_.push_back(std::monostate{}); }
