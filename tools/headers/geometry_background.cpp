/*
 * Runs the full geometry pass on a worker thread. Start stops and joins any earlier pass before
 * starting a new one, and the destructor does the same. The atomic stop flag is polled through the
 * progress callback, so a stop ends the pass early and done is not called.
 */
#include "tools/headers/geometry_background.h"

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/geometry_grid.h"

BackgroundGeometryScan::~BackgroundGeometryScan() { Stop(); }

void BackgroundGeometryScan::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void BackgroundGeometryScan::Start(const GeometryReport& quick, Done done, Progress progress) {
    Stop();
    // A quick report that already covers every trace, or one that already has a problem, needs no
    // pass.
    if (quick.complete() || !quick.problem.empty()) return;
    stop_ = false;
    // The quick report is copied and the callbacks moved into the thread, so it does not depend on
    // the caller's objects; only this is shared, for stop_.
    thread_ = std::thread([this, quick, done = std::move(done), progress = std::move(progress)] {
        SilentInteraction silent;
        GeometryReport failed = quick;
        try {
            auto file = SegyFile::Open(quick.path, silent);
            if (!file) {
                failed.unfinished = "the file can no longer be opened";
            } else {
                const int64_t count = file->traceCount;
                const auto full = CompleteGeometry(*file, quick, [&](int64_t read) {
                    if (progress && !stop_) progress(read, count);
                    return !stop_.load();
                });
                // A stopped pass, or one with no result, returns without calling done.
                if (!full || stop_) return;
                done(*full);
                return;
            }
        } catch (const IoError& e) {
            failed.unfinished = e.what();
        }
        // Failures come back as the quick report with the reason in unfinished, and are not
        // reported after a stop.
        if (!stop_) done(failed);
    });
}
