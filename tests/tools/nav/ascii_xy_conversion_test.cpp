// ASCII XY conversion: fixed-column replacement, line ends, tabs, skipped lines, scalers, the
// failures of a run, the point conversion; and the saved layouts of param.ini.
#include "tools/nav/ascii_xy_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file_checks.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/nav/engine/engine_test_support.h"
#include "tools/nav/xy_formats.h"

namespace {

// FormatFixed(value, width, decimals) right-aligns within the width and never truncates:
// 12345678.9 needs ten characters and gets them.
TEST(AsciiColumns, FormatAndReplace) {
    EXPECT_EQ(FormatFixed(234567.89, 9, 1), " 234567.9");
    EXPECT_EQ(FormatFixed(12345678.9, 9, 1), "12345678.9");  // wider than its field
    EXPECT_EQ(FormatFixed(-1.25, 6, 3), "-1.250");

    std::string line = "POS" + std::string(43, ' ') + " 123456.7 7654321.0 tail";
    // Columns are 1-based. "POS" plus 43 blanks fills columns 1 to 46, so the field at 47 replaces
    // the old " 123456.7" and the text from column 56 on stays.
    PutAtColumn(line, 47, FormatFixed(234567.89, 9, 1));
    EXPECT_EQ(line.substr(46, 9), " 234567.9");
    EXPECT_EQ(line.substr(55), " 7654321.0 tail");
    // Ten characters overwrite the blank after the field.
    PutAtColumn(line, 47, FormatFixed(12345678.9, 9, 1));
    // Column 57 still holds the 7 that starts the next number.
    EXPECT_EQ(line.substr(46, 11), "12345678.97");
    // A short line is lengthened with blanks.
    std::string short_line = "ab";
    // "ab" is padded with blanks to five characters so that "xy" starts at column 6.
    PutAtColumn(short_line, 6, "xy");
    EXPECT_EQ(short_line, "ab   xy");
}

TEST(AsciiColumns, ReadFieldAndTabs) {
    // ReadField(line, column, width) parses the characters in that window as a number. It returns
    // nothing on stray characters, an all-blank field, a column past the line end, or nan.
    EXPECT_EQ(ReadField("   12.5  x", 1, 7), 12.5);
    EXPECT_EQ(ReadField("abc 1000", 5, 20), 1000.0);  // fewer characters at the end of a line
    EXPECT_FALSE(ReadField("abc 10x0", 5, 4));
    EXPECT_FALSE(ReadField("abc     ", 4, 4));
    EXPECT_FALSE(ReadField("abc", 5, 4));
    EXPECT_FALSE(ReadField("  nan  ", 1, 7));
    // Each tab becomes blanks up to the next multiple of the tab size, so "abcd" at size 4 is
    // followed by a full four blanks.
    EXPECT_EQ(ExpandTabs("a\tb", 8), "a       b");
    EXPECT_EQ(ExpandTabs("a\tb", 4), "a   b");
    EXPECT_EQ(ExpandTabs("abcd\tb", 4), "abcd    b");
}

class AsciiConversionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.InitializeEngine(), 0); }
    // UTM 54 S on WGS 84 on both sides: points stay where they are.
    AsciiConversionSettings Settings() const {
        AsciiConversionSettings s;
        s.inputPath = input;
        // As the traced outputs below use them, the fields are skipped lines, then column, width
        // and decimals of X, then the same for Y. Here X occupies columns 5 to 13 and Y columns 14
        // to 23.
        s.columns = {0, 5, 9, 1, 14, 10, 1};
        return s;
    }
    CoordinateEngine engine;
    TempDir dir;
    // Members initialize in declaration order, so dir already exists when input and output call
    // dir.file.
    std::string input = dir.file("in.txt");
    std::string output = dir.file("out.txt");
    ScriptedInteraction ui;
};

TEST_F(AsciiConversionTest, ReplacesOnlyTheFields) {
    WriteText(input,
              "H1 header 12345 line\r\n"
              "SP1  500000.0 6000000.0 rest\r\n"
              "SP2\t 500100.0 6000100.0 rest\r\n");
    // The header line is skipped and copied. With tab size 4, the tab puts " 500100.0" at column
    // 5, like the first data line. scalerOut 2 doubles each result: 1000000.0 fills the 9 X
    // characters and 12000000.0 the 10 Y characters, with no blank between them. The tab comes out
    // as a blank.
    AsciiConversionSettings s = Settings();
    s.columns.skipLines = 1;
    s.tabSize = 4;
    s.scalerOut = 2;
    ui.answerPath(output);
    EXPECT_TRUE(ConvertAsciiFile(engine, s, ui));
    EXPECT_EQ(ReadText(output),
              "H1 header 12345 line\r\n"
              "SP1 1000000.012000000.0 rest\r\n"
              "SP2 1000200.012000200.0 rest\r\n")
        << ReadText(output);
    // A successful run shows exactly one Information message and asks for the output path through
    // a save dialog that warns before overwriting.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "conversion completed");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(ui.fileDialogs[0].title, "Save converted ascii file as");
    EXPECT_TRUE(ui.fileDialogs[0].askBeforeOverwrite);
}

