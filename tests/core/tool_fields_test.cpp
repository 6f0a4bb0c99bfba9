// The field tables' building blocks: finding a field by its option or an older spelling, the
// values as the command line writes them, the parameter list, and the one table of header value
// formats that the windows' lists, the command line's names and the word sizes come from.
#include "core/tool_fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/tool_runs.h"

namespace {

struct Sample {
    int32_t count = 7;
    double scale = 2.5;
    float cut = 0.25f;
    bool quick = false;
    HeaderValueFormat format = HeaderValueFormat::IeeeFloat;
    bool countGiven = false;
};

ToolFields SampleFields(Sample& s) {
    return {
        WholeField("count", s.count, 1, 99, "Count", "how many").alias({"number", "n"}),
        RealField("scale", s.scale, 0, 10, "Scale", "factor"),
        RealField("cut", s.cut, 0, 1, "Cut", "").note("fixed in the window"),
        SwitchField("quick", s.quick, "Quick", "skip the checks"),
        FormatField("format", s.format, CoordinateFormats(), "Format", "word format"),
    };
}

TEST(ToolFields, AFieldIsFoundByItsOptionOrAnOlderSpellingAndNothingElse) {
    Sample s;
    const ToolFields fields = SampleFields(s);
    for (const char* name : {"count", "number", "n"})
        EXPECT_EQ(FieldNamed(fields, name).whole, &s.count) << name;
    EXPECT_EQ(FieldNamed(fields, "quick").flag, &s.quick);
    EXPECT_THROW(FieldNamed(fields, "counts"), std::out_of_range);
    EXPECT_THROW(FieldNamed(fields, ""), std::out_of_range);
}

TEST(ToolFields, ValuesAreWrittenAsTheCommandLineTakesThem) {
    Sample s;
    const ToolFields fields = SampleFields(s);
    const struct {
        const char* option;
        const char* text;
    } cases[] = {{"count", "7"}, {"scale", "2.5"}, {"cut", "0.25"}, {"quick", "off"},
                 {"format", "ieee"}};
    for (const auto& c : cases) EXPECT_EQ(FieldNamed(fields, c.option).valueText(), c.text);
    // The table reads its target when asked, not when it was made.
    s.count = -3;
    s.format = HeaderValueFormat::Int16;
    s.quick = true;
    EXPECT_EQ(FieldNamed(fields, "count").valueText(), "-3");
    EXPECT_EQ(FieldNamed(fields, "format").valueText(), "int16");
    EXPECT_EQ(FieldNamed(fields, "quick").valueText(), "on");
    // A float is written as the shortest number that reads back as the same float.
    for (const float cut : {0.05f, 0.95f, 1.0f / 3.0f, 3.4e38f, 1e-7f}) {
        s.cut = cut;
        const std::string text = FieldNamed(fields, "cut").valueText();
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), cut) << text;
        EXPECT_LE(text.size(), 14u) << text;
    }
    // Numbers of a usual size are written without an exponent: "10", not "1e+01".
    for (const auto& [cut, text] : std::vector<std::pair<float, std::string>>{
             {0.05f, "0.05"}, {10.0f, "10"}, {60.0f, "60"}, {90.0f, "90"}, {250.5f, "250.5"},
             {-1200.0f, "-1200"}, {0.0f, "0"}}) {
        s.cut = cut;
        EXPECT_EQ(FieldNamed(fields, "cut").valueText(), text);
    }
}

TEST(ToolFields, TheParameterListGivesCaptionOptionRangeListDefaultAndTheWindowsOwnWay) {
    Sample s;
    ToolFields fields = SampleFields(s);
    fields[0].marks(s.countGiven, "the file's count");
    const std::vector<std::string> lines = FieldListLines(fields);
    ASSERT_EQ(lines.size(), fields.size());
    EXPECT_EQ(lines[0], "Count (--count): how many; 1 to 99; default the file's count");
    EXPECT_EQ(lines[2], "Cut (--cut); 0 to 1; default 0.25 (fixed in the window)");
    EXPECT_EQ(lines[4],
              "Format (--format): word format; 32 bit ibm int, 32 bit ibm float, 32 bit ieee; "
              "default ieee");
}

TEST(HeaderValueFormatTable, TextsNamesAndSizesComeFromOneTable) {
    const struct {
        HeaderValueFormat format;
        const char* text;
        const char* name;
        int size;
    } cases[] = {
        {HeaderValueFormat::Int32, "32 bit ibm int", "int32", 4},
        {HeaderValueFormat::IbmFloat, "32 bit ibm float", "ibm", 4},
        {HeaderValueFormat::IeeeFloat, "32 bit ieee", "ieee", 4},
        {HeaderValueFormat::Int16, "16 bit ibm int", "int16", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(HeaderValueFormatText(c.format), c.text);
        EXPECT_STREQ(HeaderValueFormatName(c.format), c.name);
        EXPECT_EQ(HeaderValueSize(c.format), c.size);
        EXPECT_EQ(HeaderValueFormatFromText(c.text), c.format);
        EXPECT_STREQ(kHeaderValueFormatTexts[int(c.format)], c.text);
    }
    EXPECT_EQ(AllHeaderValueFormats().size(), 4u);
}

TEST(RunTallies, ARunIsAllDoneOnlyWhenItFinishedAndNothingFailed) {
    EXPECT_TRUE(RunTally::Of(false, 3, 3).allDone());
    EXPECT_FALSE(RunTally::Of(true, 3, 3).allDone());  // stopped after the last file
    const RunTally partial = RunTally::Of(false, 2, 5);
    EXPECT_FALSE(partial.allDone());
    EXPECT_EQ(partial.done, 2);
    EXPECT_EQ(partial.failed, 3);
    EXPECT_TRUE(RunTally::Completed(true).allDone());
    for (RunOutcome outcome : {RunOutcome::Stopped, RunOutcome::Cancelled, RunOutcome::Failed})
        EXPECT_FALSE(RunTally::Ended(outcome).allDone());
}

}  // namespace
