/*
 * Indexes a 3D file by inline and supplies the columns of a section (the whole file, one inline,
 * one crossline or a time slice) as decoded floats, each with a trace header. IndexCube walks the
 * file inline by inline, finding each inline's last trace by halving, and records the spans and
 * the xline range and step that the inline, crossline and time slice sources share.
 * SectionSource::Read zeroes its outputs and calls the subclass's ReadColumns, which turns plan
 * columns into trace numbers and reads them in runs through ReadTraceList and ReadRaw. ReadRaw
 * prepares the optional trace change once and applies it to the raw trace bytes.
 */
#include "tools/view/section_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/3d/grid3d.h"
#include "tools/3d/line_words.h"
#include "tools/signal/trace_changes.h"

// Starts from the default words in found.words and keeps them unless the proposal gives both
// words; the status is copied either way.
CubeWordsFound FindCubeWords(const std::string& path) {
    CubeWordsFound found;
    const WordProposal proposal =
        ProposeWords(path, LineWords{found.words.inlineWord, found.words.xlineWord, {}, {}});
    if (proposal.inlineWord && proposal.xlineWord) {
        found.words.inlineWord = *proposal.inlineWord;
        found.words.xlineWord = *proposal.xlineWord;
    }
    found.status = proposal.status;
    return found;
}

// A linear search; -1 when no inline has that number.
int64_t CubeIndex::FindInline(int64_t number) const {
    for (std::size_t i = 0; i < inlines.size(); ++i)
        if (inlines[i].number == number) return int64_t(i);
    return -1;
}

CubeIndex IndexCube(SegyFile& file, const CubeWords& words, const std::function<bool()>& stop) {
    CubeIndex cube;
    cube.words = words;
    // Both words are checked before any trace is read.
    for (const HeaderWord* word : {&words.inlineWord, &words.xlineWord}) {
        const std::string problem = CheckHeaderWord(*word, "The word");
        if (!problem.empty()) {
            cube.problem = problem;
            return cube;
        }
    }
    if (file.traceCount < 1) {
        cube.problem = "The file holds no traces.";
        return cube;
    }
    const int n = file.traceCount;
    // The halving below reads a file sorted by inline; a sample of traces tells one that is not.
    Grid3D grid;
    grid.inlineWord = words.inlineWord;
    grid.xlineWord = words.xlineWord;
    cube.problem = InlineOrderProblem(file, grid);
    if (!cube.problem.empty()) return cube;
    // Each inline's last trace by halving from its first one: a few header reads an inline.
    int64_t xMin = INT64_MAX, xMax = INT64_MIN, step = 0;
    for (int t = 1; t <= n;) {
        if (stop && stop()) {
            cube.problem = "The inlines were not all found.";
            return cube;
        }
        // t is a 1-based trace number, each time the first trace of an inline.
        const int64_t number = int64_t(ReadWord(file, t, words.inlineWord));
        const TraceSearch end = FindLastTrace(file, words.inlineWord, t, n, double(number));
        // A failed search makes the inline a single trace.
        int last = end.found() ? end.trace : t;
        if (last < t) last = t;
        // Between the sampled traces the order can still break: the span must end on its inline.
        if (int64_t(ReadWord(file, last, words.inlineWord)) != number) {
            cube.problem = "The file is not sorted by inline number (byte " +
                           std::to_string(words.inlineWord.byteLocation) + ").";
            return cube;
        }
        if (!cube.inlines.empty()) {
            const int64_t previous = cube.inlines.back().number;
            // The direction is set by the first two inlines; the second is compared with the
            // first. Inlines 100, 102 then 101 fail, and so does a repeated number, which would be
            // one inline split in two.
            const bool up = cube.inlines.size() > 1
                                ? cube.inlines[1].number > cube.inlines[0].number
                                : number > previous;
            if (number == previous || (number > previous) != up) {
                cube.problem = "The file is not sorted by inline number (byte " +
                               std::to_string(words.inlineWord.byteLocation) + ").";
                return cube;
            }
        }
        cube.inlines.push_back({number, t, last});
        const int64_t x1 = int64_t(ReadWord(file, t, words.xlineWord));
        const int64_t x2 = int64_t(ReadWord(file, last, words.xlineWord));
        xMin = std::min({xMin, x1, x2});
        xMax = std::max({xMax, x1, x2});
        // Only inlines of two or more traces give a step: xlines 1000 then 1002 give 2.
        if (last > t) {
            const int64_t x = int64_t(ReadWord(file, t + 1, words.xlineWord));
            const int64_t d = x > x1 ? x - x1 : x1 - x;
            if (d > 0) step = step == 0 ? d : std::min(step, d);
        }
        t = last + 1;
    }
    cube.xlineFirst = xMin;
    cube.xlineLast = xMax;
    // At least 1, so the xline arithmetic never divides by zero when no inline gave a step.
    cube.xlineStep = std::max<int64_t>(step, 1);
    // The index keeps its spans but carries the problem.
    if (cube.xlineCount() > 1000000) {
        cube.problem = "The xline numbers (byte " + std::to_string(words.xlineWord.byteLocation) +
                       ") run from " + std::to_string(xMin) + " to " + std::to_string(xMax) +
                       "; that is no 3D file's xline range.";
    }
    return cube;
}

