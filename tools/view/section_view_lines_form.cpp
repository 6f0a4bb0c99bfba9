// The section view's sections of a file: the whole file, or an inline, a crossline or a time
// slice of a cube once its inlines are found, and the place of a trace in them.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <cmath>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/view/section_canvas_panel.h"
#include "tools/view/section_view_axis.h"
#include "tools/view/section_view_form.h"

// Only the byte positions are set, from the two fields; every other member of each word keeps the
// default CubeWords gives it.
CubeWords TSectionViewForm::Words() const {
    CubeWords words;
    words.inlineWord.byteLocation = InlineByteField->value();
    words.xlineWord.byteLocation = XlineByteField->value();
    return words;
}

std::shared_ptr<SectionSource> TSectionViewForm::MakeSource(
    const std::shared_ptr<SegyFile>& file, std::shared_ptr<TraceChange> change) const {
    // The slider's position means something different for each kind. For an inline it is an index
    // into cube_->inlines. For a crossline it is a count of steps from the first xline: with
    // xlineFirst 100, xlineStep 2 and at 5, crossline 110 is shown. For a time slice it is a
    // sample index.
    const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
    const int at = LineSlider->value();
    // A compared file is shown through the first file's cube: the same survey before and after.
    if (kind == SectionKind::Whole || !cube_) return MakeLineSource(file, std::move(change));
    switch (kind) {
        case SectionKind::Inline: return MakeInlineSource(file, cube_, at, std::move(change));
        case SectionKind::Crossline:
            return MakeCrosslineSource(file, cube_, Words(),
                                       cube_->xlineFirst + int64_t(at) * cube_->xlineStep,
                                       std::move(change));
        // Any kind other than the whole file, an inline or a crossline is the time slice, and it
        // gets the slider's index plus one.
        default: return MakeTimeSliceSource(file, cube_, Words(), at + 1);
    }
}

void TSectionViewForm::StartCubeIndex() { IndexCubeInBackground(false); }

void TSectionViewForm::FindWordsAndIndexCube() { IndexCubeInBackground(true); }

// Only one index runs at a time. The earlier thread is joined first, cube_ is cleared, and
// cubeGeneration_ is raised so that a result still queued from an older run is dropped by
// CubeIndexReady. The path and words are copied because the thread does not read the widgets.
void TSectionViewForm::IndexCubeInBackground(bool findWords) {
    JoinCubeThread();
    cube_ = nullptr;
    const uint64_t generation = ++cubeGeneration_;
    const std::string path = path_;
    const CubeWords words = Words();
    // The thread keeps a QPointer as well as `this`, so it can tell whether the window still
    // exists before posting its result.
    QPointer<TSectionViewForm> self(this);
    // The inlines of a large cube take thousands of header reads, and finding its words a
    // sample of its headers: not in the window's thread.
    cubeThread_ = std::thread([self, path, words, findWords, generation, this] {
        LowerThisThreadsPriority();
        std::shared_ptr<CubeIndex> cube = std::make_shared<CubeIndex>();
        try {
            CubeWordsFound found{words, std::string()};
            // A scan replaces the words from the fields, and its status text travels with the
            // cube.
            if (findWords) found = FindCubeWords(path);
            // Opened quietly, so a file that will not open becomes the cube's problem text rather
            // than a message from this thread.
            SilentInteraction quiet;
            auto file = SegyFile::Open(path, quiet);
            // IndexCube is given a callback that reads stopCube_, so a long index can end early.
            if (file)
                *cube = IndexCube(*file, found.words, [this] { return bool(stopCube_); });
            else
                cube->problem = "The file cannot be opened.";
            cube->words = found.words;
            cube->wordsStatus = found.status;
        } catch (const std::exception& e) {
            // An exception still delivers a cube, with the exception's text as its problem.
            cube->problem = e.what();
        }
        // The queued call runs CubeIndexReady in the window's thread. The pointer is checked again
        // there because the window can close between posting and running.
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, cube, generation] {
                    if (self) self->CubeIndexReady(cube, generation);
                },
                Qt::QueuedConnection);
    });
    // Called at once with no cube and the new generation, so the 3D kinds are disabled and the
    // whole file is shown while the index is built.
    CubeIndexReady(nullptr, generation);
}

void TSectionViewForm::CubeIndexReady(std::shared_ptr<const CubeIndex> cube, uint64_t generation) {
    // A cube from an index that a later call has replaced is ignored.
    if (generation != cubeGeneration_) return;
    // Words a scan found show in the fields, where the user may change them.
    if (cube) {
        // Blocked, so writing the found words into the fields emits none of their signals.
        const QSignalBlocker blockInline(InlineByteField);
        const QSignalBlocker blockXline(XlineByteField);
        InlineByteField->setValue(cube->words.inlineWord.byteLocation);
        XlineByteField->setValue(cube->words.xlineWord.byteLocation);
    }
    // A cube with a problem, or with fewer than two inlines, is not usable as 3D. Such a cube
    // without a problem gets the "single inline" hint.
    const bool usable = cube && cube->problem.empty() && cube->inlines.size() >= 2;
    cube_ = usable ? cube : nullptr;
    // Items from 1 on are every kind except the whole file at index 0. If the model is not a
    // QStandardItemModel, nothing is enabled or disabled.
    auto* model = qobject_cast<QStandardItemModel*>(SectionKindCombo->model());
    for (int i = 1; i < SectionKindCombo->count(); ++i)
        if (QStandardItem* item = model ? model->item(i) : nullptr) item->setEnabled(usable);
    QString hint = "The whole file, or an inline, crossline or time slice of a 3D file";
    if (cube && !usable)
        hint = "Not shown as a 3D file: " +
               (cube->problem.empty() ? QString("it has a single inline.")
                                      : QString::fromStdString(cube->problem));
    else if (usable)
        hint = QString("A 3D file of %1 inlines (%2 to %3) and xlines %4 to %5")
                   .arg(cube->inlines.size())
                   .arg(cube->inlines.front().number)
                   .arg(cube->inlines.back().number)
                   .arg(cube->xlineFirst)
                   .arg(cube->xlineLast);
    if (cube && !cube->wordsStatus.empty())
        hint += " (" + QString::fromStdString(cube->wordsStatus) + ")";
    SectionKindCombo->setToolTip(hint);
    SectionKindCombo->setStatusTip(hint);
    // Without a usable cube, the combo falls back to the whole file.
    if (!usable && SectionKindCombo->currentIndex() != int(SectionKind::Whole))
        SectionKindCombo->setCurrentIndex(int(SectionKind::Whole));
}

