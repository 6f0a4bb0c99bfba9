// The section view: the traces of a file as variable density or wiggles, moved and zoomed with
// the mouse and keys, read in a thread of its own so the window never waits for the disk. Any
// number are open at once, none modal. A second file, or the same file as a tool would change
// it, can be shown beside the first on the same amplitude scale.
#pragma once

#include <QImage>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/view/section_loader.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class SegyFile;
class TSectionCanvas;
class TStatusProgressBar;
class TraceChange;

class TSectionViewForm : public TToolDialog {
    Q_OBJECT
public:
    TSectionViewForm();
    ~TSectionViewForm() override;

    // A new window on a file, shown; null when the file cannot be opened (said through its
    // Interaction). The window deletes itself when closed. A window opened while a modal tool
    // window runs belongs to that window, so that it takes the mouse and keys.
    static TSectionViewForm* Open(const std::string& path);
    // A new window on a file beside the same file as `change` would write it.
    static TSectionViewForm* OpenPreview(const std::string& path,
                                         std::shared_ptr<TraceChange> change);

    bool OpenFile(const std::string& path);    // in this window, instead of its file
    bool CompareWith(const std::string& path);  // a second file in the second pane
    void ShowPreview(std::shared_ptr<TraceChange> change);
    void StopComparing();

    // Display
    QComboBox* DisplayCombo;    // "Variable density", "Wiggle", "Wiggle over density"
    QComboBox* ColourMapCombo;  // "Grey", "Red-white-blue", "Viridis"
    QComboBox* FillCombo;       // wiggle fill: "None", "Positive", "Negative", "Both"
    QDoubleSpinBox* ClipField;  // percentile of the amplitudes in view
    QSlider* GainSlider;        // dB
    QLabel* GainLabel;
    QCheckBox* AgcCheck;
    QSpinBox* AgcWindowField;  // ms
    QCheckBox* ReverseCheck;
    // The trace axis: trace number or a header word
    QComboBox* AxisWordCombo;
    QSpinBox* AxisByteField;
    QComboBox* AxisFormatCombo;
    QLineEdit* ReadoutWordsField;  // byte positions of the read-out's header words
    // Navigation
    QSpinBox* GoToTraceField;
    QPushButton* GoToTraceButton;
    QPushButton* HomeButton;
    // 3D
    QComboBox* SectionKindCombo;  // "Whole file", "Inline", "Crossline", "Time slice"
    QSpinBox* InlineByteField;
    QSpinBox* XlineByteField;
    QSlider* LineSlider;
    QSpinBox* LineField;
    // Comparing, export
    QPushButton* CompareButton;
    QCheckBox* SideBySideCheck;
    QPushButton* FlipButton;
    QPushButton* SingleButton;
    QPushButton* ExportButton;
    QPushButton* CopyButton;
    QPushButton* HelpButton;
    TSectionCanvas* SectionCanvas;
    TSectionCanvas* CompareCanvas;
    TStatusProgressBar* StatusBar;

    void HomeButtonClick();
    void GoToTraceButtonClick();
    void CompareButtonClick();
    void FlipButtonClick();
    void ExportButtonClick();
    void CopyButtonClick();

    // For tests and the benchmark.
    const Viewport& view() const { return view_; }
    void setView(const Viewport& view);
    std::shared_ptr<const ViewResult> lastResult() const { return shown_; }
    bool drawing() const;
    const std::string& fileName() const { return path_; }
    const SectionSource* source(int pane) const { return sources_[pane].get(); }
    // The panes as shown, with their axes.
    QImage snapshot();
    // The status bar's read-out for a point of the picture of a pane (x, y in its pixels).
    QString Readout(int pane, int x, int y);

signals:
    // A new picture is on the screen.
    void pictureShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeControls();
    void RequestPicture();
    void TakePicture();
    void DisplayChanged();
    void SetSourceKind();
    void LineChanged(int index);
    void StartCubeIndex();
    // The same, with the words found by a scan of the file first (a file just opened).
    void FindWordsAndIndexCube();
    void IndexCubeInBackground(bool findWords);
    void CubeIndexReady(std::shared_ptr<const CubeIndex> cube, uint64_t generation);
    void ReloadFiles();
    void KeyCommand(QKeyEvent* event);
    void PointerAt(int pane, int x, int y);
    void TraceDoubleClicked(int pane, int x, int y);
    void UpdatePanes();
    void UpdateCaption();
    DisplaySettings Display() const;
    std::shared_ptr<SectionSource> MakeSource(const std::shared_ptr<SegyFile>& file,
                                              std::shared_ptr<TraceChange> change) const;
    CubeWords Words() const;
    void JoinCubeThread();

    std::string path_, comparePath_;
    std::shared_ptr<SegyFile> file_, compareFile_;
    std::shared_ptr<TraceChange> change_;  // the preview's, or null
    std::shared_ptr<SectionSource> sources_[2];
    std::shared_ptr<const CubeIndex> cube_;
    Viewport view_;
    bool flipped_ = false;  // flipping: the second pane shown in the first's place
    uint64_t generation_ = 0, cubeGeneration_ = 0;
    std::shared_ptr<const ViewResult> shown_;
    std::unique_ptr<SectionLoader> loader_;
    std::thread cubeThread_;
    std::atomic<bool> stopCube_{false};
    QFileSystemWatcher* watcher_;
    QTimer reloadTimer_;
    QSplitter* panes_;
    bool requestWaiting_ = false;
};
