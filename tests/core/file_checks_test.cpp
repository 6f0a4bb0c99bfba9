/*
 * Exercises the two SEG-Y file tests, IsSegyFile, which only answers, and CheckSegyFile, which
 * also reports one error through the interaction, together with SameFile. Each case writes
 * hand-built bytes into a temporary folder and compares both answers and the exact message. The
 * cases show the two checks can disagree: interval 20000 fails IsSegyFile yet passes CheckSegyFile
 * silently, and format 4 passes both.
 */
#include "core/file_checks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// One file to test: the bytes written under name, the expected IsSegyFile answer, and the text
// expected after the path in the single error message.
struct CheckCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool isSegy;
    std::string checkMessage;  // empty: CheckSegyFile answers true
};

std::vector<uint8_t> WithInterval(int interval) {
    // Ten samples of format code 1 in two traces, with only the sample interval varied.
    return MakeSegyBytes(SegyLayout{10, 1, interval, 2});
}

TEST(FileChecks, BothChecksOnEachKindOfFile) {
    TempDir dir;
    auto longer = MakeSegyBytes(SegyLayout{10, 1, 2000, 2});
    // One extra byte means the size no longer equals the headers plus a whole number of traces,
    // which is reported as a possible variable trace length.
    longer.push_back(0);
    auto allSamples = MakeSegyBytes(SegyLayout{10, 1, 2000, 0});
    // Offset 3220 is binary header byte 21, samples per trace. Storing 0xFFFF there must be read
    // as 65535, not -1, and the resize adds exactly one trace: 3600 + 240 + 65535 * 4 bytes.
    WriteInt16BE(0xFFFF, 3220, allSamples.data());  // 65535 samples, one trace
    allSamples.resize(3600 + 240 + 65535 * 4);
    auto negativeCode = MakeSegyBytes(SegyLayout{10, 1, 2000, 2});
    // Offset 3224 is binary header byte 25, the format code, stored here as the 16-bit value -1.
    WriteInt16BE(-1, 3224, negativeCode.data());

    const std::vector<CheckCase> cases = {
        {"good.sgy", MakeSegyBytes(SegyLayout{}), true, ""},
        {"header-only.sgy",
         MakeSegyBytes(SegyLayout{10, 1, 2000, 0}),
         false,
         "\nUnknown file format\npossible: variable trace length\nThe file holds no traces: it "
         "ends after its headers."},
        {"3599.sgy",
         std::vector<uint8_t>(3599, 0),
         false,
         "\nUnknown file format\nFile smaller than 3600 bytes"},
        {"empty.sgy", {}, false, "\nUnknown file format\nFile smaller than 3600 bytes"},
        {"interval0.sgy", WithInterval(0), false, "\nUnusual sample interval = 0"},
        {"interval20000.sgy", WithInterval(20000), false, ""},
        {"interval-4000.sgy", WithInterval(-4000), false, ""},
        {"format4.sgy", MakeSegyBytes(SegyLayout{10, 4, 2000, 2}), true, ""},
        {"format7.sgy",
         MakeSegyBytes(SegyLayout{10, 7, 2000, 2}),
         false,
         "\nUnknown sample code 7\nFormat code 7 (3-byte two's complement integer) only exists "
         "from revision 2 on, and the file is of revision 0.0."},
        {"format-1.sgy", negativeCode, false, "\nUnknown sample code -1"},
        {"one-byte-longer.sgy",
         longer,
         false,
         "\nUnknown file format\npossible: variable trace length"},
        {"65535-samples.sgy", allSamples, true, ""},
    };
    for (const CheckCase& c : cases) {
        const std::string path = dir.file(c.name);
        WriteBytes(path, c.bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(IsSegyFile(path), c.isSegy) << c.name;
        EXPECT_EQ(CheckSegyFile(path, ui), c.checkMessage.empty()) << c.name;
        if (c.checkMessage.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.name;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.name;
            // The message is the path followed directly by checkMessage, which is why every
            // expected text starts with a newline.
            EXPECT_EQ(ui.messages[0].text, path + c.checkMessage);
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        }
    }
}

TEST(FileChecks, MissingFileAndFolderGiveTheOpenError) {
    TempDir dir;
    // A folder fails to open in the same way as a missing file; rfind with position 0 tests that
    // the message starts with the open-error prefix.
    for (const std::string& path : {dir.file("missing.sgy"), dir.path()}) {
        ScriptedInteraction ui;
        EXPECT_FALSE(IsSegyFile(path));
        EXPECT_FALSE(CheckSegyFile(path, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.rfind("Cannot open file \"" + path + "\". ", 0), 0u)
            << ui.messages[0].text;
    }
}

TEST(FileChecks, SameFileComparesIdentityNotSpelling) {
    TempDir dir;
    WriteSegy(dir.file("a.sgy"), SegyLayout{});
    WriteSegy(dir.file("b.sgy"), SegyLayout{});
    ASSERT_EQ(::link(dir.file("a.sgy").c_str(), dir.file("hard.sgy").c_str()), 0);
    // A path with "/./" and a hard link both name a.sgy; a different file and a path that does not
    // exist compare unequal.
    EXPECT_TRUE(SameFile(dir.file("a.sgy"), dir.path() + "/./a.sgy"));
    EXPECT_TRUE(SameFile(dir.file("a.sgy"), dir.file("hard.sgy")));
    EXPECT_FALSE(SameFile(dir.file("a.sgy"), dir.file("b.sgy")));
    EXPECT_FALSE(SameFile(dir.file("a.sgy"), dir.file("none.sgy")));
}

}  // namespace
