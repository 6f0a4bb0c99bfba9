// The pass over every trace header that completes a quick geometry answer, on a thread of its
// own: a window shows the quick answer at once and the whole one when it is ready, and stays
// usable meanwhile. The thread reads through a file object of its own and talks to nobody; it
// hands its report (or its progress) to callbacks that run on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "tools/headers/geometry_scan.h"

class BackgroundGeometryScan {
public:
    // Both called on the scan's thread.
    using Done = std::function<void(const GeometryReport&)>;
    using Progress = std::function<void(int64_t tracesRead, int64_t traceCount)>;

    BackgroundGeometryScan() = default;
    ~BackgroundGeometryScan();  // stops the pass and waits for it
    BackgroundGeometryScan(const BackgroundGeometryScan&) = delete;
    BackgroundGeometryScan& operator=(const BackgroundGeometryScan&) = delete;

    // Reads every trace header of the file `quick` describes and calls `done` with the whole
    // report; a file that can no longer be read gives the quick report with its problem. Stops
    // a pass still running first. Nothing happens when `quick` already read every trace.
    void Start(const GeometryReport& quick, Done done, Progress progress = nullptr);
    // Asks the pass to stop after the headers in hand and waits for it; `done` is not called.
    void Stop();

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};