SectionSource::SectionSource(Kind kind, std::shared_ptr<const SegyFile> file,
                             std::shared_ptr<TraceChange> change)
    : kind_(kind), file_(std::move(file)), change_(std::move(change)) {}

// With a change, traces are stored at the change's output size and coding; without one, at the
// file's.
int64_t SectionSource::StoredTraceSize() const {
    return change_ ? change_->OutputTraceSize(*file_) : file_->traceSize;
}

SampleCoding SectionSource::StoredCoding() const {
    return change_ ? change_->OutputCoding(*file_) : file_->sampleCoding();
}

void SectionSource::PrepareChange() const {
    // Prepared once per source however many reads ask; the problem is kept, so every later read
    // throws the same error.
    std::call_once(prepared_, [this] {
        // Preparing reads the whole file through a file object of its own, so that the
        // window's object stays untouched by this thread.
        SilentInteraction quiet;
        auto own = SegyFile::Open(file_->fileName, quiet);
        if (!own) {
            changeProblem_ = "The file " + file_->fileName + " cannot be opened.";
            return;
        }
        changeProblem_ = change_->Prepare(*own);
    });
    if (!changeProblem_.empty()) throw std::runtime_error(changeProblem_);
}

// The change works in place on the same buffer, which must hold the larger of the file's and the
// stored trace size.
void SectionSource::ReadRaw(int first, int count, uint8_t* traces) const {
    file_->ReadTracesDirect(first, count, traces);
    if (!change_) return;
    PrepareChange();
    change_->Apply(*file_, traces, traces, count);
}

void SectionSource::ReadTraceList(
    const std::vector<int64_t>& traces,
    const std::function<void(std::size_t, const uint8_t*)>& use) const {
    // The larger size, since the raw trace is read in before the change rewrites it.
    const std::size_t stored = std::size_t(std::max<int64_t>(StoredTraceSize(), file_->traceSize));
    // At least one trace per call, however large a trace is.
    const int64_t perBlock = std::max<int64_t>(1, kReadBlockBytes / int64_t(stored));
    std::vector<uint8_t> block;
    for (std::size_t i = 0; i < traces.size();) {
        // Numbers outside the file, such as the 0 that TraceAt gives where there is no trace, are
        // skipped; their columns keep the zeros Read wrote.
        if (traces[i] < 1 || traces[i] > file_->traceCount) {
            ++i;
            continue;
        }
        // A run of consecutive traces, read in one call.
        std::size_t end = i + 1;
        // Traces 5, 6, 7, 9 are read as 5 to 7 in one call, then 9.
        while (end < traces.size() && traces[end] == traces[end - 1] + 1 &&
               int64_t(end - i) < perBlock)
            ++end;
        const int count = int(end - i);
        block.resize(std::size_t(count) * stored);
        ReadRaw(int(traces[i]), count, block.data());
        // The stride between traces in the block is the size after the change.
        const std::size_t size = std::size_t(StoredTraceSize());
        // use gets the trace's index in the list, which is how the callers find its plan column.
        for (int k = 0; k < count; ++k) use(i + std::size_t(k), block.data() + std::size_t(k) * size);
        i = end;
    }
}

