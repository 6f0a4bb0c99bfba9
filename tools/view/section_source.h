// Where the columns of a section come from: the traces of a file in order, the traces of one
// inline or crossline of a 3D cube, or one sample of every trace of a cube (a time slice). A
// source reads with positioned reads that leave the file object alone, so the view's reading
// thread and the window may use one file at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/sample_codec.h"
#include "tools/3d/halving_search.h"
#include "tools/view/section_viewport.h"

class SegyFile;
class TraceChange;

// The inline and xline words of a 3D file.
struct CubeWords {
    HeaderWord inlineWord{default_words::kInline, HeaderValueFormat::Int32};
    HeaderWord xlineWord{default_words::kXline, HeaderValueFormat::Int32};
};
// The words the view starts with, as the 3D windows find them: those last used with the file,
// else the 3D windows' own unless they do not behave as line numbers in this file and a scan of
// its geometry finds others. `status` says which were found, and where, when they are not the
// windows' own.
struct CubeWordsFound {
    CubeWords words;
    std::string status;
};
CubeWordsFound FindCubeWords(const std::string& path);

struct InlineSpan {
    int64_t number = 0;
    int first = 1, last = 0;  // its traces
};

// The inlines of a file sorted by inline number, found by halving, with the range and step of
// the xline numbers of their first and last traces.
struct CubeIndex {
    std::vector<InlineSpan> inlines;
    int64_t xlineFirst = 0, xlineLast = 0, xlineStep = 1;
    std::string problem;  // why the file cannot be shown as a cube; empty when it can
    CubeWords words;      // the words it was made with
    std::string wordsStatus;  // where a scan found them, when it did
    int64_t xlineCount() const { return (xlineLast - xlineFirst) / xlineStep + 1; }
    // The inline of that number, or -1.
    int64_t FindInline(int64_t number) const;
};
// Throws IoError. `stop` is asked between inlines; an index stopped early has a problem.
CubeIndex IndexCube(SegyFile& file, const CubeWords& words, const std::function<bool()>& stop = {});

class SectionSource {
public:
    enum class Kind { Line, Inline, Crossline, TimeSlice };
    virtual ~SectionSource() = default;

    Kind kind() const { return kind_; }
    const SegyFile& file() const { return *file_; }
    std::shared_ptr<const SegyFile> sharedFile() const { return file_; }
    const TraceChange* change() const { return change_.get(); }

    virtual int64_t columnCount() const = 0;
    virtual int rowCount() const = 0;
    SectionExtent extent() const { return {columnCount(), rowCount()}; }
    // The file trace a column shows at a row (time slices: a row is an xline); 0 where none.
    virtual int64_t TraceAt(int64_t column, int row) const = 0;
    // What the axes say: the number of a column (its trace, or its inline) and of a row (its
    // time in ms, or its xline).
    virtual int64_t ColumnNumber(int64_t column) const = 0;
    virtual double RowValue(double row) const = 0;
    virtual std::string RowUnit() const = 0;
    // Where a row value lies, the inverse of RowValue.
    virtual double RowOfValue(double value) const = 0;

    // Reads the columns and rows of the plan into values (plan.columnCount() columns of
    // plan.rowCount() values, column after column) and, where `headers` is given, the first
    // trace header of each column (240 bytes). A missing trace reads as zeros. With a change,
    // the samples are those the change writes. Throws IoError, and std::runtime_error when the
    // change does not suit the file.
    void Read(const ReadPlan& plan, float* values, uint8_t* headers) const;

protected:
    SectionSource(Kind kind, std::shared_ptr<const SegyFile> file,
                  std::shared_ptr<TraceChange> change);
    // Whole traces first..first+count-1, changed where there is a change: into `traces`
    // (count * StoredTraceSize() bytes). At most kReadBlockBytes at a time.
    void ReadRaw(int first, int count, uint8_t* traces) const;
    int64_t StoredTraceSize() const;
    SampleCoding StoredCoding() const;
    virtual void ReadColumns(const ReadPlan& plan, float* values, uint8_t* headers) const = 0;
    // Traces of a list of trace numbers (0: none) read in runs of consecutive traces; for each
    // trace read, `use(index, trace bytes)`.
    void ReadTraceList(const std::vector<int64_t>& traces,
                       const std::function<void(std::size_t, const uint8_t*)>& use) const;

private:
    void PrepareChange() const;

    Kind kind_;
    std::shared_ptr<const SegyFile> file_;
    std::shared_ptr<TraceChange> change_;
    mutable std::once_flag prepared_;
    mutable std::string changeProblem_;
};

// The largest block of traces read at once.
constexpr int64_t kReadBlockBytes = 8 << 20;

// Every trace of the file, in order.
std::shared_ptr<SectionSource> MakeLineSource(std::shared_ptr<const SegyFile> file,
                                              std::shared_ptr<TraceChange> change = nullptr);
// One inline of a cube (its traces in order) or one crossline (the trace of that xline in
// every inline; a column without one is empty).
std::shared_ptr<SectionSource> MakeInlineSource(std::shared_ptr<const SegyFile> file,
                                                std::shared_ptr<const CubeIndex> cube,
                                                int64_t inlineIndex,
                                                std::shared_ptr<TraceChange> change = nullptr);
std::shared_ptr<SectionSource> MakeCrosslineSource(std::shared_ptr<const SegyFile> file,
                                                   std::shared_ptr<const CubeIndex> cube,
                                                   const CubeWords& words, int64_t xline,
                                                   std::shared_ptr<TraceChange> change = nullptr);
// Sample `sample` (1-based) of every trace: a column per inline, a row per xline number.
std::shared_ptr<SectionSource> MakeTimeSliceSource(std::shared_ptr<const SegyFile> file,
                                                   std::shared_ptr<const CubeIndex> cube,
                                                   const CubeWords& words, int sample);
