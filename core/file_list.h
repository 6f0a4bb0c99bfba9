// The list of SEG-Y files a batch tool works on: paths with a check state (and, for one tool, a
// marker that travels with its file), kept sorted or in the order of adding.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Interaction;
class SegyFile;

struct FileListItem {
    std::string path;
    bool checked = false;
    bool marked = false;
};

class SegyFileList {
public:
    explicit SegyFileList(bool sorted = true) : sorted_(sorted) {}

    bool sorted() const { return sorted_; }
    const std::vector<FileListItem>& items() const { return items_; }
    int size() const { return int(items_.size()); }
    const FileListItem& item(int index) const { return items_[std::size_t(index)]; }

    // Adds a path in its sorted place (or at the end) and returns its index. A sorted list holds
    // a path once: adding it again sets its check state instead. A list in the order of adding
    // is an order of processing, so there a path may stand twice (a file joined twice). Adding
    // also checks every item that carries a marker.
    int Add(const std::string& path, bool checked);
    // Adds a path checked when IsSegyFile accepts it, unchecked otherwise.
    int AddTested(const std::string& path);
    int IndexOf(const std::string& path) const;

    void SetChecked(int index, bool checked) { items_[std::size_t(index)].checked = checked; }
    void SetMarked(int index, bool marked) { items_[std::size_t(index)].marked = marked; }
    void RemoveAll() { items_.clear(); }
    void RemoveChecked();
    void RemoveUnchecked();
    void CheckAll();
    void UncheckAll();
    void ReverseChecks();

    std::vector<std::string> CheckedPaths() const;
    std::vector<std::string> UncheckedPaths() const;

private:
    bool sorted_;
    std::vector<FileListItem> items_;
};

// The order of a sorted list: case-insensitive, as people read file names, then case-sensitive
// so the order is total.
bool PathLess(const std::string& a, const std::string& b);

// The walk every batch tool makes: for each checked path in list order, skip files that no
// longer exist (silently) and files CheckSegyFile refuses (it has shown why), open the rest and
// hand them to `work`. `work` returns false to stop the walk. Returns the number of files
// handed to `work`.
int ForEachCheckedSegyFile(const std::vector<std::string>& checkedPaths, Interaction& ui,
                           const std::function<bool(SegyFile& file)>& work);
