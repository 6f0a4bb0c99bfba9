/*
 * Shows one SEG-Y file as a section in a window, and beside it either a second file or a preview
 * of a trace change. OpenFile, CompareWith and ShowPreview set file_, compareFile_, change_ and
 * sources_; UpdatePanes, setView and DisplayChanged then call RequestPicture. RequestPicture
 * numbers each request with generation_ and hands it to loader_. The loader's callback queues
 * TakePicture on this window's thread, and TakePicture gives the result to both canvases. The
 * canvases report view changes, pointer positions, double clicks and keys back to the form. A file
 * watcher and a single-shot timer reopen the files after they change on disk.
 */
#include "tools/view/section_view_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/file_checks.h"
#include "core/header_fields.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/headers/headers_form.h"
#include "tools/signal/trace_changes.h"
#include "tools/view/section_canvas_panel.h"
#include "tools/view/section_view_axis.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// The last part of the path, without folders, used in titles and pane captions.
QString FileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// The checks run in order and the first failure is reported through `ui` and gives nullptr. The
// file comes back shared because sources hold it as shared_ptr<const SegyFile>.
std::shared_ptr<SegyFile> OpenShared(const std::string& path, Interaction& ui) {
    if (!FileExists(path)) {
        ui.error("File " + path + " does not exist");
        return nullptr;
    }
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file) return nullptr;
    if (!CheckHasSamples(*file, ui) || !CheckSamplesCanBeDecoded(*file, ui)) return nullptr;
    return std::shared_ptr<SegyFile>(std::move(file));
}

}  // namespace

TSectionViewForm::TSectionViewForm() {
    setObjectName("SectionViewForm");
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setWindowTitle("Section view");

    // The compare canvas stays hidden until UpdatePanes shows it.
    SectionCanvas = new TSectionCanvas(0, this);
    CompareCanvas = new TSectionCanvas(1, this);
    CompareCanvas->hide();
    panes_ = new QSplitter(Qt::Horizontal, this);
    panes_->setObjectName("PanesSplitter");
    panes_->addWidget(SectionCanvas);
    panes_->addWidget(CompareCanvas);
    // Neither pane can be dragged down to zero width.
    panes_->setChildrenCollapsible(false);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 0);
    column->addWidget(makeControls());
    column->addWidget(panes_, 1);
    column->addWidget(StatusBar);

    for (TSectionCanvas* canvas : {SectionCanvas, CompareCanvas}) {
        connect(canvas, &TSectionCanvas::viewRequested, this, &TSectionViewForm::setView);
        connect(canvas, &TSectionCanvas::pointerAt, this, &TSectionViewForm::PointerAt);
        connect(canvas, &TSectionCanvas::traceDoubleClicked, this,
                &TSectionViewForm::TraceDoubleClicked);
        connect(canvas, &TSectionCanvas::keyPressed, this, &TSectionViewForm::KeyCommand);
    }
    watcher_ = new QFileSystemWatcher(this);
    // Each change notice restarts the 300 ms timer, so a file written in several bursts is
    // reloaded once, 300 ms after the last.
    reloadTimer_.setSingleShot(true);
    reloadTimer_.setInterval(300);
    connect(&reloadTimer_, &QTimer::timeout, this, &TSectionViewForm::ReloadFiles);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { reloadTimer_.start(); });

    // The callback may run off the GUI thread, so it only posts TakePicture through the event
    // queue. The QPointer is checked both when posting and when the posted call runs, so a window
    // deleted on close in between is not touched.
    QPointer<TSectionViewForm> self(this);
    loader_ = std::make_unique<SectionLoader>([self] {
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->TakePicture(); },
                                            Qt::QueuedConnection);
    });
    setInitialFocus(SectionCanvas);
    resize(1100, 720);
}

// The indexing thread is joined and the loader released before the members they may use are
// destroyed.
TSectionViewForm::~TSectionViewForm() {
    JoinCubeThread();
    loader_.reset();
}

