// The batch file list as a control: the check list of paths with its buttons beside it. One
// widget for every tool; the differences between tools are options, not copies.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/file_list.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

struct FileListOptions {
    bool sorted = true;  // false: kept in the order of adding
    enum class Adding { Tested, Unchecked, Checked };
    Adding adding = Adding::Tested;  // how a newly added file is checked
    QString selectCaption = "Select segy";
    bool removeUncheckedButton = true;
    bool checkAllButton = true;
    bool acceptDrops = false;  // files dropped from the desktop are added
    QString hint;
};

// Opens the header viewer on a path; installed by the application so this control need not
// know the viewer.
void SetHeaderViewerLauncher(std::function<void(const std::string&)> launcher);
// Opens a section view of a path; installed by the application likewise. Tool windows open it
// through OpenSectionView.
void SetSectionViewLauncher(std::function<void(const std::string&)> launcher);
void OpenSectionView(const std::string& path);

class TSegyFileListView : public QWidget {
    Q_OBJECT
public:
    explicit TSegyFileListView(const FileListOptions& options, QWidget* parent = nullptr);

    SegyFileList& list() { return list_; }
    const SegyFileList& list() const { return list_; }
    // Shows the list again after the model was changed directly.
    void refresh();
    void AddFiles(const std::vector<std::string>& paths);
    int currentIndex() const;
    std::string currentPath() const;  // empty when no file is chosen
    // The file a tool's preview shows: the chosen one, else the first checked, else the first.
    std::string previewPath() const;
    // The column of buttons, for tools that add their own below the six.
    QVBoxLayout* buttonColumn() const { return buttons_; }

    QListWidget* SegyCheckListBox;
    QPushButton* SegyDataButton;
    QPushButton* RemoveAllButton;
    QPushButton* RemoveCheckedButton;
    QPushButton* RemoveUncheckedButton = nullptr;
    QPushButton* CheckAllButton = nullptr;
    QPushButton* UncheckAllButton;
    // "Show section" in the list's context menu: a section view of the file under the pointer
    // (or the chosen one). Windows with a context menu of their own add it to theirs.
    QAction* ShowSectionItem;

    void SegyDataButtonClick();
    void SegyCheckListBoxDblClick();
    void ShowSectionItemClick();

signals:
    void currentFileChanged(int index);
    void listChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ItemChanged(QListWidgetItem* item);
    void Change(const std::function<void(SegyFileList&)>& change);

    FileListOptions options_;
    SegyFileList list_;
    QVBoxLayout* buttons_;
    bool refreshing_ = false;
};