// Everything is zeroed first, so columns and rows that no trace fills read as 0.
void SectionSource::Read(const ReadPlan& plan, float* values, uint8_t* headers) const {
    const std::size_t total = std::size_t(plan.columnCount()) * std::size_t(plan.rowCount());
    std::fill(values, values + total, 0.0f);
    if (headers)
        std::fill(headers, headers + std::size_t(plan.columnCount()) * kTraceHeaderBytes,
                  uint8_t(0));
    if (plan.columnCount() == 0 || plan.rowCount() == 0) return;
    ReadColumns(plan, values, headers);
}

namespace {

// Columns that are traces: the line, an inline, a crossline.
class TraceColumnSource : public SectionSource {
public:
    TraceColumnSource(Kind kind, std::shared_ptr<const SegyFile> file,
                      std::shared_ptr<TraceChange> change)
        : SectionSource(kind, std::move(file), std::move(change)) {}

    int rowCount() const override { return file().samplesPerTrace; }
    int64_t ColumnNumber(int64_t column) const override { return TraceAt(column, 0); }
    double RowValue(double row) const override {
        const int interval = file().sampleInterval;
        // An interval in microseconds gives milliseconds: 4000 and row 250 give 1000 ms. Without
        // an interval, rows are numbered from 1.
        return interval > 0 ? row * interval / 1000.0 : row + 1;
    }
    double RowOfValue(double value) const override {
        const int interval = file().sampleInterval;
        return interval > 0 ? value * 1000.0 / interval : value - 1;
    }
    std::string RowUnit() const override { return file().sampleInterval > 0 ? "ms" : "sample"; }

protected:
    void ReadColumns(const ReadPlan& plan, float* values, uint8_t* headers) const override {
        std::vector<int64_t> traces(std::size_t(plan.columnCount()));
        for (std::size_t i = 0; i < traces.size(); ++i)
            traces[i] = TraceAt(plan.firstColumn + int64_t(i) * plan.columnStep, 0);
        // With a change the samples are decoded in its output coding.
        const SampleCoding coding = StoredCoding();
        const int sampleSize = SampleSizeForFormat(coding.formatCode, coding.revisionMajor);
        const int offset = file().sampleOffset();
        const int rows = plan.rowCount();
        // A plan made for a longer section (a file compared with this one) reads what is here.
        const int span = std::min(plan.lastRow, rowCount() - 1) - plan.firstRow + 1;
        std::vector<float> decoded(std::size_t(std::max(span, 1)));
        ReadTraceList(traces, [&](std::size_t i, const uint8_t* trace) {
            if (headers) std::memcpy(headers + i * kTraceHeaderBytes, trace, kTraceHeaderBytes);
            // A plan starting past this file's last sample still copies the header.
            if (span < 1) return;
            DecodeSamples(coding, trace + offset + std::size_t(plan.firstRow) * sampleSize, span,
                          decoded.data());
            float* column = values + i * std::size_t(rows);
            // Every rowStep-th decoded sample: rowStep 3 and span 10 fill rows 0 to 3 from samples
            // 0, 3, 6 and 9.
            for (int r = 0; r < rows && r * plan.rowStep < span; ++r)
                column[r] = decoded[std::size_t(r) * plan.rowStep];
        });
    }
};

class LineSource : public TraceColumnSource {
public:
    using TraceColumnSource::TraceColumnSource;
    int64_t columnCount() const override { return file().traceCount; }
    int64_t TraceAt(int64_t column, int) const override {
        // Column 0 is trace 1; 0 outside the file, which ReadTraceList skips.
        return column >= 0 && column < file().traceCount ? column + 1 : 0;
    }
};

class InlineSource : public TraceColumnSource {
public:
    InlineSource(std::shared_ptr<const SegyFile> file, InlineSpan span,
                 std::shared_ptr<TraceChange> change)
        : TraceColumnSource(Kind::Inline, std::move(file), std::move(change)), span_(span) {}
    // span_ holds the inline's first and last trace numbers.
    int64_t columnCount() const override { return span_.last - span_.first + 1; }
    int64_t TraceAt(int64_t column, int) const override {
        return column >= 0 && column < columnCount() ? span_.first + column : 0;
    }

private:
    InlineSpan span_;
};

// The trace of one xline in each inline. Found by halving in each inline on the first read, in
// the reading thread, with a file object of its own; an inline of as many traces as there are
// xlines needs no search.
class CrosslineSource : public TraceColumnSource {
public:
    CrosslineSource(std::shared_ptr<const SegyFile> file, std::shared_ptr<const CubeIndex> cube,
                    const CubeWords& words, int64_t xline, std::shared_ptr<TraceChange> change)
        : TraceColumnSource(Kind::Crossline, std::move(file), std::move(change)),
          cube_(std::move(cube)),
          words_(words),
          xline_(xline) {}
    int64_t columnCount() const override { return int64_t(cube_->inlines.size()); }
    int64_t TraceAt(int64_t column, int) const override {
        if (!found_ || column < 0 || column >= columnCount()) return 0;
        return traces_[std::size_t(column)];
    }

protected:
    void ReadColumns(const ReadPlan& plan, float* values, uint8_t* headers) const override {
        // Searched once, in the thread that reads first; if Search throws, call_once runs it again
        // on the next read.
        std::call_once(searched_, [this] { Search(); });
        TraceColumnSource::ReadColumns(plan, values, headers);
    }

private:
    void Search() const {
        traces_.assign(cube_->inlines.size(), 0);
        SilentInteraction quiet;
        auto own = SegyFile::Open(file().fileName, quiet);
        if (!own) throw IoError("The file " + file().fileName + " cannot be opened.");
        const int64_t count = cube_->xlineCount();
        for (std::size_t i = 0; i < cube_->inlines.size(); ++i) {
            const InlineSpan& s = cube_->inlines[i];
            // A full inline puts the xline at its place by arithmetic: xlineFirst 1000, step 2 and
            // xline 1010 give s.first + 5. One header read confirms it, or the search below runs.
            if (s.last - s.first + 1 == count && count > 1) {
                const int64_t guess = s.first + (xline_ - cube_->xlineFirst) / cube_->xlineStep;
                const int64_t ascending = guess;
                if (int64_t(ReadWord(*own, int(ascending), words_.xlineWord)) == xline_) {
                    traces_[i] = ascending;
                    continue;
                }
            }
            // The hit is kept only when its word equals the xline; otherwise the inline has no
            // trace for it and its column stays 0.
            const TraceSearch hit = FindFirstTrace(*own, words_.xlineWord, s.first, s.last,
                                                   double(xline_));
            if (hit.found() && int64_t(ReadWord(*own, hit.trace, words_.xlineWord)) == xline_)
                traces_[i] = hit.trace;
        }
        // Set only after traces_ is filled; TraceAt gives 0 until then.
        found_ = true;
    }

