// The 3D tools and a file's own geometry: the words a window is given when a file is chosen,
// the words remembered per file, and the questions before running on words that hold one
// number throughout or padding that would write fewer traces than it reads.
#include "tools/3d/line_words.h"

#include <gtest/gtest.h>

#include "core/file_checks.h"
#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_words_fixture.h"
#include "tools/3d/pad3d.h"
#include "tools/3d/subset3d.h"

namespace {

constexpr auto I32 = HeaderValueFormat::Int32;

// Says yes to every question, and counts them.
class YesToAll : public ScriptedInteraction {
public:
    // Only Yes/No questions are counted and answered Yes; every other message goes to
    // ScriptedInteraction as usual, so a run never stops on a question.
    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override {
        if (buttons != MessageButtons::YesNo)
            return ScriptedInteraction::message(kind, text, title, buttons);
        ++questions;
        return Answer::Yes;
    }
    int questions = 0;
};

class LineWordsTest : public ::testing::Test {
protected:
    // Remembered words outlive a single call, so they are cleared before and after each test to
    // keep one test's words out of another.
    void SetUp() override { ForgetLineWords(); }
    void TearDown() override { ForgetLineWords(); }
    TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(LineWordsTest, AWindowIsGivenTheWordsTheFileShowsOrLastUsed) {
    const auto cube = Grid(100, 104, 200, 209);
    const std::string usual = MakeCube(dir.file("usual.sgy"), cube);
    // Inline and xline at bytes 189 and 193, X and Y at 181 and 185; MakeCubeAt leaves bytes
    // 197-204 and 73-80 zero.
    const std::string standard = MakeCubeAt(dir.file("standard.sgy"), cube, 189, 193, I32, 181);
    const std::string floats =
        MakeCubeAt(dir.file("floats.sgy"), cube, 189, 193, HeaderValueFormat::IeeeFloat);
    // Traces filled only with PatternByte bytes, which the last case expects to form no grid at
    // 197 and 201.
    const std::string flat = WriteSegy(dir.file("flat.sgy"), SegyLayout{4, 1, 4000, 30});
    // X and Y left empty, as for a window that reads no coordinates.
    const LineWords window{{197, I32}, {201, I32}, std::nullopt, std::nullopt};
    LineWords cut = window;  // Cut 3D reads X and Y too
    cut.x = HeaderWord{73, I32};
    cut.y = HeaderWord{77, I32};

    struct Case {
        const char* name;
        std::string path;
        LineWords fields;
        int inlineByte, xlineByte, xByte;  // 0: the field stays
        const char* status;
    } cases[] = {
        {"the fields' words hold the grid", usual, window, 0, 0, 0, ""},
        {"the grid at the standard bytes", standard, window, 189, 193, 0,
         "inline and crossline found at bytes 189 and 193"},
        {"and the coordinates", standard, cut, 189, 193, 181,
         "inline and crossline found at bytes 189 and 193; X and Y found at bytes 181 and 185"},
        {"float words are named, not filled in", floats, window, 0, 0, 0,
         "inline and crossline found at bytes 189 and 193 as 32 bit ieee words, which the 3D "
         "tools do not read"},
        {"no grid anywhere", flat, window, 0, 0, 0,
         "the words at bytes 197 and 201 do not form a grid of inline and crossline numbers in "
         "this file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ProposeWords scans the file against the window's current words; each case expects a
        // status and says which fields get filled.
        const WordProposal p = ProposeWords(c.path, c.fields);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.inlineWord ? p.inlineWord->byteLocation : 0, c.inlineByte);
        EXPECT_EQ(p.xlineWord ? p.xlineWord->byteLocation : 0, c.xlineByte);
        EXPECT_EQ(p.x ? p.x->byteLocation : 0, c.xByte);
        // The Y word is checked only when an X word is proposed, and is expected four bytes after
        // it.
        if (p.x) {
            EXPECT_EQ(p.y->byteLocation, c.xByte + 4);
        }
    }

    // Words used with a file come back for it, whatever the scan would say; a window that
    // reads no coordinates leaves the X and Y another one used.
    RememberLineWords(standard, {{9, HeaderValueFormat::Int16}, {13, I32}, HeaderWord{81, I32},
                                 HeaderWord{85, I32}});
    // The same file named through a "./" path: this second remembering replaces the line words of
    // the first, while its empty X and Y leave the first one's 81 and 85.
    RememberLineWords(dir.path() + "/./standard.sgy", {{9, HeaderValueFormat::Int16}, {13, I32},
                                                       std::nullopt, std::nullopt});
    // The window asks for coordinates, so all four remembered words come back, the inline word
    // keeping its 16-bit format.
    const WordProposal last = ProposeWords(standard, cut);
    EXPECT_EQ(last.status,
              "inline and crossline at bytes 9 and 13; X and Y at bytes 81 and 85, as last used "
              "with this file");
    EXPECT_EQ(last.inlineWord->format, HeaderValueFormat::Int16);
    EXPECT_EQ(last.x->byteLocation, 81);
    EXPECT_EQ(ProposeWords(usual, window).status, "") << "only for that file";
}

TEST_F(LineWordsTest, WordsThatHoldOneNumberAreQuestioned) {
    const std::string cube = MakeCube(dir.file("cube.sgy"), Grid(100, 103, 1, 5));
    const std::string oneXline = MakeCube(dir.file("onexline.sgy"), Grid(100, 103, 7, 7));
    // MakeCube writes nothing at bytes 189-196, so both of these words read 0 in every trace.
    const HeaderWord il{197, I32}, xl{201, I32}, zero{189, I32}, zeroToo{193, I32};
    struct Case {
        const char* name;
        std::string path;
        HeaderWord inlineWord, xlineWord;
        // When false, a null xline word is passed, so only the inline word is examined, as the
        // case with an xline word of zeros shows.
        bool checkXline;
        const char* question;  // empty: none
    } cases[] = {
        {"a grid", cube, il, xl, true, ""},
        {"inline word of zeros",
         cube,
         zero,
         xl,
         true,
         "Every trace of CUBE has inline number 0 (bytes 189-192, 32 bit ibm int): the command "
         "would take the whole file as one inline.\nThe inline and xline numbers of this file "
         "look to be at bytes 197 and 201 (32 bit ibm int).\nGo on with these words?"},
        {"both words of zeros",
         cube,
         zero,
         zeroToo,
         true,
         "Every trace of CUBE has inline number 0 (bytes 189-192, 32 bit ibm int): the command "
         "would take the whole file as one inline.\nEvery trace of CUBE has xline number 0 "
         "(bytes 193-196, 32 bit ibm int): the command would take all traces of an inline as "
         "one xline.\nThe inline and xline numbers of this file look to be at bytes 197 and 201 "
         "(32 bit ibm int).\nGo on with these words?"},
        {"the xline word of zeros, not asked of", cube, il, zeroToo, false, ""},
        {"one xline",
         oneXline,
         il,
         xl,
         true,
         "Every trace of CUBE has xline number 7 (bytes 201-204, 32 bit ibm int): the command "
         "would take all traces of an inline as one xline.\nGo on with these words?"},
    };
    for (const Case& c : cases) {
        // Every case runs with both answers, so both Yes and No are shown to reach the returned
        // decision.
        for (Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(c.name);
            ScriptedInteraction asked;
            const bool question = *c.question != 0;
            if (question) asked.answer(answer);
            const bool goOn =
                ConfirmLineWords(c.path, c.inlineWord, c.checkXline ? &c.xlineWord : nullptr, asked);
            // With no question the words are taken; with one, ConfirmLineWords goes on only after
            // Yes.
            EXPECT_EQ(goOn, !question || answer == Answer::Yes);
            if (!question) {
                EXPECT_TRUE(asked.messages.empty());
                continue;
            }
            ASSERT_EQ(asked.messages.size(), 1u);
            // Each CUBE in the expected text is replaced by the case's path, since the message
            // names the file.
            std::string expected = c.question;
            for (std::size_t at; (at = expected.find("CUBE")) != std::string::npos;)
                expected.replace(at, 4, c.path);
            EXPECT_EQ(asked.messages[0].text, expected);
            EXPECT_EQ(asked.messages[0].kind, MessageKind::Warning);
            EXPECT_EQ(asked.messages[0].buttons, MessageButtons::YesNo);
        }
    }
}

// The file of the report: inline and crossline at 189 and 193, the 3D tools at 197 and 201.
TEST_F(LineWordsTest, PaddingOnWordsOfZerosAsksTwiceAndWritesNothingWhenTold) {
    // MakeCubeAt zeroes bytes 197-204, so the window's default words read inline 0 and xline 0 in
    // all 50 traces (5 inlines by 10 xlines).
    const std::string cube =
        MakeCubeAt(dir.file("cube.sgy"), Grid(100, 104, 200, 209), 189, 193, I32, 181);
    Pad3DSettings settings;
    settings.grid.path = cube;  // the window's defaults: 197 and 201, all inlines and xlines
    const std::string output = dir.file("padded.sgy");
    ui.answer(Answer::Yes);  // the words hold 0 throughout: go on
    ui.answerPath(output);
    ui.answer(Answer::No);  // one trace instead of 50: no
    const Pad3DResult result = Pad3D(settings, PadAction::Rectangle, ui);
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(ui.allRepliesUsed());
    EXPECT_FALSE(FileExists(output)) << "nothing is created";
    // Only the two questions are shown; the second gives the single position's 1 trace against the
    // 50 read.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text,
              "Pad to rectangle would write 1 trace, fewer than the 50 traces of " + cube +
                  ": traces off inlines 0 to 0 and xlines 0 to 0, or on lines the increments "
                  "pass over, are left out, and so is every trace after the first at one "
                  "position.\nWrite the padded file anyway?");
    for (const auto& m : ui.messages) EXPECT_EQ(m.text.find("Operation completed"), std::string::npos);
}

TEST_F(LineWordsTest, AnExtractOfOneInlineZeroIsAskedBeforeTheSaveDialog) {
    const std::string cube =
        MakeCubeAt(dir.file("cube.sgy"), Grid(100, 104, 200, 209), 189, 193, I32, 181);
    Subset3DSettings settings;
    settings.grid.path = cube;
    // No to the question that the inline word holds 0 throughout.
    ui.answer(Answer::No);
    const Subset3DResult result = Subset3D(settings, SubsetAction::Extract, ui);
    EXPECT_NE(result.outcome, RunOutcome::Finished);
    EXPECT_TRUE(ui.fileDialogs.empty()) << "asked before the output is chosen";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Every trace of " + cube + " has inline number 0", 0), 0u);
}

TEST_F(LineWordsTest, ThePaddedCountIsWhatPaddingWrites) {
    // Holes, a missing inline, duplicates, descending xlines, ranges and increments.
    std::vector<Position3D> holed = Without(Grid(1, 6, 1, 8), {{2, 4}, {2, 5}, {4, 1}});
    // A second (1, 3) right after the first, so the file holds 46 traces at 45 positions.
    holed.insert(holed.begin() + 3, {1, 3});
    std::vector<Position3D> withoutInline3;
    for (const Position3D& p : holed)
        if (p.first != 3) withoutInline3.push_back(p);
    struct Case {
        const char* name;
        std::vector<Position3D> cube;
        LineRange inlines, xlines;
    } cases[] = {
        {"all", holed, {}, {}},
        {"an inline missing", withoutInline3, {}, {}},
        {"set ranges", holed, {true, 2, 5, 1}, {true, 3, 9, 1}},
        {"increments", withoutInline3, {true, 1, 6, 2}, {true, 0, 8, 3}},
        {"descending xlines", Grid(1, 3, 9, 2), {}, {}},
    };
    for (const Case& c : cases)
        for (PadAction action : {PadAction::Rectangle, PadAction::MissingXlines}) {
            SCOPED_TRACE(std::string(c.name) +
                         (action == PadAction::Rectangle ? " rectangle" : " missing xlines"));
            Pad3DSettings settings;
            settings.grid.path = MakeCube(dir.file("cube.sgy"), c.cube);
            settings.grid.inlines = c.inlines;
            settings.grid.xlines = c.xlines;
            // A fresh YesToAll for each run, so its count holds only that run's questions.
            YesToAll run;
            run.answerPath(dir.file("out.sgy"));
            const Pad3DResult result = Pad3D(settings, action, run);
            ASSERT_TRUE(result.finished);
            const int64_t count = result.tracesCopied + result.tracesPadded;
            // One question exactly when fewer traces are written than read, which checks that the
            // count given before writing is what padding writes. With set ranges, the rectangle
            // holds 4 inlines by 7 xlines, 28 traces against 46, and is asked about. All of the
            // holed file pads to 48 and is not.
            EXPECT_EQ(run.questions, count < int64_t(c.cube.size()) ? 1 : 0);
        }
}

}  // namespace
