// "Write XY": the 2D navigation writer window. A navigation file is read in fixed columns into
// lines; SEG-Y files are linked to lines by name or by hand; the run writes X and Y by shotpoint.
#pragma once

#include "core/file_list.h"
#include "tools/nav/write_nav2d.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TStatusProgressBar;

class TFormatForm : public TToolDialog {
    Q_OBJECT
public:
    TFormatForm();

    QLineEdit* NavFileEdit;
    QPushButton* NavFileButton;
    QPushButton* ReadNavButton;
    QGroupBox* FormatGroup;  // "Edit navigation file format"
    QComboBox* PredifinedFormats;
    QSpinBox* SkipLines;
    QSpinBox* LineNameStart;
    QSpinBox* LineNameEnd;
    QSpinBox* SpStartColumn;
    QSpinBox* SpEndColumn;
    QSpinBox* EastingStartColumn;
    QSpinBox* EastingEndColumn;
    QSpinBox* NorthingStartColumn;
    QSpinBox* NorthingEndColumn;
    QComboBox* TabSizeCombo;
    QGroupBox* SpGroup;  // "SP format in segy trace header"
    QComboBox* SpFormat;
    QSpinBox* SpByteLoc;
    QSpinBox* SpScaler;
    QGroupBox* XYGroup;  // "XY format in segy trace header"
    QComboBox* XYFormat;
    QSpinBox* XByteLoc;
    QSpinBox* YByteLoc;
    QCheckBox* CheckBox1;
    QListWidget* NavListBox;
    QPushButton* SpeedButton2;  // automatic association
    QPushButton* SpeedButton1;  // manual association
    QTreeWidget* ListView1;
    QPushButton* SegyDataButton;
    QPushButton* RemoveAllButton;
    QPushButton* RemoveAllCheckedButton;
    QPushButton* RemoveUncheckedButton;
    QPushButton* CheckAllButton;
    QPushButton* UncheckedAllButton;
    QPushButton* ClearNavButton;
    QPushButton* WriteNavButton;
    QPushButton* Help3Button;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    // The model behind the two lists.
    const SegyFileList& files() const { return files_; }
    const Navigation& navigation() const { return navigation_; }
    const NavLinks& links() const { return links_; }
    // Adds files unchecked and unlinked, as the "Select segy" dialog does.
    void AddFiles(const std::vector<std::string>& paths);
    // The navigation file "Read navigation" reads, as the file dialog sets it.
    void SetNavigationFile(const std::string& path);

    NavFileLayout Layout() const;
    WriteNav2DSettings Settings() const;

    void NavFileButtonClick();
    void ReadNavButtonClick();
    void PredifinedFormatsChange();
    void SegyDataButtonClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void WriteNavButtonClick();
    void ClearNavButtonClick();
    void ListView1DblClick();
    void NavListBoxDblClick();

private:
    TFieldBinding fields_;  // the header words (WriteNav2DFields)
    // The constructor's parts, each making one group of controls.
    QGroupBox* makeNavigationGroup();
    void makeFormatGroup();       // where the fields stand in the navigation file
    void makeHeaderWordGroups();  // the shotpoint and coordinate words
    void makeFileLists();         // the navigation lines, the association buttons, the files
    void makeCommands();
    void layOut(QGroupBox* navGroup);
    void ChangeFiles(const std::function<void(SegyFileList&)>& change);
    void RefreshFiles();
    void ListView1Changed(QTreeWidgetItem* item, int column);
    int SelectedFile() const;

    SegyFileList files_;
    NavLinks links_;
    Navigation navigation_;
    std::string navigationFile_;
    bool refreshing_ = false;
};
