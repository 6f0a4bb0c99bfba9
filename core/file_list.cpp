/*
 * Keeps the batch tools' file list and walks its checked paths. Add first turns every marked item
 * checked. In a sorted list it then reuses an existing entry or inserts by binary search under
 * PathLess; an unsorted list appends. The items' order is what CheckedPaths returns and
 * ForEachCheckedSegyFile follows.
 */
#include "core/file_list.h"

#include <algorithm>
#include <cctype>

#include "core/file_checks.h"
#include "core/segy_file.h"

bool PathLess(const std::string& a, const std::string& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [&](unsigned char x, unsigned char y) {
            return lower(x) < lower(y);
        });
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(), [&](unsigned char x, unsigned char y) {
            return lower(x) < lower(y);
        });
    // "a.sgy" and "A.sgy" tie without case, so byte order puts "A.sgy" first; "a" still precedes
    // "B", although 'B' is the smaller byte.
    if (less || greater) return less;
    return a < b;
}

int SegyFileList::IndexOf(const std::string& path) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].path == path) return int(i);
    return -1;
}

int SegyFileList::Add(const std::string& path, bool checked) {
    for (FileListItem& item : items_)
        if (item.marked) item.checked = true;
    // An unsorted list skips the lookup, so the same path may be added twice.
    const int index = sorted_ ? IndexOf(path) : -1;
    if (index >= 0) {
        // A marked item stays checked even when it is re-added unchecked.
        items_[std::size_t(index)].checked = checked || items_[std::size_t(index)].marked;
        return index;
    }
    auto where = items_.end();
    // upper_bound needs items_ already in PathLess order; only Add inserts, and removals keep the
    // remaining order.
    if (sorted_)
        where = std::upper_bound(
            items_.begin(), items_.end(), path, [](const std::string& p, const FileListItem& item) {
                return PathLess(p, item.path);
            });
    where = items_.insert(where, FileListItem{path, checked, false});
    return int(where - items_.begin());
}

int SegyFileList::AddTested(const std::string& path) { return Add(path, IsSegyFile(path)); }

void SegyFileList::RemoveChecked() {
    items_.erase(
        std::remove_if(
            items_.begin(), items_.end(), [](const FileListItem& item) { return item.checked; }),
        items_.end());
}

void SegyFileList::RemoveUnchecked() {
    items_.erase(
        std::remove_if(
            items_.begin(), items_.end(), [](const FileListItem& item) { return !item.checked; }),
        items_.end());
}

void SegyFileList::CheckAll() {
    for (FileListItem& item : items_) item.checked = true;
}

void SegyFileList::UncheckAll() {
    for (FileListItem& item : items_) item.checked = false;
}

void SegyFileList::ReverseChecks() {
    for (FileListItem& item : items_) item.checked = !item.checked;
}

std::vector<std::string> SegyFileList::CheckedPaths() const {
    std::vector<std::string> paths;
    for (const FileListItem& item : items_)
        if (item.checked) paths.push_back(item.path);
    return paths;
}

std::vector<std::string> SegyFileList::UncheckedPaths() const {
    std::vector<std::string> paths;
    for (const FileListItem& item : items_)
        if (!item.checked) paths.push_back(item.path);
    return paths;
}

int ForEachCheckedSegyFile(const std::vector<std::string>& checkedPaths, Interaction& ui,
                           const std::function<bool(SegyFile& file)>& work) {
    int handled = 0;
    for (const std::string& path : checkedPaths) {
        // A path that no longer exists is skipped without a message and is not counted.
        if (!FileExists(path)) continue;
        if (!CheckSegyFile(path, ui)) continue;
        auto file = SegyFile::Open(path, ui);
        if (!file) continue;
        ++handled;
        // The file that stops the walk has already been counted.
        if (!work(*file)) break;
    }
    return handled;
}
