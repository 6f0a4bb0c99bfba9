// The window that plots one trace header word against trace number, a window of traces at a
// time, opened from the header viewer on the file it holds open. It reads the file only while
// drawing and never writes to it.
#pragma once

#include <optional>
#include <vector>

#include "core/number_formats.h"
#include "tools/headers/header_graph.h"
#include "widgets/chart_view.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class SegyFile;

class TGraphForm : public TToolDialog {
    Q_OBJECT
public:
    TGraphForm();

    // Shows the window modally on `file` (owned by the caller) with the word at `byteLocation`.
    void ShowGraph(SegyFile* file, int byteLocation, HeaderValueFormat format);

    TChartView* Chart1;
    QLineSeries* Series1;
    QScrollBar* ScrollBar1;
    QSpinBox* ByteNumberField;
    QComboBox* FormatCombo;
    QGroupBox* RadioGroup1;  // "Zoom": ZoomDrag, Pan, ZoomWind
    QButtonGroup* RadioGroup1Items;
    QRadioButton* ZoomDragItem;
    QRadioButton* PanItem;
    QRadioButton* ZoomWindItem;
    QPushButton* ZoomAllButton;
    QPushButton* UnZoomButton;
    QComboBox* TracesNum;
    QPushButton* CloseButton;

    static constexpr const char* kCaption = "Hold Ctrl key to read position";

    void FormShow();
    // Draws the word from trace `start` with a window of `window` traces.
    void DrawGraph(int start, int window);
    void ByteNumberFieldChange();
    void FormatComboChange();
    void TracesNumChange();
    void RadioGroup1Click();
    void ZoomAllButtonClick();
    void UnZoomButtonClick();
    void ScrollBar1Action(int action);  // arrows, clicks beside the thumb, keys, wheel
    void ScrollBar1Drop();              // the thumb let go at a new place

    // The word, the first trace drawn and the visible traces, as the fields show them.
    GraphSettings Settings() const;
    int visibleTraces() const;
    int RadioGroup1ItemIndex() const;
    const GraphDrawing& drawing() const { return drawing_; }
    SegyFile* file() const { return file_; }
    bool drawingInProgress() const { return busy_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TFieldBinding fields_;  // the byte and format of GraphFields
    void Redraw();  // from trace 1, scroll bar back to 1
    void ShowDrawing(GraphDrawing drawing);
    GraphView ChartView() const;

    SegyFile* file_ = nullptr;
    HeaderValueFormat initialFormat_ = HeaderValueFormat::Int32;
    int initialByte_ = 1;
    GraphDrawing drawing_;
    // A drawing in progress lets the window repaint; a request that arrives meanwhile (another
    // word, another window of traces) stops it and is drawn instead, and closing stops it.
    bool busy_ = false;
    std::optional<GraphRedraw> pending_;
    std::optional<int> closeRequested_;
    // A word that cannot be read is reported when it is chosen (or the window shown), not
    // again on every scroll.
    bool wordChosen_ = false;
};
