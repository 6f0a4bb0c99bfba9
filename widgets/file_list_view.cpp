/*
 * Shows a SegyFileList as a checkable list widget, with buttons that add, remove, check and
 * uncheck files. A context-menu action and a double-click open a file through launchers set for
 * the whole program, and local files can optionally be dropped in. list_ holds the state: each
 * button change goes through Change, which edits list_, rebuilds the widget in refresh and emits
 * listChanged. Check-box clicks go the other way, from item to list_ in ItemChanged. The
 * refreshing_ flag keeps the signals raised by the rebuild itself from being taken as user edits.
 */
#include "widgets/file_list_view.h"

#include <QDragEnterEvent>
#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "widgets/form_interaction.h"

namespace {
// Function-local statics hold the launchers for the whole program, shared by every list view. Each
// is empty until set and is tested before every call.
std::function<void(const std::string&)>& Launcher() {
    static std::function<void(const std::string&)> launcher;
    return launcher;
}
std::function<void(const std::string&)>& SectionLauncher() {
    static std::function<void(const std::string&)> launcher;
    return launcher;
}

QPushButton* ListButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}
}  // namespace

void SetHeaderViewerLauncher(std::function<void(const std::string&)> launcher) {
    Launcher() = std::move(launcher);
}

void SetSectionViewLauncher(std::function<void(const std::string&)> launcher) {
    SectionLauncher() = std::move(launcher);
}

// Nothing happens while no section launcher is set.
void OpenSectionView(const std::string& path) {
    if (SectionLauncher()) SectionLauncher()(path);
}

TSegyFileListView::TSegyFileListView(const FileListOptions& options, QWidget* parent)
    : QWidget(parent), options_(options), list_(options.sorted) {
    setObjectName("SegyFileList");
    SegyCheckListBox = new QListWidget(this);
    SegyCheckListBox->setObjectName("SegyCheckListBox");
    SegyCheckListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With no eliding, full paths are shown, and the horizontal scroll bar reaches their ends.
    SegyCheckListBox->setTextElideMode(Qt::ElideNone);
    SegyCheckListBox->setUniformItemSizes(true);
    SegyCheckListBox->setMinimumWidth(260);
    if (!options.hint.isEmpty()) {
        SegyCheckListBox->setToolTip(options.hint);
        SegyCheckListBox->setStatusTip(options.hint);
    }
    if (options.acceptDrops) {
        // Drops are taken on the viewport, where drag events arrive, and eventFilter below handles
        // them.
        SegyCheckListBox->setAcceptDrops(true);
        SegyCheckListBox->viewport()->setAcceptDrops(true);
        SegyCheckListBox->setDragDropMode(QAbstractItemView::DropOnly);
        SegyCheckListBox->viewport()->installEventFilter(this);
    }

    SegyDataButton = ListButton(this, "SegyDataButton", options.selectCaption);
    RemoveAllButton = ListButton(this, "RemoveAllButton", "Remove All");
    RemoveCheckedButton = ListButton(this, "RemoveCheckedButton", "Remove Checked");
    // Optional buttons are made only when the options ask for them; the code below tests each
    // pointer before using it.
    if (options.removeUncheckedButton)
        RemoveUncheckedButton = ListButton(this, "RemoveUncheckedButton", "Remove Unchecked");
    if (options.checkAllButton) CheckAllButton = ListButton(this, "CheckAllButton", "Check All");
    UncheckAllButton = ListButton(this, "UncheckAllButton", "Uncheck All");
    ShowSectionItem = new QAction("Show section", this);
    ShowSectionItem->setObjectName("ShowSectionItem");
    // With ActionsContextMenu, the right-click menu shows the list's actions, here Show section.
    SegyCheckListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    SegyCheckListBox->addAction(ShowSectionItem);
    connect(ShowSectionItem, &QAction::triggered, this, &TSegyFileListView::ShowSectionItemClick);

    connect(SegyDataButton, &QPushButton::clicked, this, &TSegyFileListView::SegyDataButtonClick);
    connect(RemoveAllButton, &QPushButton::clicked, this, [this] {
        Change([](SegyFileList& l) { l.RemoveAll(); });
    });
    connect(RemoveCheckedButton, &QPushButton::clicked, this, [this] {
        Change([](SegyFileList& l) { l.RemoveChecked(); });
    });
    if (RemoveUncheckedButton)
        connect(RemoveUncheckedButton, &QPushButton::clicked, this, [this] {
            Change([](SegyFileList& l) { l.RemoveUnchecked(); });
        });
    if (CheckAllButton)
        connect(CheckAllButton, &QPushButton::clicked, this, [this] {
            Change([](SegyFileList& l) { l.CheckAll(); });
        });
    connect(UncheckAllButton, &QPushButton::clicked, this, [this] {
        Change([](SegyFileList& l) { l.UncheckAll(); });
    });
    connect(SegyCheckListBox, &QListWidget::itemChanged, this, &TSegyFileListView::ItemChanged);
    connect(SegyCheckListBox,
            &QListWidget::itemDoubleClicked,
            this,
            &TSegyFileListView::SegyCheckListBoxDblClick);
    // Row changes raised while refresh rebuilds the list are not reported.
    connect(SegyCheckListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_) emit currentFileChanged(row);
    });

    buttons_ = new QVBoxLayout;
    for (QPushButton* b : {SegyDataButton,
                           RemoveAllButton,
                           RemoveCheckedButton,
                           RemoveUncheckedButton,
                           CheckAllButton,
                           UncheckAllButton})
        if (b) buttons_->addWidget(b);
    auto* column = new QVBoxLayout;
    column->addLayout(buttons_);
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SegyCheckListBox, 1);
    layout->addLayout(column);
}

