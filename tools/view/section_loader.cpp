/*
 * Turns a view request into a finished result away from the window. RenderRequest clamps the view
 * to the main section, plans the read (widened by the AGC half window when AGC is on), reads each
 * pane through its own cache, applies the display amplitude changes to a copy, takes one clip from
 * the first pane's rows in view and draws both pictures with it. SectionLoader runs RenderRequest
 * on its one thread: Request replaces the pending request under the mutex, Run takes it and
 * renders without the lock, and Take hands the result out once.
 */
#include "tools/view/section_loader.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <exception>

#include "core/number_formats.h"
#include "core/segy_file.h"

namespace {

// Reads a pane's samples and headers for the plan, or takes them from the cache.
void ReadPane(const std::shared_ptr<const SectionSource>& source, const ReadPlan& plan,
              ReadCache& cache) {
    // A hit needs the same source object, compared by pointer, and an equal plan, so a change of
    // display settings alone reads nothing.
    if (cache.source == source && cache.plan == plan) return;
    // Cleared before reading, so that a Read that throws leaves a cache that matches no request,
    // and the next request reads again.
    cache.source = nullptr;
    // Read fills every value and header itself.
    cache.values.resize(std::size_t(plan.columnCount()) * std::size_t(plan.rowCount()));
    cache.headers.resize(std::size_t(plan.columnCount()) * kTraceHeaderBytes);
    source->Read(plan, cache.values.data(), cache.headers.data());
    cache.source = source;
    cache.plan = plan;
}

// Each plan column's trace-axis value: the chosen header word read from that column's header (its
// 1-based byte location made an offset), or the source's own number for column firstColumn + i *
// columnStep, e.g. firstColumn 10, step 4, i 2 gives column 18.
std::vector<double> Labels(const SectionSource& source, const ReadPlan& plan,
                           const ReadCache& cache, const ViewRequest& request) {
    std::vector<double> labels(std::size_t(plan.columnCount()));
    const ByteOrder order = source.file().byteOrder();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int64_t column = plan.firstColumn + int64_t(i) * plan.columnStep;
        labels[i] = request.labelByWord
                        ? ReadHeaderValue(cache.headers.data() + i * kTraceHeaderBytes,
                                          std::size_t(request.labelWord.byteLocation - 1),
                                          request.labelWord.format, order)
                        : double(source.ColumnNumber(column));
    }
    return labels;
}

}  // namespace

