#include "cli/console_interaction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace {

std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
}

TEST(ConsoleInteraction, QuestionsTakeTheFlagsAnswerOrTheOneThatWritesNothingMore) {
    struct Case {
        MessageButtons buttons;
        std::optional<bool> yes;
        std::optional<Answer> onError;
        Answer expected;
        bool hint;  // a line says which flag would change the answer
    } cases[] = {
        {MessageButtons::Ok, {}, {}, Answer::Ok, false},
        {MessageButtons::Abort, {}, {}, Answer::Abort, false},
        {MessageButtons::YesNo, {}, {}, Answer::No, true},
        {MessageButtons::YesNo, true, {}, Answer::Yes, false},
        {MessageButtons::YesNo, false, {}, Answer::No, false},
        {MessageButtons::OkCancel, {}, {}, Answer::Cancel, true},
        {MessageButtons::OkCancel, true, {}, Answer::Ok, false},
        {MessageButtons::YesNoCancel, {}, {}, Answer::Cancel, true},
        {MessageButtons::YesNoCancel, false, {}, Answer::No, false},
        {MessageButtons::AbortRetryIgnore, {}, {}, Answer::Abort, true},
        {MessageButtons::AbortRetryIgnore, {}, Answer::Ignore, Answer::Ignore, false},
        {MessageButtons::AbortRetryIgnore, true, Answer::Retry, Answer::Retry, false},
    };
    for (const Case& c : cases) {
        std::FILE* err = std::tmpfile();
        ConsoleInteraction ui({c.yes, c.onError}, err, false);
        EXPECT_EQ(ui.message(MessageKind::Warning, "Sure?", "", c.buttons), c.expected)
            << int(c.buttons);
        const std::string text = Written(err);
        EXPECT_EQ(text.find("answered") != std::string::npos, c.hint) << text;
        std::fclose(err);
    }
    // Retrying what keeps failing ends after three tries.
    std::FILE* err = std::tmpfile();
    ConsoleInteraction ui({{}, Answer::Retry}, err, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.message(MessageKind::Error, "x", "", MessageButtons::AbortRetryIgnore),
                  Answer::Retry);
    EXPECT_EQ(ui.message(MessageKind::Error, "x", "", MessageButtons::AbortRetryIgnore),
              Answer::Abort);
    EXPECT_EQ(ui.errorCount(), 4);
    std::fclose(err);
}

TEST(ConsoleInteraction, ErrorsNameTheirFileAndProgressStaysOffWithoutATerminal) {
    std::FILE* err = std::tmpfile();
    ConsoleInteraction ui({}, err, false);
    ui.setStatus("Processing file: b.sgy");
    ui.setProgressRange(1, 10);
    ui.setProgress(5);
    ui.error("Cannot write\r\nthe disk is full");
    ui.error("File b.sgy can not be opened");  // names its file already
    ui.setStatus(std::string());
    ui.information("number of files clipped = 1");
    ui.setSubject("/data/a.sgy");
    ui.warning("odd");
    EXPECT_EQ(Written(err),
              "trevmar-cli: error: b.sgy: Cannot write\nthe disk is full\n"
              "trevmar-cli: error: File b.sgy can not be opened\n"
              "trevmar-cli: number of files clipped = 1\n"
              "trevmar-cli: warning: /data/a.sgy: odd\n");
    std::fclose(err);

    // On a terminal: a progress line, cleared before a message.
    std::FILE* tty = std::tmpfile();
    ConsoleInteraction shown({}, tty, true);
    shown.setStatus("Processing file: c.sgy");
    shown.setProgressRange(1, 4);
    shown.setProgress(2);
    shown.information("done");
    const std::string text = Written(tty);
    EXPECT_NE(text.find("] "), std::string::npos) << text;
    EXPECT_NE(text.find("c.sgy"), std::string::npos);
    EXPECT_NE(text.find("\r\033[Ktrevmar-cli: done\n"), std::string::npos) << text;
    std::fclose(tty);
}