void TSectionViewForm::JoinCubeThread() {
    // stopCube_ is raised only for the join and lowered after it, so the next indexing thread
    // starts with it clear.
    stopCube_ = true;
    if (cubeThread_.joinable()) cubeThread_.join();
    stopCube_ = false;
}

TSectionViewForm* TSectionViewForm::Open(const std::string& path) {
    auto* window = new TSectionViewForm();
    // A modal tool window lets only its own windows take input.
    if (QWidget* modal = QApplication::activeModalWidget())
        window->setParent(modal, window->windowFlags());
    // A file that fails its checks deletes the window, and the caller gets nullptr.
    if (!window->OpenFile(path)) {
        delete window;
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TSectionViewForm* TSectionViewForm::OpenPreview(const std::string& path,
                                                std::shared_ptr<TraceChange> change) {
    TSectionViewForm* window = Open(path);
    // The file opens as usual, and the change is then shown as the second pane.
    if (window) window->ShowPreview(std::move(change));
    return window;
}

bool TSectionViewForm::OpenFile(const std::string& path) {
    auto file = OpenShared(path, ui());
    // On failure the window keeps its file, cube and watched paths unchanged.
    if (!file) return false;
    if (!path_.empty()) watcher_->removePath(QString::fromStdString(path_));
    path_ = path;
    file_ = std::move(file);
    change_ = nullptr;
    watcher_->addPath(QString::fromStdString(path_));
    // The max with 1 keeps a valid range for a file with no traces.
    GoToTraceField->setRange(1, std::max(file_->traceCount, 1));
    {
        // The 3D windows' words until the scan of the file says otherwise.
        const CubeWords words;
        const QSignalBlocker blockInline(InlineByteField);
        const QSignalBlocker blockXline(XlineByteField);
        InlineByteField->setValue(words.inlineWord.byteLocation);
        XlineByteField->setValue(words.xlineWord.byteLocation);
    }
    cube_ = nullptr;
    {
        // With the combo's signals blocked, SetSourceKind runs once, by the explicit call below,
        // and not again through currentIndexChanged.
        const QSignalBlocker block(SectionKindCombo);
        SectionKindCombo->setCurrentIndex(int(SectionKind::Whole));
    }
    SetSourceKind();
    // This runs after the whole-file source is set up, so the file can be drawn before any cube
    // exists.
    FindWordsAndIndexCube();
    UpdateCaption();
    return true;
}

bool TSectionViewForm::CompareWith(const std::string& path) {
    auto file = OpenShared(path, ui());
    if (!file) return false;
    // When comparing a file with itself the path stays watched, since the main file still needs
    // it.
    if (!comparePath_.empty() && comparePath_ != path_)
        watcher_->removePath(QString::fromStdString(comparePath_));
    comparePath_ = path;
    compareFile_ = std::move(file);
    // A compared file takes the second pane's place, so any preview of a change is dropped.
    change_ = nullptr;
    watcher_->addPath(QString::fromStdString(path));
    sources_[1] = MakeSource(compareFile_, nullptr);
    UpdatePanes();
    return true;
}

void TSectionViewForm::ShowPreview(std::shared_ptr<TraceChange> change) {
    change_ = std::move(change);
    // The preview shows the main file through the change, so a compared file is let go.
    compareFile_ = nullptr;
    comparePath_.clear();
    sources_[1] = file_ ? MakeSource(file_, change_) : nullptr;
    UpdatePanes();
}

void TSectionViewForm::StopComparing() {
    if (!comparePath_.empty() && comparePath_ != path_)
        watcher_->removePath(QString::fromStdString(comparePath_));
    comparePath_.clear();
    compareFile_ = nullptr;
    change_ = nullptr;
    sources_[1] = nullptr;
    // Unflipping makes the main pane the one shown once comparing stops.
    flipped_ = false;
    UpdatePanes();
}

void TSectionViewForm::UpdateCaption() {
    setWindowTitle(QString::fromUtf8("Section view \u2014 ") + FileNameOf(path_));
    setToolTip(QString());
}

void TSectionViewForm::UpdatePanes() {
    const bool comparing = sources_[1] != nullptr;
    const bool sideBySide = SideBySideCheck->isChecked();
    // Not comparing shows only the main pane; side by side shows both; otherwise flipped_ picks
    // one of the two.
    SectionCanvas->setVisible(!comparing || sideBySide || !flipped_);
    CompareCanvas->setVisible(comparing && (sideBySide || flipped_));
    for (QWidget* w : {static_cast<QWidget*>(SideBySideCheck), static_cast<QWidget*>(FlipButton),
                       static_cast<QWidget*>(SingleButton)})
        w->setEnabled(comparing);
    // Flip matters only when one pane is shown, so it is enabled less often than the other two
    // buttons.
    FlipButton->setEnabled(comparing && !sideBySide);
    // Both panes carry a colour bar, so that side by side their pictures are of one size.
    const ColourMap map = ColourMap(ColourMapCombo->currentIndex());
    SectionCanvas->setColourBar(true, map);
    CompareCanvas->setColourBar(true, map);
    // Which line of a cube is shown, after each pane's file.
    QString line;
    const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
    if (cube_ && kind == SectionKind::Inline)
        line = QString(", inline %1").arg(LineField->value());
    else if (cube_ && kind == SectionKind::Crossline)
        line = QString(", crossline %1").arg(LineField->value());
    else if (cube_ && kind == SectionKind::TimeSlice)
        line = QString(", time slice at %1 ms").arg(LineField->value());
    SectionCanvas->setTitle(FileNameOf(path_) + line);
    // A preview's pane is named after the change, and the note says the file on disk is left as it
    // is.
    if (change_)
        CompareCanvas->setTitle(QString::fromStdString(change_->title()) + line +
                                " (preview, nothing written)");
    else
        CompareCanvas->setTitle(FileNameOf(comparePath_) + line);
    // The sizes settle once the layout has run.
    QTimer::singleShot(0, this, &TSectionViewForm::RequestPicture);
}

DisplaySettings TSectionViewForm::Display() const {
    DisplaySettings s;
    s.mode = DisplayMode(DisplayCombo->currentIndex());
    s.colours = ColourMap(ColourMapCombo->currentIndex());
    s.fill = WiggleFill(FillCombo->currentIndex());
    s.clipPercentile = ClipField->value();
    s.gainDb = GainSlider->value();
    s.agc = AgcCheck->isChecked();
    s.agcWindowMs = AgcWindowField->value();
    s.reversePolarity = ReverseCheck->isChecked();
    return s;
}

void TSectionViewForm::DisplayChanged() {
    const ColourMap map = ColourMap(ColourMapCombo->currentIndex());
    SectionCanvas->setColourBar(true, map);
    CompareCanvas->setColourBar(true, map);
    // Entry 0 labels the axis "Trace", "Other word" shows its byte, as in "Byte 21", and any other
    // entry shows its own name.
    const QString axis = AxisWordCombo->currentIndex() == 0
                             ? QString("Trace")
                             : AxisWordCombo->currentText() == "Other word"
                                   ? QString("Byte %1").arg(AxisByteField->value())
                                   : AxisWordCombo->currentText();
    for (TSectionCanvas* canvas : {SectionCanvas, CompareCanvas}) canvas->setAxisName(axis);
    RequestPicture();
}

void TSectionViewForm::setView(const Viewport& view) {
    // Without a section there is nothing to clamp the view to.
    if (!sources_[0]) return;
    // Both canvases get the same view, so side by side they pan and zoom together.
    view_ = ClampView(view, sources_[0]->extent());
    for (TSectionCanvas* canvas : {SectionCanvas, CompareCanvas}) canvas->setView(view_);
    RequestPicture();
}

void TSectionViewForm::RequestPicture() {
    if (!sources_[0]) return;
    // The picture is sized to the visible canvas; with one pane flipped, that is the compare
    // canvas.
    TSectionCanvas* shown = SectionCanvas->isVisible() ? SectionCanvas : CompareCanvas;
    ViewRequest request;
    // generation_ numbers the requests, so TakePicture can tell whether a result answers the
    // latest one.
    request.generation = ++generation_;
    request.sources[0] = sources_[0];
    request.sources[1] = sources_[1];
    request.view = view_;
    request.width = shown->pictureRect().width();
    request.height = shown->pictureRect().height();
    request.display = Display();
    request.labelByWord = AxisWordCombo->currentIndex() != 0;
    request.labelWord.byteLocation = AxisByteField->value();
    request.labelWord.format = HeaderValueFormatFromIndex(AxisFormatCombo->currentIndex());
    const std::string problem =
        CheckByteLocation(request.labelWord.byteLocation, request.labelWord.format, 240);
    // A byte that does not fit a 240-byte header with that format turns labelling by word off
    // instead of failing the request.
    if (!problem.empty()) request.labelByWord = false;
    requestWaiting_ = true;
    loader_->Request(std::move(request));
}

void TSectionViewForm::TakePicture() {
    auto result = loader_->Take();
    // Take can come back empty, and then nothing changes.
    if (!result) return;
    // A picture of sections no longer shown is dropped; the newer one is on its way.
    if (result->extent.columns != sources_[0]->extent().columns ||
        result->extent.rows != sources_[0]->extent().rows)
        return;
    // Only the result of the latest request ends the wait; an older one is still shown until then.
    if (result->generation == generation_) requestWaiting_ = false;
    shown_ = result;
    SectionCanvas->setResult(result, sources_[0]);
    // Without a second source the compare canvas shows the main section, so it never holds a null
    // source.
    CompareCanvas->setResult(result, sources_[1] ? sources_[1] : sources_[0]);
    for (TSectionCanvas* canvas : {SectionCanvas, CompareCanvas}) canvas->setView(view_);
    emit pictureShown();
}

// The window counts as drawing while a request waits for its picture or while the loader works.
bool TSectionViewForm::drawing() const { return requestWaiting_ || loader_->busy(); }

void TSectionViewForm::HomeButtonClick() {
    if (sources_[0]) setView(WholeSection(sources_[0]->extent()));
}

void TSectionViewForm::CompareButtonClick() {
    FileDialogOptions options;
    options.title = "Compare with";
    options.filter = kHeaderViewerFilter;
    if (auto path = ui().openFile(options)) CompareWith(*path);
}

void TSectionViewForm::FlipButtonClick() {
    if (!sources_[1]) return;
    flipped_ = !flipped_;
    UpdatePanes();
}

// Grabbing the splitter takes both panes with their titles and colour bars, without the controls.
QImage TSectionViewForm::snapshot() { return panes_->grab().toImage(); }

void TSectionViewForm::ExportButtonClick() {
    FileDialogOptions options;
    options.title = "Export PNG";
    options.filter = "PNG pictures|*.png";
    options.defaultExtension = "png";
    options.askBeforeOverwrite = true;
    const auto path = ui().saveFile(options);
    if (!path) return;
    if (!snapshot().save(QString::fromStdString(*path), "PNG"))
        ui().error("The picture could not be saved in " + *path + ".");
    else
        ui().setStatus("Saved " + *path);
}

void TSectionViewForm::CopyButtonClick() {
    QApplication::clipboard()->setImage(snapshot());
    ui().setStatus("The view is on the clipboard.");
}

void TSectionViewForm::KeyCommand(QKeyEvent* event) {
    if (!sources_[0]) return;
    const SectionExtent extent = sources_[0]->extent();
    // Arrows pass PanBy fractions of 0.1, page keys 1; + and = zoom about the centre by 1.25, and
    // - by 0.8.
    switch (event->key()) {
        case Qt::Key_Home: HomeButtonClick(); break;
        case Qt::Key_Left: setView(PanBy(view_, extent, -0.1, 0)); break;
        case Qt::Key_Right: setView(PanBy(view_, extent, 0.1, 0)); break;
        case Qt::Key_Up: setView(PanBy(view_, extent, 0, -0.1)); break;
        case Qt::Key_Down: setView(PanBy(view_, extent, 0, 0.1)); break;
        case Qt::Key_PageUp: setView(PanBy(view_, extent, -1, 0)); break;
        case Qt::Key_PageDown: setView(PanBy(view_, extent, 1, 0)); break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: setView(ZoomAbout(view_, extent, 0.5, 0.5, 1.25, 1.25)); break;
        case Qt::Key_Minus: setView(ZoomAbout(view_, extent, 0.5, 0.5, 0.8, 0.8)); break;
        case Qt::Key_F: FlipButtonClick(); break;
        // Unhandled keys are left unaccepted, so keyPressEvent passes them on to the dialog.
        default: event->ignore(); return;
    }
    event->accept();
}

void TSectionViewForm::keyPressEvent(QKeyEvent* event) {
    KeyCommand(event);
    // Keys that reach the form itself use the same table as those from the canvases.
    if (!event->isAccepted()) TToolDialog::keyPressEvent(event);
}

QString TSectionViewForm::Readout(int pane, int x, int y) {
    const auto& r = shown_;
    const SectionSource* source = sources_[pane].get();
    // Without a picture, a section or any planned column there is nothing to read out.
    if (!r || !source || x < 0 || r->plan.columnCount() == 0) return QString();
    TSectionCanvas* canvas = pane == 0 ? SectionCanvas : CompareCanvas;
    const int width = canvas->pictureRect().width(), height = canvas->pictureRect().height();
    const int64_t index = PlanColumnAtPixel(view_, r->plan, r->extent, width, x);
    // y + 0.5 takes the pixel's centre; a row outside the section gives empty text.
    const double rowAt = RowAtPixel(view_, height, y + 0.5);
    if (index < 0 || rowAt < 0 || rowAt >= r->extent.rows) return QString();
    // The plan may skip columns: with firstColumn 100, columnStep 4 and index 3 the column is 112.
    const int64_t column = r->plan.firstColumn + index * r->plan.columnStep;
    const int row = int(rowAt);
    const int64_t trace = source->TraceAt(column, row);
    const double value = ValueAtPixel(view_, r->extent, r->plan, r->panes[pane].raw.data(), width,
                                      height, x, y);
    QString text;
    // In a time slice the column is an inline and the row an xline, so both are named.
    if (source->kind() == SectionSource::Kind::TimeSlice)
        text = QString("Inline %1   Xline %2   ")
                   .arg(source->ColumnNumber(column))
                   .arg(source->RowValue(row));
    text += QString("Trace %1   ").arg(trace);
    if (source->kind() != SectionSource::Kind::TimeSlice)
        text += source->RowUnit() == "ms"
                    ? QString("Time %1 ms   ").arg(source->RowValue(row))
                    : QString("Sample %1   ").arg(source->RowValue(row));
    if (!std::isnan(value)) text += QString("Value %1").arg(value, 0, 'g', 6);
    // The chosen header words of the trace.
    SegyFile* file = pane == 1 && compareFile_ ? compareFile_.get() : file_.get();
    if (trace > 0 && file) {
        uint8_t header[kTraceHeaderBytes] = {};
        try {
            file->ReadTraceHeader(int(trace), header);
        } catch (const IoError&) {
            return text;
        }
        // Words may be separated by spaces, commas or semicolons; text that is no number gives 0
        // and is skipped, as is a byte past the last 4-byte word.
        for (const QString& part : ReadoutWordsField->text().split(QRegularExpression("[ ,;]+"),
                                                                   Qt::SkipEmptyParts)) {
            const int byte = part.toInt();
            if (byte < 1 || byte > LastFourByteTraceWord()) continue;
            const HeaderField* field = TraceHeaderField(byte);
            const QString name = field ? QString(field->name) : QString("Byte %1").arg(byte);
            // Each word is read as a 32-bit integer in the file's byte order, whatever its field's
            // own format.
            text += QString("   %1 %2").arg(name).arg(
                ReadI32(header, std::size_t(byte - 1), file->byteOrder()));
        }
    }
    return text;
}

void TSectionViewForm::PointerAt(int pane, int x, int y) {
    StatusBar->setStatusText(Readout(pane, x, y));
}

void TSectionViewForm::TraceDoubleClicked(int pane, int x, int y) {
    const auto& r = shown_;
    const SectionSource* source = sources_[pane].get();
    if (!r || !source) return;
    TSectionCanvas* canvas = pane == 0 ? SectionCanvas : CompareCanvas;
    const int64_t index =
        PlanColumnAtPixel(view_, r->plan, r->extent, canvas->pictureRect().width(), x);
    const double rowAt = RowAtPixel(view_, canvas->pictureRect().height(), y + 0.5);
    // The column and trace are worked out as in Readout; a spot with no trace opens nothing.
    if (index < 0) return;
    const int64_t trace =
        source->TraceAt(r->plan.firstColumn + index * r->plan.columnStep, int(rowAt));
    if (trace < 1) return;
    // The headers window opens at that trace of the file the pane shows.
    HeadersForm->ShowFileAt(pane == 1 && compareFile_ ? comparePath_ : path_, int(trace));
}

void TSectionViewForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is accepted here; dropEvent keeps only local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TSectionViewForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // One file takes this window's place; a second one is compared with it.
    if (OpenFile(paths[0]) && paths.size() > 1) CompareWith(paths[1]);
}

void TSectionViewForm::resizeEvent(QResizeEvent* event) {
    TToolDialog::resizeEvent(event);
    // Deferred until the layout has run, so the request is sized to the canvas's new picture area.
    QTimer::singleShot(0, this, &TSectionViewForm::RequestPicture);
}

void TSectionViewForm::ReloadFiles() {
    // Another program wrote the file: open it again, keep the view, draw anew. A file caught
    // half written is tried again a moment later.
    SilentInteraction quiet;
    auto file = OpenShared(path_, quiet);
    std::shared_ptr<SegyFile> compare;
    if (compareFile_) compare = OpenShared(comparePath_, quiet);
    // If either file cannot be opened, as when it is still being written, a retry comes 1000 ms
    // later and the old files stay shown.
    if (!file || (compareFile_ && !compare)) {
        reloadTimer_.start(1000);
        return;
    }
    // A file with a new trace count or trace length can no longer match the cube index.
    const bool sameShape = file->traceCount == file_->traceCount &&
                           file->samplesPerTrace == file_->samplesPerTrace;
    file_ = std::move(file);
    if (compare) compareFile_ = std::move(compare);
    // A file replaced by renaming is watched under its name again.
    for (const std::string& path : {path_, comparePath_})
        if (!path.empty() && !watcher_->files().contains(QString::fromStdString(path)))
            watcher_->addPath(QString::fromStdString(path));
    GoToTraceField->setRange(1, std::max(file_->traceCount, 1));
    if (!sameShape && cube_) {
        // The whole file is shown while the cube is indexed again from the new file.
        SectionKindCombo->setCurrentIndex(int(SectionKind::Whole));
        StartCubeIndex();
    }
    // This rebuilds the sections from the reopened files and draws them at the current slider
    // place.
    LineChanged(LineSlider->value());
    StatusBar->setStatusText("The file changed on disk and was drawn again.");
}