ViewResult RenderRequest(const ViewRequest& request, ReadCache cache[2]) {
    const auto start = std::chrono::steady_clock::now();
    ViewResult result;
    result.generation = request.generation;
    result.width = request.width;
    result.height = request.height;
    const SectionSource& main = *request.sources[0];
    result.extent = main.extent();
    // The second pane is drawn with the view, extent and plan of the first.
    result.view = ClampView(request.view, result.extent);
    ReadPlan plan = PlanRead(result.view, result.extent, request.width, request.height);
    const DisplaySettings& display = request.display;
    int halfRows = 0;
    if (display.agc) {
        // A time slice's rows are xlines, not samples, so it passes no sample interval.
        const int interval =
            main.kind() == SectionSource::Kind::TimeSlice ? 0 : main.file().sampleInterval;
        halfRows = AgcHalfRows(display.agcWindowMs, interval, plan.rowStep);
        // The window reaches past the rows in view, so the view's edges are scaled as inside.
        plan = PlanRead(result.view, result.extent, request.width, request.height,
                        halfRows * plan.rowStep);
    }
    // The stored plan is the widened one, so raw and values hold the margin rows as well.
    result.plan = plan;
    for (int p = 0; p < 2; ++p) {
        const auto& source = request.sources[p];
        if (!source) continue;
        PaneResult& pane = result.panes[p];
        // A failed read becomes the pane's error and zeros of the plan's size, so the pane still
        // draws and the thread goes on.
        try {
            ReadPane(source, plan, cache[p]);
            pane.raw = cache[p].values;
            pane.labels = Labels(*source, plan, cache[p], request);
        } catch (const std::exception& e) {
            cache[p].source = nullptr;
            pane.error = e.what();
            pane.raw.assign(std::size_t(plan.columnCount()) * std::size_t(plan.rowCount()), 0.0f);
            pane.labels.assign(std::size_t(plan.columnCount()), 0.0);
        }
        // raw keeps the values as read for the read-out; values is the copy that
        // ApplyDisplayAmplitude scales in place.
        pane.values = pane.raw;
        ApplyDisplayAmplitude(pane.values.data(), plan.columnCount(), plan.rowCount(), display,
                              halfRows);
    }
    // The clip comes from the first pane's amplitudes in view: the second one is drawn on the
    // same scale, so that what a tool changed shows.
    {
        const PaneResult& first = result.panes[0];
        const int rows = plan.rowCount();
        const int inTop = std::clamp(int(std::floor(result.view.top)) - plan.firstRow, 0, rows);
        const int inBottom =
            std::clamp(int(std::ceil(result.view.bottom)) - plan.firstRow, inTop, rows);
        // Rows in view only, and of a large view an even sample: no copy of the whole view.
        const int from = std::min(inTop / plan.rowStep, rows);
        const int to = std::min((inBottom + plan.rowStep - 1) / plan.rowStep, rows);
        const int64_t inView = plan.columnCount() * int64_t(to - from);
        // About 2^18 values at most: 1,000,000 values in view give a stride of 3 and about 333,334
        // values.
        const int64_t stride = std::max<int64_t>(1, inView / (1 << 18));
        std::vector<float> visible;
        visible.reserve(std::size_t(inView / stride + 1));
        for (int64_t i = 0; i < inView; i += stride) {
            // Values lie column after column, rows each. When to equals from, inView is 0 and the
            // loop never divides.
            const int64_t c = i / (to - from), r = from + i % (to - from);
            visible.push_back(first.values[std::size_t(c) * std::size_t(rows) + std::size_t(r)]);
        }
        result.clip = AbsolutePercentile(visible.data(), visible.size(), display.clipPercentile);
    }
    // Drawn only after the clip is known, so both panes share it.
    for (int p = 0; p < 2; ++p) {
        if (!request.sources[p]) continue;
        PaneResult& pane = result.panes[p];
        pane.picture = DrawSection(result.view, result.extent, plan, pane.values.data(),
                                   result.clip, display, request.width, request.height);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// thread_ is the last member, so ready_, the mutex and the flags exist before Run starts.
SectionLoader::SectionLoader(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this] { Run(); }) {}

// quit_ is set under the lock so Run's wait cannot miss it; join waits for a render in progress,
// and a pending request is dropped.
SectionLoader::~SectionLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// A request not yet started is replaced; the one being rendered still finishes.
void SectionLoader::Request(ViewRequest request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(request);
    }
    wake_.notify_all();
}

// Moving out leaves finished_ null, so a second Take returns null until the next result.
std::shared_ptr<const ViewResult> SectionLoader::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(finished_);
}

bool SectionLoader::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return working_ || pending_.has_value();
}

void LowerThisThreadsPriority() {
    // The window's thread comes first: on a machine of two cores a reading thread at the same
    // priority as the window's, beside another busy program, can keep the window waiting.
    ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 5);
}

void SectionLoader::Run() {
    LowerThisThreadsPriority();
    for (;;) {
        ViewRequest request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            request = std::move(*pending_);
            pending_.reset();
            working_ = true;
        }
        // Rendered without the lock, so Request, Take and busy never wait on the disk; cache_ is
        // used only by this thread.
        auto result = std::make_shared<ViewResult>(RenderRequest(request, cache_));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            working_ = false;
            // A result not yet taken is replaced by the newer one.
            finished_ = std::move(result);
        }
        // Called outside the lock, so ready_ may call Take or busy.
        if (ready_) ready_();
    }
}