void TSegyFileListView::refresh() {
    refreshing_ = true;
    // The current row is saved before clearing and restored only if it still exists; for example,
    // row 5 is dropped when removals leave three rows.
    const int current = SegyCheckListBox->currentRow();
    SegyCheckListBox->clear();
    const QIcon marker = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const FileListItem& entry : list_.items()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.path), SegyCheckListBox);
        // Items are checkable but not editable, so only the check state can change from the list.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
        // Entries that the list marks get a warning icon.
        if (entry.marked) item->setIcon(marker);
    }
    if (current >= 0 && current < SegyCheckListBox->count())
        SegyCheckListBox->setCurrentRow(current);
    refreshing_ = false;
}

void TSegyFileListView::Change(const std::function<void(SegyFileList&)>& change) {
    change(list_);
    // The whole widget is rebuilt from list_ before listChanged is emitted, so listeners find the
    // list and the widget in agreement.
    refresh();
    emit listChanged();
}

void TSegyFileListView::AddFiles(const std::vector<std::string>& paths) {
    Change([&](SegyFileList& l) {
        for (const std::string& path : paths) {
            // options_.adding decides for each path whether it goes through AddTested or is added
            // checked or unchecked.
            switch (options_.adding) {
                case FileListOptions::Adding::Tested: l.AddTested(path); break;
                case FileListOptions::Adding::Unchecked: l.Add(path, false); break;
                case FileListOptions::Adding::Checked: l.Add(path, true); break;
            }
        }
    });
}

void TSegyFileListView::SegyDataButtonClick() {
    FileDialogOptions dialog;
    dialog.filter = "*sgy ; *segy|*.sgy;*.segy|all|*.*";
    // A cancelled dialog gives no paths and leaves the list unchanged.
    if (auto paths = FormInteraction(this).openFiles(dialog)) AddFiles(*paths);
}

int TSegyFileListView::currentIndex() const {
    QListWidgetItem* item = SegyCheckListBox->currentItem();
    // Only a current item that is also selected counts; an unselected current item gives -1.
    return item && item->isSelected() ? SegyCheckListBox->row(item) : -1;
}

std::string TSegyFileListView::currentPath() const {
    const int index = currentIndex();
    // The index is checked against list_, so an out-of-range row yields an empty path.
    return index >= 0 && index < list_.size() ? list_.item(index).path : std::string();
}

std::string TSegyFileListView::previewPath() const {
    // The preview file is chosen in this order: the selected file, then the first checked file,
    // then the first file; if there are none, an empty path.
    const std::string current = currentPath();
    if (!current.empty()) return current;
    const std::vector<std::string> checked = list_.CheckedPaths();
    if (!checked.empty()) return checked.front();
    return list_.size() > 0 ? list_.item(0).path : std::string();
}

void TSegyFileListView::SegyCheckListBoxDblClick() {
    const std::string path = currentPath();
    // A double-click opens the selected file when a header viewer launcher is set.
    if (!path.empty() && Launcher()) Launcher()(path);
}

void TSegyFileListView::ShowSectionItemClick() {
    const std::string path = currentPath();
    if (!path.empty()) OpenSectionView(path);
}

void TSegyFileListView::ItemChanged(QListWidgetItem* item) {
    // Check states set during refresh already come from list_ and are not written back.
    if (refreshing_) return;
    const int row = SegyCheckListBox->row(item);
    if (row < 0 || row >= list_.size()) return;
    // A user's check click is stored in list_ without a rebuild, since the widget already shows
    // it.
    list_.SetChecked(row, item->checkState() == Qt::Checked);
    emit listChanged();
}

bool TSegyFileListView::eventFilter(QObject* watched, QEvent* event) {
    // Drag events are handled only on the list viewport and only while the view is enabled;
    // otherwise they pass on.
    if (watched == SegyCheckListBox->viewport() && isEnabled()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // Drags carrying URLs are accepted so that the drop can happen; other drags fall
            // through to the default handling.
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths;
            // Only local file URLs become paths; other URLs are skipped. Even an empty result goes
            // through AddFiles, which rebuilds the list and emits listChanged.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
            drop->acceptProposedAction();
            AddFiles(paths);
            // Returning true keeps the list widget's own drop handling from running.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
