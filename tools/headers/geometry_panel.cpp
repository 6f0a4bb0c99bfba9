/*
 * Shows a file's geometry report in a text view in two steps. Scan cancels any earlier pass,
 * writes the quick report at once, then starts a background pass whose results and progress come
 * back as queued calls onto this object's thread. A generation counter, raised by every Cancel,
 * lets results of an ended pass be dropped when they arrive late. The writing_ flag tells this
 * object's own edits of the view from any other edit, and any other edit cancels the pass.
 */
#include "tools/headers/geometry_panel.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/geometry_background.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_scan.h"

TGeometryScanner::TGeometryScanner(QPlainTextEdit* view)
    : QObject(view), view_(view), pass_(std::make_unique<BackgroundGeometryScan>()) {
    // Anything else written into the view ends the pass whose report would replace it.
    connect(view_, &QPlainTextEdit::textChanged, this, [this] {
        if (!writing_) Cancel();
    });
}

TGeometryScanner::~TGeometryScanner() { pass_->Stop(); }

void TGeometryScanner::Cancel() {
    // Callbacks of the old pass compare their captured generation with this one, so results
    // already queued by it never reach the view.
    ++generation_;
    pass_->Stop();
    shownPath_.clear();
}

void TGeometryScanner::Scan(const std::string& path, SegyFile* open) {
    Cancel();
    GeometryReport quick;
    quick.path = path;
    SilentInteraction silent;
    std::unique_ptr<SegyFile> own;
    if (!open) {
        own = SegyFile::Open(path, silent);
        open = own.get();
    }
    if (!open) {
        quick.problem = "the file cannot be opened as a SEG-Y file";
    } else {
        try {
            quick = QuickGeometry(*open);
        } catch (const IoError& e) {
            quick.problem = e.what();
        }
    }
    show(quick);
    shownPath_ = path;
    // Captured by value so each callback can compare it with generation_ when it finally runs on
    // this object's thread.
    const int generation = generation_;
    pass_->Start(
        quick,
        [this, generation](const GeometryReport& full) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, full] {
                    if (generation != generation_) return;
                    show(full);
                    emit completed();
                },
                Qt::QueuedConnection);
        },
        [this, generation](int64_t read, int64_t count) {
            // For example, 250 of 1000 headers read gives 25. A count of zero shows 100 instead of
            // dividing by zero.
            const int percent = count > 0 ? int(100 * read / count) : 100;
            QMetaObject::invokeMethod(
                this,
                [this, generation, percent] {
                    if (generation == generation_) progress(percent);
                },
                Qt::QueuedConnection);
        });
    // When the quick report already counts as complete (every trace read, a problem, or unfinished
    // text), no pass result is awaited, so completed is emitted now.
    if (complete_) emit completed();
}

void TGeometryScanner::show(const GeometryReport& report) {
    QStringList lines;
    for (const std::string& line : GeometryReportLines(report)) lines << QString::fromStdString(line);
    // A problem or unfinished text also counts as complete, so no progress line is added and
    // progress() ignores later percentages.
    complete_ = report.complete() || !report.problem.empty() || !report.unfinished.empty();
    if (!complete_) lines << QString() << QStringLiteral("Reading every trace header...");
    percent_ = -1;
    writing_ = true;
    view_->setPlainText(lines.join('\n'));
    writing_ = false;
}

void TGeometryScanner::progress(int percent) {
    // An unchanged percentage is skipped so the view is not rewritten needlessly.
    if (percent == percent_ || complete_) return;
    percent_ = percent;
    // The last line says how far the pass has got.
    writing_ = true;
    // The last block holds the progress line. Selecting it with BlockUnderCursor also takes the
    // separator before it, which is why the new text begins with a newline.
    QTextCursor cursor(view_->document()->lastBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    cursor.insertText(QString("\nReading every trace header: %1%").arg(percent));
    writing_ = false;
}