TEST_F(AsciiConversionTest, LineEndsScalersAndSkippedLines) {
    // Line feeds alone in, line feeds alone out; skipped lines copied even if they hold numbers.
    WriteText(input,
              "    500000.0 6000000.0\n"
              "    500000.0 6000000.0\n"
              "    500000.0 6000000.0\n"
              "    1000     6000000.0\r\n");
    AsciiConversionSettings s = Settings();
    // The three skipped lines, 23 characters each, make up the first 69 characters. In the fourth
    // line, X (columns 5 to 12) reads 1000 and is written as "  1000.0". Its carriage return is
    // dropped because line ends follow the first line.
    s.columns = {3, 5, 8, 1, 14, 9, 1};
    ui.answerPath(output);
    EXPECT_TRUE(ConvertAsciiFile(engine, s, ui));
    const std::string text = ReadText(output);
    EXPECT_EQ(text.substr(0, 69),
              "    500000.0 6000000.0\n    500000.0 6000000.0\n    500000.0 6000000.0\n");
    EXPECT_EQ(text.substr(69), "      1000.0 6000000.0\n") << text;

    // The input scaler applies before the conversion: 1000 * 0.3048 = 304.8.
    ScriptedInteraction ui;
    s.scalerIn = 0.3048;
    ui.answerPath(output);
    EXPECT_TRUE(ConvertAsciiFile(engine, s, ui));
    // Y is scaled too: 6000000 × 0.3048 = 1828800.0. With the same zone and datum on both sides,
    // the scaled input comes out unchanged.
    EXPECT_EQ(ReadText(output).substr(69), "       304.8 1828800.0\n") << ReadText(output);
}

TEST_F(AsciiConversionTest, CarriageReturnsFollowTheFirstLine) {
    WriteText(input, "    500000.0 6000000.0\r\n    500000.0 6000000.0\n");
    AsciiConversionSettings s = Settings();
    s.columns = {0, 5, 8, 1, 14, 9, 1};
    ui.answerPath(output);
    EXPECT_TRUE(ConvertAsciiFile(engine, s, ui));
    // The first line ends in CR LF, so every output line does, including the second, which had a
    // bare line feed.
    EXPECT_EQ(ReadText(output), "    500000.0 6000000.0\r\n    500000.0 6000000.0\r\n");
}

TEST_F(AsciiConversionTest, TrailingEmptyLineCannotBeRead) {
    WriteText(input, "    500000.0 6000000.0\n    500000.0 6000000.0\n\n");
    AsciiConversionSettings s = Settings();
    s.columns = {0, 5, 8, 1, 14, 9, 1};
    ui.answerPath(output);
    // The empty third line is a plain read error with no question asked. It is dropped, and the
    // run still ends with the completion message.
    ConvertAsciiFile(engine, s, ui);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "unable to read data at line number: 3");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[1].text, "conversion completed");
    EXPECT_EQ(ReadText(output), "    500000.0 6000000.0\n    500000.0 6000000.0\n");
}