void TSectionViewForm::SetSourceKind() {
    const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
    // The line controls work only for a 3D kind when a cube exists.
    const bool lines = kind != SectionKind::Whole && cube_;
    LineSlider->setEnabled(lines);
    LineField->setEnabled(lines);
    {
        // Signals are blocked while the ranges and value are reset. LineChanged is then called
        // once, by hand.
        const QSignalBlocker blockSlider(LineSlider);
        const QSignalBlocker blockField(LineField);
        if (lines && kind == SectionKind::Inline) {
            LineSlider->setRange(0, int(cube_->inlines.size()) - 1);
            // Inline numbers can run in either direction, so the field's range is their min to
            // max.
            LineField->setRange(int(std::min(cube_->inlines.front().number, cube_->inlines.back().number)),
                                int(std::max(cube_->inlines.front().number, cube_->inlines.back().number)));
            LineField->setSuffix("");
        } else if (lines && kind == SectionKind::Crossline) {
            LineSlider->setRange(0, int(cube_->xlineCount()) - 1);
            LineField->setRange(int(cube_->xlineFirst), int(cube_->xlineLast));
            LineField->setSingleStep(int(cube_->xlineStep));
            LineField->setSuffix("");
        } else if (lines) {
            LineSlider->setRange(0, file_->samplesPerTrace - 1);
            // sampleInterval is divided by 1000 to give ms, and is at least 1. For example, 1001
            // samples at 4000 give a range of 0 to 4000 ms.
            LineField->setRange(0, int((file_->samplesPerTrace - 1) *
                                       std::max(file_->sampleInterval, 1) / 1000));
            LineField->setSuffix(" ms");
        }
        LineSlider->setValue(LineSlider->maximum() / 2);
    }
    LineChanged(LineSlider->value());
    // Unlike a change of line, a change of kind resets the zoom to the whole of the new first
    // source.
    view_ = sources_[0] ? WholeSection(sources_[0]->extent()) : Viewport{};
    for (TSectionCanvas* canvas : {SectionCanvas, CompareCanvas}) canvas->setView(view_);
    RequestPicture();
}

void TSectionViewForm::LineChanged(int index) {
    if (!file_) return;
    const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
    if (cube_ && kind != SectionKind::Whole) {
        const QSignalBlocker block(LineField);
        // The field shows the number for the slider's index. For a time slice it is rounded to ms:
        // index 250 at an interval of 4000 gives 1000 ms.
        if (kind == SectionKind::Inline)
            LineField->setValue(int(cube_->inlines[std::size_t(index)].number));
        else if (kind == SectionKind::Crossline)
            LineField->setValue(int(cube_->xlineFirst + int64_t(index) * cube_->xlineStep));
        else
            LineField->setValue(int(std::lround(index * std::max(file_->sampleInterval, 1) / 1000.0)));
    }
    sources_[0] = MakeSource(file_, nullptr);
    // The second pane shows the preview's change of this file if there is one, otherwise the
    // compared file, otherwise nothing.
    if (change_)
        sources_[1] = MakeSource(file_, change_);
    else if (compareFile_)
        sources_[1] = MakeSource(compareFile_, nullptr);
    else
        sources_[1] = nullptr;
    // Stepping through the lines keeps the zoom.
    view_ = ClampView(view_, sources_[0]->extent());
    UpdatePanes();
}

void TSectionViewForm::GoToTraceButtonClick() {
    if (!sources_[0]) return;
    const int64_t trace = GoToTraceField->value();
    const SectionKind kind = SectionKind(SectionKindCombo->currentIndex());
    // The trace number is 1-based, so in the whole file trace 1 is column 0.
    int64_t column = trace - 1;
    if (cube_ && kind != SectionKind::Whole) {
        // The inline that holds the trace.
        int64_t index = -1;
        // The last inline whose first..last range holds the trace wins. If none holds it, the view
        // does not move.
        for (std::size_t i = 0; i < cube_->inlines.size(); ++i)
            if (trace >= cube_->inlines[i].first && trace <= cube_->inlines[i].last)
                index = int64_t(i);
        if (index < 0) return;
        if (kind == SectionKind::Inline) {
            if (LineSlider->value() != index) LineSlider->setValue(int(index));
            // The column is the trace's offset within its inline: for an inline of traces 501 to
            // 1000, trace 520 is column 19.
            column = trace - cube_->inlines[std::size_t(index)].first;
        } else {
            // In a crossline or a time slice, each column is an inline, so the column is the
            // inline's index.
            column = index;
        }
    }
    setView(CentreOnColumn(view_, sources_[0]->extent(), column));
}

