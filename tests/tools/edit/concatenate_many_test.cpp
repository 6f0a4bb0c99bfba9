/*
 * Tests ConcatenateMany, which joins the checked files of a SegyFileList into one output whose
 * textual header, binary header and trace length come from the list's first entry. Each test
 * writes inputs with WriteSegy from a SegyLayout of samples, format code, sample interval and
 * trace count, runs the tool through a ScriptedInteraction and checks the returned counts, the
 * status and message texts, and the output bytes. The refusals cover an unreadable first entry, an
 * empty list, a full disk, and an output that names an input by another path, a symlink or a hard
 * link; every refusal must leave the inputs unchanged.
 */
#include "tools/edit/concatenate_many.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/number_formats.h"
#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

class ConcatenateManyTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name, SegyLayout layout) {
        return WriteSegy(dir.file(name), layout);
    }
    TempDir dir;
    ScriptedInteraction ui;
    SegyFileList list{false};
};

// Every trace of the first file is 240 + 10 * 4 = 280 bytes. The 5-sample file gives 260-byte
// traces that are filled with zeros to 280, and the 20-sample file gives 320-byte traces that are
// cut to 280; the counts are 2 + 1 + 1 + 1 = 5 traces.
TEST_F(ConcatenateManyTest, TracesCutOrFilledToTheFirstFile) {
    const std::string first = Make("first.sgy", {10, 1, 2000, 2});
    const std::string shorter = Make("short.sgy", {5, 1, 2000, 1});
    const std::string longer = Make("long.sgy", {20, 1, 2000, 1});
    for (const std::string& p : {first, shorter, longer, shorter}) list.Add(p, true);
    const std::string out = dir.file("out.sgy");
    const auto result = ConcatenateMany(list, out, ui);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.filesConcatenated, 4) << "a file listed twice is appended twice";
    EXPECT_EQ(result.tracesWritten, 5);
    EXPECT_EQ(ui.statusTexts.back(), "Number of files concatenated = 4, 5 traces written");

    const auto bytes = ReadBytes(out), firstBytes = ReadBytes(first),
               shortBytes = ReadBytes(shorter), longBytes = ReadBytes(longer);
    ASSERT_EQ(bytes.size(), 3600u + 5 * 280);
    EXPECT_EQ(0, std::memcmp(bytes.data(), firstBytes.data(), 3200))
        << "text header of the first file";
    // The expected binary header holds only interval 2000 at offset 16, samples 10 at offset 20
    // and format 1 at offset 24, with every other byte zero.
    std::vector<uint8_t> binary(400, 0);
    WriteInt16BE(2000, 16, binary.data());
    WriteInt16BE(10, 20, binary.data());
    WriteInt16BE(1, 24, binary.data());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3200, bytes.begin() + 3600), binary);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 3600, firstBytes.data() + 3600, 2 * 280));
    const uint8_t* filled = bytes.data() + 3600 + 2 * 280;
    EXPECT_EQ(0, std::memcmp(filled, shortBytes.data() + 3600, 260));
    for (int i = 260; i < 280; ++i) EXPECT_EQ(filled[i], 0) << i;
    EXPECT_EQ(0, std::memcmp(bytes.data() + 3600 + 3 * 280, longBytes.data() + 3600, 280));
    // The second appearance of the short file must match the first one, zero fill included.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 3600 + 4 * 280, filled, 280));
}

// The unchecked first file still sets the layout but adds none of its 2 traces; only the second
// file's 3 traces are written. Its format code 5 differs from the first file's 1, which raises one
// message naming it.
TEST_F(ConcatenateManyTest, UncheckedFirstFileDefinesButIsNotWritten) {
    const std::string first = Make("first.sgy", {10, 1, 2000, 2});
    const std::string second = Make("second.sgy", {10, 5, 2000, 3});
    list.Add(first, false);
    list.Add(second, true);
    const auto result = ConcatenateMany(list, dir.file("out.sgy"), ui);
    EXPECT_EQ(result.filesConcatenated, 1);
    EXPECT_EQ(ReadBytes(dir.file("out.sgy")).size(), 3600u + 3 * 280);
    ASSERT_EQ(ui.messages.size(), 1u) << "a different sample format is pointed out";
    EXPECT_NE(ui.messages[0].text.find(second), std::string::npos);
}

