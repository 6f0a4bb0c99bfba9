// The header viewer: one file's textual, binary and trace headers, shown and edited in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/number_formats.h"
#include "core/segy_layout.h"
#include "widgets/tool_dialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class SegyFile;
class TGeometryScanner;
class TStatusProgressBar;

// The filter of the viewer's open dialogs.
extern const char* const kHeaderViewerFilter;  // "*.sgy ; *.segy|*.sgy;*.segy|all|*.*"

class THeadersForm : public TToolDialog {
    Q_OBJECT
public:
    THeadersForm();
    ~THeadersForm() override;

    // Shows the window modally on `path` (empty: no file chosen).
    void ShowFile(const std::string& path);
    // The same at a trace. When the viewer is already showing (a section view opened from it),
    // it moves to that file and trace instead.
    void ShowFileAt(const std::string& path, int trace);
    SegyFile* file() const { return file_.get(); }
    int currentTrace() const { return currentTrace_; }
    const std::string& fileName() const { return fileName_; }

    QTabWidget* PageControl;
    // EBCIDIC tab
    QPlainTextEdit* TextHeaderMemo;
    QPushButton* GetEbcidicButton;
    QPushButton* UpdateButton;
    QPushButton* ResetButton;
    QPushButton* CloseButton;
    // BINARY tab
    QTableWidget* BinaryHeaderGrid;
    // TRACE tab
    QComboBox* StartByteCombo;
    QSpinBox* TraceNumberField;
    QToolButton* GoToTraceButton;
    QLineEdit* CurrentTraceField;
    QLabel* TracePositionLabel;  // "Trace N of M"
    // How the open file is laid out ("SEG-Y 2.0, little-endian, ASCII textual header, ..."),
    // above the pages; the notes on how it was concluded in its tooltip.
    QLabel* LayoutLabel;
    // "Section": a section view of the file shown.
    QPushButton* SectionButton;
    // Which of a trace's headers the lists show: the standard one or an additional one.
    QComboBox* TraceHeaderCombo;
    QToolButton* FirstTraceButton;
    QToolButton* PreviousTraceButton;
    QToolButton* NextTraceButton;
    QToolButton* LastTraceButton;
    QToolButton* StepBackButton;
    QSpinBox* StepField;
    QToolButton* StepForwardButton;
    QToolButton* TraceCloseButton;
    QTreeWidget* TraceHeaderList4;
    QTreeWidget* TraceHeaderList2;
    // Geometry tab
    QPlainTextEdit* GeometryMemo;
    QPushButton* GeometryCloseButton;
    TGeometryScanner* GeometryScanner;
    QMenu* TraceHeaderMenu;
    QAction* EditHeaderMenuItem;
    QAction* ShowGraphMenuItem;
    QAction* InterpolateHeaderMenuItem;
    // menus
    QAction* OpenMenuItem;
    QAction* ReverseTracesMenuItem;
    QAction* ExitMenuItem;
    QAction* HelpMenuItem;
    TStatusProgressBar* StatusBar;

    void FormShow();
    void OpenFile(const std::string& path);  // "&Open..." and a dropped file
    void FilesDropped(const std::vector<std::string>& paths);
    void GoToTrace(int traceNumber);  // clamped; nothing without a file
    void FirstTraceClick();
    void PreviousTraceClick();
    void NextTraceClick();
    void LastTraceClick();
    void StepBackClick();
    void StepForwardClick();
    void GoToTraceClick();
    void SectionButtonClick();
    void StartByteChange();
    void OpenClick();
    void ReverseTracesClick();
    void GetEbcidicClick();
    void UpdateClick();
    void ResetClick();
    // Typed changes to the textual header that "Update" has not written yet are about to be
    // dropped: asks whether to save them. False when the user chose to stay (Cancel, or a save
    // that failed).
    bool KeepOrDropTextEdits();
    void EditBinaryRow(int row);
    void EditHeaderClick(QTreeWidget* list);
    void ShowGraphClick(QTreeWidget* list);
    void InterpolateHeaderClick(QTreeWidget* list);
    // The word under the selected row of a trace header list: byte 1 when nothing is selected;
    // 32-bit integer from the 4-byte list, 16-bit integer from the 2-byte list.
    std::pair<int, HeaderValueFormat> SelectedWord(QTreeWidget* list) const;
    // The "Geometry" page: the report of the open file, scanned again once its trace headers
    // have changed.
    void ShowGeometry();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* makeTextPage();  // headers_text_form.cpp
    QWidget* makeBinaryPage();
    QWidget* makeTracePage();
    // The trace page's parts.
    QLayout* makeTraceToolbar(QWidget* page);
    void makeTraceLists(QWidget* page);
    void makeTraceMenu();
    QWidget* makeGeometryPage();  // headers_geometry_form.cpp
    // A command is about to change the headers, or has changed them: the Geometry page.
    void HeadersChanging();
    void HeadersChanged();
    void ReleaseFile();
    void ClearWindow();
    bool LoadFile(const std::string& path);
    void DisplayTrace();
    // Status text and progress of a command over the traces of the open file.
    void RunOverTraces(const std::function<std::string(RunScope&)>& command);
    void DisplayBinaryHeader();
    void DisplayTextHeader(const uint8_t* storedHeader, TextEncoding encoding);
    void SetTextEdited(bool edited);
    void TextChanged();
    int startByte() const;

    class QMenuBar* menuBar_;
    std::string fileName_;
    std::unique_ptr<SegyFile> file_;
    int currentTrace_ = 1;
    int initialTrace_ = 1;  // where ShowFileAt opens the file
    bool loadingText_ = false;
    bool geometryStale_ = true;  // the Geometry page does not show the open file as it is
    QString lastGoodText_;
};
