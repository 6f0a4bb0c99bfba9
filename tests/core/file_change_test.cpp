// The lock of a run that changes a file: one run at a time on a file however its path is
// spelled, in this process or in another, and the lock gone with a process that was killed.
#include "core/file_change.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

class FileChangeTest : public ::testing::Test {
protected:
    void SetUp() override { path = WriteSegy(dir.file("line.sgy"), SegyLayout{}); }
    TempDir dir;
    ScriptedInteraction ui;
    std::string path;
};

// The lock belongs to the file, not to the text of its path.
TEST_F(FileChangeTest, ASecondRunOnTheFileIsRefusedHoweverItsPathIsSpelled) {
    ASSERT_EQ(::symlink(path.c_str(), dir.file("link.sgy").c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), dir.file("hard.sgy").c_str()), 0);
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    for (const std::string& second : {path,
                                     dir.file("link.sgy"),
                                     dir.file("hard.sgy"),
                                     std::string("line.sgy"),
                                     dir.path() + "/./line.sgy"}) {
        SCOPED_TRACE(second);
        ScriptedInteraction quiet;
        auto first = FileChangeScope::Begin(path, FileChangeKind::InPlace, quiet);
        ASSERT_TRUE(first);
        EXPECT_TRUE(quiet.messages.empty());
        const int refusedBefore = FileChangeScope::RefusedCount();
        EXPECT_FALSE(FileChangeScope::Begin(second, FileChangeKind::Replacement, ui));
        EXPECT_EQ(FileChangeScope::RefusedCount(), refusedBefore + 1);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().kind, MessageKind::Error);
        EXPECT_EQ(ui.messages.back().text, FileInUseText(second));
        first.reset();  // the first run ends: the file is free again
        EXPECT_TRUE(FileChangeScope::Begin(second, FileChangeKind::InPlace, ui));
    }
    EXPECT_EQ(::chdir(before), 0);
    std::free(before);
    // Another file is not held by this one's lock.
    const std::string other = WriteSegy(dir.file("other.sgy"), SegyLayout{});
    auto held = FileChangeScope::Begin(path, FileChangeKind::InPlace, ui);
    EXPECT_TRUE(FileChangeScope::Begin(other, FileChangeKind::InPlace, ui));
    EXPECT_EQ(FileInUseText(path),
              "File \"" + path +
                  "\" is in use: another run is changing it and holds its lock. Nothing was "
                  "written; run this again once that run has ended.");
}

TEST_F(FileChangeTest, TheLockOfAKilledProcessIsReleased) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ScriptedInteraction silent;
        auto scope = FileChangeScope::Begin(path, FileChangeKind::InPlace, silent);
        const char held = scope ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) _exit(1);
        for (;;) ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_FALSE(FileChangeScope::Begin(path, FileChangeKind::InPlace, ui));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(FileChangeScope::Begin(path, FileChangeKind::InPlace, ui));
    ::close(ready[0]);
    ::close(ready[1]);
}

// A window keeps its file open; when another program has put a new file at the path since, a
// change would go to the old one, which nobody sees any more.
TEST_F(FileChangeTest, AnOpenFileWhosePathNowNamesAnotherIsRefused) {
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    EXPECT_TRUE(FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui));
    const std::string replacement = WriteSegy(dir.file("new.sgy"), SegyLayout{});
    ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
    EXPECT_FALSE(FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("was replaced by another program"), std::string::npos)
        << ui.messages.back().text;
}

}  // namespace