// One file of a run at a time: every line about it names it, its success too; --quiet keeps
// warnings and errors alone; without a terminal a line says how far the file has got, at most
// once an interval, and none once the file has ended.
TEST(ConsoleInteraction, LinesOfAFileNameItAndProgressLinesFollowItWithoutATerminal) {
    struct Case {
        Verbosity verbosity;
        long interval;  // milliseconds between progress lines
        const char* expected;
    } cases[] = {
        {Verbosity::Normal,
         0,
         "/d/a.sgy: 0 % (0 of 20000 traces)\n"
         "/d/a.sgy: 41 % (8200 of 20000 traces)\n"
         "trevmar-cli: /d/a.sgy: Filtering done: 1 files processed\n"
         "trevmar-cli: warning: /d/a.sgy: odd\n"
         "trevmar-cli: error: Cannot open file \"/d/a.sgy\". gone\n"},
        {Verbosity::Normal,
         3600000,
         "trevmar-cli: /d/a.sgy: Filtering done: 1 files processed\n"
         "trevmar-cli: warning: /d/a.sgy: odd\n"
         "trevmar-cli: error: Cannot open file \"/d/a.sgy\". gone\n"},
        {Verbosity::Quiet,
         0,
         "trevmar-cli: warning: /d/a.sgy: odd\n"
         "trevmar-cli: error: Cannot open file \"/d/a.sgy\". gone\n"},
    };
    for (const Case& c : cases) {
        std::FILE* err = std::tmpfile();
        ConsoleInteraction ui({}, err, false);
        ui.setVerbosity(c.verbosity);
        ui.setProgressLineInterval(c.interval);
        ui.beginFile("/d/a.sgy", 20000);
        ui.setProgressRange(1, 1001);
        ui.setProgress(1);
        ui.setProgress(411);
        ui.information("Filtering done: 1 files processed");
        ui.warning("odd");
        ui.error("Cannot open file \"/d/a.sgy\". gone");  // names its file already
        const FileNotes notes = ui.endFile();
        ui.setProgress(900);  // the file has ended: no more lines about it
        EXPECT_EQ(Written(err), c.expected) << int(c.verbosity) << " " << c.interval;
        EXPECT_EQ(notes.firstError, "odd");
        EXPECT_EQ(notes.lastNote, "Filtering done: 1 files processed");
        EXPECT_DOUBLE_EQ(notes.done, 0.41);
        std::fclose(err);
    }
}

TEST(ConsoleInteraction, DialogsTakeTheCommandLinesPathsInOrderAndAskBeforeReplacing) {
    std::FILE* err = std::tmpfile();
    ConsoleInteraction ui({}, err, false);
    ui.queuePath("/no/such/out.sgy");
    ui.queuePath("/");  // exists: the question is asked, and answered No
    FileDialogOptions save;
    save.askBeforeOverwrite = true;
    EXPECT_EQ(ui.saveFile(save), std::optional<std::string>("/no/such/out.sgy"));
    EXPECT_FALSE(ui.saveFile(save));
    EXPECT_FALSE(ui.openFile({})) << "nothing left: cancelled, and said";
    EXPECT_EQ(ui.errorCount(), 1);
    std::fclose(err);
}

}  // namespace

namespace {

// The 3D tools' progress runs over line numbers, whose range may be every int: the share of it
// reached was once computed in int and overflowed.
TEST(ConsoleInteraction, TheProgressOfTheWidestRangeIsItsShare) {
    const struct {
        int position;
        double share;
    } cases[] = {{INT32_MIN, 0.0}, {0, 0.5}, {INT32_MAX, 1.0}, {-1073741824, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        std::FILE* err = std::tmpfile();
        ConsoleInteraction ui({}, err, true);
        ui.beginFile("cube.sgy", 0);
        ui.setProgressRange(INT32_MIN, INT32_MAX);
        ui.setProgress(c.position);
        ui.setStatus("Processing file: cube.sgy");  // drawn now, whenever the last drawing was
        EXPECT_NEAR(ui.endFile().done, c.share, 1e-6);
        const std::string drawn = Written(err);
        const std::string percent = std::to_string(int(c.share * 100)) + "%";
        EXPECT_NE(drawn.find(percent), std::string::npos) << drawn;
        std::fclose(err);
    }
}

}  // namespace