    std::shared_ptr<const CubeIndex> cube_;
    CubeWords words_;
    int64_t xline_;
    mutable std::once_flag searched_;
    mutable std::vector<int64_t> traces_;
    mutable std::atomic<bool> found_{false};
};

class TimeSliceSource : public SectionSource {
public:
    TimeSliceSource(std::shared_ptr<const SegyFile> file, std::shared_ptr<const CubeIndex> cube,
                    const CubeWords& words, int sample)
        : SectionSource(Kind::TimeSlice, std::move(file), nullptr),
          cube_(std::move(cube)),
          words_(words),
          sample_(std::clamp(sample, 1, std::max(this->file().samplesPerTrace, 1))) {}
    int64_t columnCount() const override { return int64_t(cube_->inlines.size()); }
    int rowCount() const override { return int(cube_->xlineCount()); }
    // Without reading: a row past the inline's last trace gives 0.
    int64_t TraceAt(int64_t column, int row) const override {
        if (column < 0 || column >= columnCount()) return 0;
        const InlineSpan& s = cube_->inlines[std::size_t(column)];
        // Without reading: the trace at the xline's place when the inline is full.
        const int64_t t = s.first + row;
        return t <= s.last ? t : 0;
    }
    int64_t ColumnNumber(int64_t column) const override {
        return column >= 0 && column < columnCount() ? cube_->inlines[std::size_t(column)].number
                                                      : 0;
    }
    double RowValue(double row) const override {
        return double(cube_->xlineFirst) + row * double(cube_->xlineStep);
    }
    double RowOfValue(double value) const override {
        return (value - double(cube_->xlineFirst)) / double(cube_->xlineStep);
    }
    std::string RowUnit() const override { return "xline"; }

protected:
    // Every trace of each planned inline is read, and its one sample goes to the row its xline
    // word gives; the header is the inline's first trace's. No change is applied, so the file's
    // coding decodes.
    void ReadColumns(const ReadPlan& plan, float* values, uint8_t* headers) const override {
        const SegyFile& f = file();
        const SampleCoding coding = f.sampleCoding();
        const int sampleSize = SampleSizeForFormat(coding.formatCode, coding.revisionMajor);
        // The byte offset of the slice's sample in a trace: sample 101 of 4-byte samples lies 400
        // bytes past the sample offset.
        const std::size_t at = std::size_t(f.sampleOffset()) + std::size_t(sample_ - 1) * sampleSize;
        const int rows = plan.rowCount();
        const ByteOrder order = f.byteOrder();
        for (int64_t i = 0; i < plan.columnCount(); ++i) {
            const InlineSpan& s =
                cube_->inlines[std::size_t(plan.firstColumn + i * plan.columnStep)];
            std::vector<int64_t> traces;
            for (int64_t t = s.first; t <= s.last; ++t) traces.push_back(t);
            float* column = values + std::size_t(i) * std::size_t(rows);
            bool first = true;
            ReadTraceList(traces, [&](std::size_t, const uint8_t* trace) {
                if (headers && first)
                    std::memcpy(headers + std::size_t(i) * kTraceHeaderBytes, trace,
                                kTraceHeaderBytes);
                first = false;
                const double xline = ReadHeaderValue(
                    trace, std::size_t(words_.xlineWord.byteLocation - 1), words_.xlineWord.format,
                    order);
                // xlineFirst 1000, step 2 and xline 1010 give row 5; it is kept only inside the
                // plan's rows and on its row step.
                const int64_t row = (int64_t(xline) - cube_->xlineFirst) / cube_->xlineStep;
                if (row < plan.firstRow || row > plan.lastRow) return;
                if ((row - plan.firstRow) % plan.rowStep != 0) return;
                float value;
                DecodeSamples(coding, trace + at, 1, &value);
                column[(row - plan.firstRow) / plan.rowStep] = value;
            });
        }
    }

private:
    std::shared_ptr<const CubeIndex> cube_;
    CubeWords words_;
    int sample_;
};

}  // namespace

