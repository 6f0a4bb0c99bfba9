// The geometry report of a file in a text view of a window: the quick answer at once, then,
// while the window stays usable, the report of every trace when the pass over them ends. Used
// by the header viewer's "Geometry" page and the validation tool's "Geometry" command.
#pragma once

#include <QObject>
#include <memory>
#include <string>

class QPlainTextEdit;
class SegyFile;
class BackgroundGeometryScan;
struct GeometryReport;

class TGeometryScanner : public QObject {
    Q_OBJECT
public:
    explicit TGeometryScanner(QPlainTextEdit* view);
    ~TGeometryScanner() override;

    // Shows the quick report of `path` and starts the pass over every trace. `open` is the
    // window's own object for the file, when it has one; otherwise the file is opened here.
    void Scan(const std::string& path, SegyFile* open = nullptr);
    // Stops a pass still running; the view keeps what it shows.
    void Cancel();
    // The file whose report the view shows (empty when it shows something else).
    const std::string& shownPath() const { return shownPath_; }
    bool complete() const { return complete_; }

signals:
    // The whole report is in the view.
    void completed();

private:
    void show(const GeometryReport& report);
    void progress(int percent);

    QPlainTextEdit* view_;
    std::unique_ptr<BackgroundGeometryScan> pass_;
    std::string shownPath_;
    bool complete_ = false;
    bool writing_ = false;  // the view changes because this object changes it
    int generation_ = 0;    // of the scan whose results are wanted
    int percent_ = -1;
};
