/*
 * Exercises SegyFileList, a list of paths that each carry a checked and a marked flag and are kept
 * either sorted or in the order they were added, and ForEachCheckedSegyFile, which opens checked
 * paths in turn and hands each opened file to a callback. The tests cover insertion order and
 * duplicate paths, AddTested setting the checked flag from its own test of the file, bulk removal
 * and check changes, marked items surviving removal, and a walk that skips files that vanished or
 * turned invalid.
 */
#include "core/file_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

std::vector<std::string> Paths(const SegyFileList& list) {
    std::vector<std::string> paths;
    for (const FileListItem& item : list.items()) paths.push_back(item.path);
    return paths;
}

TEST(FileList, SortedOrUnsortedInsert) {
    SegyFileList sorted(true), unsorted(false);
    for (const char* path : {"/d/b.sgy", "/d/a.sgy", "/d/C.sgy", "/d/B.sgy"}) {
        sorted.Add(path, true);
        unsorted.Add(path, true);
    }
    // Sorting ignores case, and a tie keeps B.sgy ahead of b.sgy even though b.sgy was added
    // first.
    EXPECT_EQ(Paths(sorted),
              (std::vector<std::string>{"/d/a.sgy", "/d/B.sgy", "/d/b.sgy", "/d/C.sgy"}));
    EXPECT_EQ(Paths(unsorted),
              (std::vector<std::string>{"/d/b.sgy", "/d/a.sgy", "/d/C.sgy", "/d/B.sgy"}));
    EXPECT_EQ(sorted.Add("/d/a.sgy", false), 0) << "a path already listed is not added twice";
    EXPECT_EQ(sorted.size(), 4);
    EXPECT_FALSE(sorted.item(0).checked);
    // An unsorted list appends the same path again, at index 4.
    EXPECT_EQ(unsorted.Add("/d/a.sgy", true), 4) << "an order of processing may name a file twice";
}

TEST(FileList, AddingTestsTheFile) {
    TempDir dir;
    WriteBytes(dir.file("short.sgy"), std::vector<uint8_t>(3599, 0));
    WriteSegy(dir.file("good.sgy"), SegyLayout{});
    SegyFileList list;
    list.AddTested(dir.file("short.sgy"));
    list.AddTested(dir.file("good.sgy"));
    // AddTested gives the 3599-byte file and the valid file opposite checked flags.
    EXPECT_TRUE(list.item(0).checked);
    EXPECT_FALSE(list.item(1).checked);
}

TEST(FileList, RemoveRunsOfCheckedOrUnchecked) {
    // With this pattern, RemoveChecked keeps f2, f4 and f5, and RemoveUnchecked keeps f0, f1 and
    // f3, all three of which are checked.
    const bool states[] = {true, true, false, true, false, false};
    SegyFileList checked(false), unchecked(false);
    for (int i = 0; i < 6; ++i) {
        checked.Add("f" + std::to_string(i), states[i]);
        unchecked.Add("f" + std::to_string(i), states[i]);
    }
    checked.RemoveChecked();
    EXPECT_EQ(Paths(checked), (std::vector<std::string>{"f2", "f4", "f5"}));
    unchecked.RemoveUnchecked();
    EXPECT_EQ(Paths(unchecked), (std::vector<std::string>{"f0", "f1", "f3"}));
    // All three remaining items are checked, so flipping every flag leaves none checked, and
    // CheckAll then sets all three.
    unchecked.ReverseChecks();
    EXPECT_TRUE(unchecked.CheckedPaths().empty());
    unchecked.CheckAll();
    EXPECT_EQ(unchecked.CheckedPaths().size(), 3u);
}

TEST(FileList, MarkersFollowTheirFiles) {
    SegyFileList list(true);
    list.Add("c", true);
    list.Add("e", true);
    // In the sorted list "c" is index 0 and "e" is index 1, so RemoveChecked takes away "c" and
    // keeps the marked, unchecked "e".
    list.SetMarked(1, true);  // "e"
    list.SetChecked(1, false);
    list.RemoveChecked();
    ASSERT_EQ(Paths(list), std::vector<std::string>{"e"});
    EXPECT_FALSE(list.item(0).checked) << "a marked unchecked item stays unchecked";
    list.Add("a", false);
    list.Add("b", true);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"a", "b", "e"}));
    EXPECT_TRUE(list.item(2).marked);
    EXPECT_TRUE(list.item(2).checked) << "adding files checks every marked item";
    EXPECT_FALSE(list.item(0).marked);
    list.RemoveAll();
    EXPECT_EQ(list.size(), 0);
}

TEST(FileList, RunWalkSkipsMissingAndInvalidFiles) {
    TempDir dir;
    WriteSegy(dir.file("a.sgy"), SegyLayout{});
    WriteSegy(dir.file("b.sgy"), SegyLayout{});
    WriteSegy(dir.file("c.sgy"), SegyLayout{});
    WriteSegy(dir.file("d.sgy"), SegyLayout{});
    SegyFileList list;
    for (const char* name : {"a.sgy", "b.sgy", "c.sgy", "d.sgy"}) list.AddTested(dir.file(name));
    list.SetChecked(3, false);
    // Of the four paths, b is deleted, c is overwritten with 100 bytes, and d is unchecked, so
    // only a reaches the callback and only c produces a message.
    std::remove(dir.file("b.sgy").c_str());                    // gone after adding: silent
    WriteBytes(dir.file("c.sgy"), std::vector<uint8_t>(100));  // invalid after adding: reported
    ScriptedInteraction ui;
    std::vector<std::string> seen;
    // The return value counts the files the callback ran on.
    const int handled = ForEachCheckedSegyFile(list.CheckedPaths(), ui, [&](SegyFile& file) {
        seen.push_back(file.fileName);
        return true;
    });
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(seen, std::vector<std::string>{dir.file("a.sgy")});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(dir.file("c.sgy"), 0), 0u);

    WriteSegy(dir.file("b.sgy"), SegyLayout{});
    WriteSegy(dir.file("c.sgy"), SegyLayout{});
    seen.clear();
    // A callback that returns false ends the walk; with b and c valid again, only the first file
    // is seen.
    ForEachCheckedSegyFile(list.CheckedPaths(), ui, [&](SegyFile& file) {
        seen.push_back(file.fileName);
        return false;  // stop after the first
    });
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
