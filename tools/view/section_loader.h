// The section view's reading thread: a view asked for is read, its amplitudes scaled and its
// picture drawn away from the window, which is told when a picture is ready and takes it. A
// newer request replaces one not yet started; the window never waits for the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/3d/halving_search.h"
#include "tools/view/section_display.h"
#include "tools/view/section_source.h"

struct ViewRequest {
    uint64_t generation = 0;
    // The section, and another one drawn with the same plan and amplitude scale (a compared file
    // or a preview), or null.
    std::shared_ptr<const SectionSource> sources[2];
    Viewport view;
    int width = 1, height = 1;
    DisplaySettings display;
    // The trace axis: a header word of each column's trace, or the column's own number.
    bool labelByWord = false;
    HeaderWord labelWord;
};

struct PaneResult {
    ViewPicture picture;
    std::vector<float> raw;       // the plan's columns as read (the read-out's values)
    std::vector<float> values;    // the same after the display's amplitude changes
    std::vector<double> labels;   // the trace axis value of each column of the plan
    std::string error;            // why nothing could be read; empty when the read went well
};

struct ViewResult {
    uint64_t generation = 0;
    Viewport view;
    SectionExtent extent;
    ReadPlan plan;
    int width = 0, height = 0;
    float clip = 0;  // the amplitude at the ends of the colour map, both panes
    PaneResult panes[2];
    double seconds = 0;  // from the request's arrival to the finished picture
};

// Reads and draws one request; what the thread runs, callable on its own for tests and timing.
// `cache` keeps the last samples read for each pane, so a change of the display alone reads
// nothing.
struct ReadCache {
    std::shared_ptr<const SectionSource> source;
    ReadPlan plan;
    std::vector<float> values;
    std::vector<uint8_t> headers;
};
ViewResult RenderRequest(const ViewRequest& request, ReadCache cache[2]);

// Gives the calling thread a lower priority than the window's (Linux threads have their own).
void LowerThisThreadsPriority();

class SectionLoader {
public:
    // `ready` is called in the reading thread when a picture is ready to take.
    explicit SectionLoader(std::function<void()> ready);
    ~SectionLoader();
    SectionLoader(const SectionLoader&) = delete;
    SectionLoader& operator=(const SectionLoader&) = delete;

    void Request(ViewRequest request);
    // The newest finished picture, once; null when there is none new.
    std::shared_ptr<const ViewResult> Take();
    // Whether a request is waiting or being worked on.
    bool busy() const;

private:
    void Run();

    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<ViewRequest> pending_;
    std::shared_ptr<const ViewResult> finished_;
    bool working_ = false;
    bool quit_ = false;
    ReadCache cache_[2];
    std::thread thread_;
};