TEST_F(ConcatenateManyTest, UnreadableFirstEntryOrEmptyListWritesNothing) {
    // 3700 zero bytes do not make a readable first entry, so nothing may be created even though a
    // good file follows it.
    WriteBytes(dir.file("bad.sgy"), std::vector<uint8_t>(3600 + 100, 0));
    list.Add(dir.file("bad.sgy"), true);
    list.Add(Make("good.sgy", {10, 1, 2000, 2}), true);
    EXPECT_FALSE(ConcatenateMany(list, dir.file("out.sgy"), ui).written);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.sgy")));
    ASSERT_EQ(ui.messages.size(), 1u) << "one box: the tool's text, then why";
    EXPECT_EQ(ui.messages[0].text.rfind("File " + dir.file("out.sgy") + " can not be created\n", 0),
              0u);
    EXPECT_GT(ui.messages[0].text.size(),
              ("File " + dir.file("out.sgy") + " can not be created\n").size());

    SegyFileList empty;
    EXPECT_FALSE(ConcatenateMany(empty, dir.file("out.sgy"), ui).written);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.sgy")));
}

TEST_F(ConcatenateManyTest, OutputThatIsAListedFileIsRefused) {
    const std::string a = Make("a.sgy", {10, 1, 2000, 2});
    const std::string b = Make("b.sgy", {10, 1, 2000, 2});
    list.Add(a, true);
    list.Add(b, true);
    const auto before = ReadBytes(b);
    // "/./b.sgy" names b by a different string, so the check must compare the files themselves and
    // not the path text.
    EXPECT_FALSE(ConcatenateMany(list, dir.path() + "/./b.sgy", ui).written);
    EXPECT_EQ(ReadBytes(b), before);
    ASSERT_EQ(ui.messages.size(), 1u);
}

TEST_F(ConcatenateManyTest, AFullDiskIsReportedAndInputsAreKept) {
    const std::string a = Make("a.sgy", {10, 1, 2000, 20});
    const std::string b = Make("b.sgy", {10, 1, 2000, 20});
    list.Add(a, true);
    list.Add(b, true);
    const auto beforeA = ReadBytes(a), beforeB = ReadBytes(b);
    {
        // The two inputs hold 40 traces, but the limit allows only 25 traces' worth of output, so
        // writing fails partway; the inner scope removes the limit before the inputs are read
        // back.
        FileSizeLimit limit(3600 + 25 * 280);
        EXPECT_FALSE(ConcatenateMany(list, dir.file("out.sgy"), ui).written);
    }
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find(dir.file("out.sgy")), std::string::npos)
        << ui.messages.back().text;
    EXPECT_EQ(ReadBytes(a), beforeA);
    EXPECT_EQ(ReadBytes(b), beforeB);
}

TEST_F(ConcatenateManyTest, AnOutputLinkedToAListedFileIsRefused) {
    const std::string a = Make("a.sgy", {10, 1, 2000, 2});
    const std::string b = Make("b.sgy", {10, 1, 2000, 2});
    list.Add(a, true);
    list.Add(b, true);
    // The symlink leads to b and the hard link shares a's inode; each name must be refused with
    // one message, two in all.
    ASSERT_EQ(::symlink(b.c_str(), dir.file("soft.sgy").c_str()), 0);
    ASSERT_EQ(::link(a.c_str(), dir.file("hard.sgy").c_str()), 0);
    const auto beforeA = ReadBytes(a), beforeB = ReadBytes(b);
    for (const char* name : {"soft.sgy", "hard.sgy"}) {
        EXPECT_FALSE(ConcatenateMany(list, dir.file(name), ui).written) << name;
        EXPECT_EQ(ReadBytes(a), beforeA) << name;
        EXPECT_EQ(ReadBytes(b), beforeB) << name;
    }
    EXPECT_EQ(ui.messages.size(), 2u);
}

}  // namespace