TEST_F(AsciiConversionTest, FailingLinesAreLeftOut) {
    WriteText(input,
              "    500000.0 6000000.0\n"
              "         0.0 6000000.0\n"
              "    500001.0 6000000.0\n"
              "         0.0 6000000.0\n"
              "    500002.0 6000000.0\n");
    AsciiConversionSettings s = Settings();
    s.columns = {0, 5, 8, 1, 14, 9, 1};
    struct Case {
        Answer answer;
        int questions;
        std::string output;
    };
    const Case cases[] = {
        {Answer::Retry,
         2,
         "    500000.0 6000000.0\n    500001.0 6000000.0\n    500002.0 6000000.0\n"},
        {Answer::Ignore,
         1,
         "    500000.0 6000000.0\n    500001.0 6000000.0\n    500002.0 6000000.0\n"},
        {Answer::Abort, 1, "    500000.0 6000000.0\n    500001.0 6000000.0\n"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        ui.answerPath(output);
        for (int k = 0; k < c.questions; ++k) ui.answer(c.answer);
        ConvertAsciiFile(engine, s, ui);
        EXPECT_EQ(ReadText(output), c.output);
        ASSERT_EQ(int(ui.messages.size()), c.questions + 1);
        EXPECT_EQ(ui.messages[0].title, "Error");
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_EQ(ui.messages[0].text.rfind("Error: line number 2\nInput UTM Coordinates:", 0), 0u)
            << ui.messages[0].text;
        EXPECT_TRUE(ui.allRepliesUsed());
    }
}

TEST_F(AsciiConversionTest, RefusesBeforeCreatingAnything) {
    WriteText(input, "    500000.0 6000000.0\n");
    const std::string link = dir.file("link.txt");
    // The link names the input under another path, so the refusal it gets shows the check compares
    // files, not just names.
    ASSERT_EQ(symlink(input.c_str(), link.c_str()), 0);
    struct Case {
        std::string output;
        std::string inputPath;
        const char* message;
    };
    // Each refusal leaves the input as it was, and no case creates the output file.
    const Case cases[] = {
        {input, input, "input and output files must have different names"},
        {link, input, "input and output files must have different names"},  // same file
        {output, dir.file("missing.txt"), "input and output files must be selected"},
        {output, "", "input and output files must be selected"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        AsciiConversionSettings s = Settings();
        s.inputPath = c.inputPath;
        ui.answerPath(c.output);
        EXPECT_FALSE(ConvertAsciiFile(engine, s, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ReadText(input), "    500000.0 6000000.0\n");
    }
    EXPECT_FALSE(FileExists(output));
}

TEST_F(AsciiConversionTest, PointConversion) {
    const int ed50 = DatumIndex(engine, "E1133");
    CoordinateSideSettings in, out;
    in.zone = "31";
    in.hemisphere = 'N';
    // CoordinateSideSettings holds a zero-based datum index, while Utm takes one-based: output
    // datumIndex 0 matches Utm(1, ...).
    in.datumIndex = ed50 - 1;
    out = in;
    out.datumIndex = 0;
    const auto point = ConvertAsciiPoint(engine, in, out, 650000, 5800000, ui);
    ASSERT_TRUE(point);
    // The expected point comes from driving the engine directly with the same datums, zone and
    // hemisphere. ConvertAsciiPoint must return exactly what that single conversion gives.
    Configure(engine, CoordinateDirection::Input, Utm(ed50, 31, 'N'));
    Configure(engine, CoordinateDirection::Output, Utm(1, 31, 'N'));
    SetPoint(engine, Utm(ed50, 31, 'N'), 650000, 5800000);
    ASSERT_EQ(engine.Convert(), 0);
    EXPECT_EQ(*point, Result(engine, Utm(1, 31, 'N')));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "conversion completed");

    ui.clear();
    // An easting of 0 fails: the error message comes first, the completion message is still shown,
    // and no point is returned.
    EXPECT_FALSE(ConvertAsciiPoint(engine, in, out, 0, 5800000, ui));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(ui.messages[0].text.rfind("Input UTM Coordinates:\n\n", 0), 0u);
    EXPECT_EQ(ui.messages[1].text, "conversion completed");
}

// ---- param.ini ------------------------------------------------------------------------------

TEST(XyFormats, SaveReplaceDeleteAndReloadBesideAForeignSection) {
    TempDir dir;
    const std::string folder = dir.file("config/trevmar");  // created by the first save
    const std::string ini = XyFormatFile(folder);
    ScriptedInteraction ui;
    // The fields run in this order: name, skipped lines, X and Y columns, X and Y widths, X and Y
    // decimals, scaler in and scaler out, as the written keys show. The name stays empty because
    // the save takes it from the text answer.
    XyFormat p190{"", 36, 47, 56, 9, 9, 1, 1, 1, 1};
    ui.answerText("p190");
    ASSERT_EQ(SaveXyFormatAsked(folder, p190, ui), std::optional<std::string>("p190"));
    // One section is headed FormatXY_ plus the name, with lower-case keys in a fixed order.
    EXPECT_EQ(ReadText(ini),
              "[FormatXY_p190]\nname=p190\nskiplines=36\nfirstcolumnx=47\nfirstcolumny=56\n"
              "widthx=9\nwidthy=9\ndecimalplacesx=1\ndecimalplacesy=1\nscalerin=1\nscalerout=1\n");

    // Another program's section and a second format, written by hand.
    WriteText(ini,
              ReadText(ini) +
                  "\n[Other]\nKey = value with = sign\n\n[FormatXY_feet]\n"
                  "name=feet\nscalerin=0.3048\n");
    // Names are listed in file order, and the section without the FormatXY_ prefix is left out.
    EXPECT_EQ(ListXyFormats(ini), (std::vector<std::string>{"p190", "feet"}));
    const auto feet = ReadXyFormat(ini, "feet");
    ASSERT_TRUE(feet);
    EXPECT_EQ(feet->scalerIn, 0.3048);
    EXPECT_EQ(feet->skipLines, 0);  // the defaults of missing keys
    EXPECT_EQ(feet->firstColumnX, 1);
    EXPECT_EQ(feet->widthY, 1);
    EXPECT_EQ(feet->decimalPlacesX, 2);
    EXPECT_EQ(feet->scalerOut, 1);

    // Replacing: asked, answered No, nothing written; answered Yes, replaced in place.
    const std::string before = ReadText(ini);
    // Saving under a name already present asks Yes/No first. No returns no name and leaves the
    // file byte for byte as it was.
    ui.answerText("p190");
    ui.answer(Answer::No);
    EXPECT_FALSE(SaveXyFormatAsked(folder, p190, ui));
    EXPECT_EQ(ReadText(ini), before);
    EXPECT_EQ(ui.messages.back().text,
              "Format with specified name already exist\r\nDo you want to replace it");
    EXPECT_EQ(ui.messages.back().title, "Warning!");
    p190.scalerOut = 3.280839895;
    ui.answerText("p190");
    ui.answer(Answer::Yes);
    // Yes rewrites the section where it stood, so the list order is unchanged and the foreign
    // section still follows with its blank line.
    ASSERT_TRUE(SaveXyFormatAsked(folder, p190, ui));
    EXPECT_EQ(ListXyFormats(ini), (std::vector<std::string>{"p190", "feet"}));
    EXPECT_EQ(ReadXyFormat(ini, "p190")->scalerOut, 3.280839895);
    EXPECT_NE(ReadText(ini).find("scalerout=3.280839895\n\n[Other]\nKey = value with = sign\n"),
              std::string::npos)
        << ReadText(ini);

    // Deleting, asked first.
    ui.answer(Answer::No);
    EXPECT_FALSE(DeleteXyFormatAsked(folder, "p190", ui));
    ui.answer(Answer::Yes);
    EXPECT_TRUE(DeleteXyFormatAsked(folder, "p190", ui));
    EXPECT_EQ(ui.messages.back().text, "Do you want to delete specified parameters");
    EXPECT_EQ(ListXyFormats(ini), (std::vector<std::string>{"feet"}));
    EXPECT_NE(ReadText(ini).find("[Other]\nKey = value with = sign\n"), std::string::npos);
    // With the format gone, nothing is asked. allRepliesUsed then shows that both scripted
    // deletion answers were consumed and none is left over.
    EXPECT_FALSE(DeleteXyFormatAsked(folder, "p190", ui));  // gone: nothing asked
    EXPECT_TRUE(ui.allRepliesUsed());
}

TEST(XyFormats, NamesThatCannotBeSaved) {
    TempDir dir;
    ScriptedInteraction ui;
    // Empty, blank, bracketed and two-line names are each refused with an error message; a closing
    // bracket or a line break could not stand inside a one-line section header.
    for (const char* name : {"", "   ", "a]b", "two\nlines"}) {
        ui.answerText(name);
        EXPECT_FALSE(SaveXyFormatAsked(dir.path(), XyFormat{}, ui)) << name;
        EXPECT_EQ(ui.messages.back().kind, MessageKind::Error);
    }
    ui.answerCancel();
    // Cancelling the name question saves nothing, and after all these refusals the format file was
    // never created.
    EXPECT_FALSE(SaveXyFormatAsked(dir.path(), XyFormat{}, ui));
    EXPECT_FALSE(FileExists(XyFormatFile(dir.path())));
    // No settings folder: said, not silently ignored.
    ui.clear();
    // An empty folder path gets its own message rather than a silent failure.
    EXPECT_FALSE(SaveXyFormatAsked("", XyFormat{}, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "unable to locate settings folder");
}

TEST(XyFormats, SettingsFolderFollowsXdg) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // setenv may invalidate the pointer getenv returned, so the old value is copied before the
    // variable changes.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsFolder(), "/tmp/cfg/trevmar");
    unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset, the folder falls back to $HOME/.config. The old value is
    // restored only if one existed, since otherwise the variable is already unset.
    EXPECT_EQ(SettingsFolder(), std::string(std::getenv("HOME")) + "/.config/trevmar");
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace

namespace {

TEST(AsciiConversionStop, EndsAfterTheLineInHandAndSaysSo) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    TempDir dir;
    std::string text;
    for (int k = 0; k < 10; ++k) text += "    500000.0 6000000.0\n";
    WriteText(dir.file("in.txt"), text);
    AsciiConversionSettings s;
    s.inputPath = dir.file("in.txt");
    s.columns = {0, 5, 8, 1, 14, 9, 1};
    ScriptedInteraction ui;
    ui.answerPath(dir.file("out.txt"));
    ui.stopAfterPumps = 3;
    ConvertAsciiFile(engine, s, ui);
    EXPECT_EQ(ReadText(dir.file("out.txt")), text.substr(0, 3 * 23));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The stop message replaces "conversion completed" and is the only message shown.
    EXPECT_EQ(ui.messages[0].text,
              "conversion stopped after line number: 3; the output holds the lines converted "
              "before it");
}

}  // namespace