std::shared_ptr<SectionSource> MakeLineSource(std::shared_ptr<const SegyFile> file,
                                              std::shared_ptr<TraceChange> change) {
    return std::make_shared<LineSource>(SectionSource::Kind::Line, std::move(file),
                                        std::move(change));
}

std::shared_ptr<SectionSource> MakeInlineSource(std::shared_ptr<const SegyFile> file,
                                                std::shared_ptr<const CubeIndex> cube,
                                                int64_t inlineIndex,
                                                std::shared_ptr<TraceChange> change) {
    // The index is held within the cube's inlines.
    const InlineSpan span =
        cube->inlines.at(std::size_t(std::clamp<int64_t>(inlineIndex, 0,
                                                          int64_t(cube->inlines.size()) - 1)));
    return std::make_shared<InlineSource>(std::move(file), span, std::move(change));
}

std::shared_ptr<SectionSource> MakeCrosslineSource(std::shared_ptr<const SegyFile> file,
                                                   std::shared_ptr<const CubeIndex> cube,
                                                   const CubeWords& words, int64_t xline,
                                                   std::shared_ptr<TraceChange> change) {
    return std::make_shared<CrosslineSource>(std::move(file), std::move(cube), words, xline,
                                             std::move(change));
}

std::shared_ptr<SectionSource> MakeTimeSliceSource(std::shared_ptr<const SegyFile> file,
                                                   std::shared_ptr<const CubeIndex> cube,
                                                   const CubeWords& words, int sample) {
    return std::make_shared<TimeSliceSource>(std::move(file), std::move(cube), words, sample);
}
