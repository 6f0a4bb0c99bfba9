// The traces of a file worked on by every core the process may use, and handed back in trace
// order.
//
// A run is split into blocks of consecutive traces of a few megabytes. Worker threads each take
// the next block, read it straight from the file and work on it; the thread that started the run
// receives the blocks back one by one in trace order, and writes them, shows progress and asks
// whether to stop, as a run on one thread does. Work runs ahead of the writing by at most two
// blocks a thread, so memory stays small. When the run ends early (the callback on the calling
// thread says so, or the work or a write throws), exactly the blocks before that point have been
// handed back: nothing later is written.
//
// With one thread no thread is started: each block is read, worked on and handed back in turn,
// the order of work of a plain loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SegyFile;

// How many threads a run over traces uses: TREVMAR_THREADS when it holds a whole number of 1 or
// more (at most 256), otherwise the cores this process may run on.
int TraceThreads();

// Traces first .. first + count - 1 (1-based) of a file.
struct TraceSpan {
    int64_t first = 1;
    int64_t count = 0;
};

// The spans of the traces of a sorted list of trace numbers: consecutive numbers in one span.
std::vector<TraceSpan> SpansOfTraces(const std::vector<int32_t>& traces);

// Bytes that a resize leaves unset: a block's buffers are filled by the read or the work before
// they are looked at, and clearing megabytes first costs as much as reading them.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};
using TraceBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// One block of a run.
struct TraceBlock {
    int64_t first = 0;  // the number of its first trace
    int count = 0;      // its traces, consecutive
    // The traces as read (count × the file's trace size), for the work to change in place.
    TraceBytes traces;
    // For work whose traces come out in another size (resampling) or to somewhere else; the
    // work writes every byte it hands on.
    TraceBytes output;
    // For the work to note per trace what the caller needs (samples clipped, a scaler).
    std::vector<double> values;
    // Set by the work when a trace must not be written: its index in the block (-1: none), and
    // why.
    int unsound = -1;
    std::string problem;

    uint8_t* trace(int index, std::size_t traceSize) { return traces.data() + std::size_t(index) * traceSize; }
};

// On a worker thread: changes or measures one block. It must not touch the user interface, and
// may throw; the exception is thrown again on the calling thread in the block's turn.
using BlockWork = std::function<void(TraceBlock&)>;
// On the calling thread, in trace order: writes the block, shows progress. False ends the run:
// no block after it is handed back.
using BlockDone = std::function<bool(TraceBlock&)>;

struct TracePipelineOptions {
    int threads = 0;  // 0: TraceThreads()
    // The traces a block holds, in bytes; 0 chooses. A block of 1 MiB is still in the
    // processor's cache when the work reads what the kernel copied into it: against 4 MiB,
    // clip at a value took 14 % less time, AGC 6 %, a picture 9 %, the band-pass the same
    // (1 GiB, both cores); smaller blocks lost it again to their hand-over between threads.
    // A file that keeps undo flushes its journal once a block written, and there 4 MiB blocks
    // took a band-pass 35 % less time than 1 MiB.
    std::size_t blockBytes = 0;
};

// Runs `work` over the traces of `spans` of `file` and hands each block to `done`. The file's
// pending writes are flushed first. Returns false when `done` ended the run, true when every
// block was handed back. Throws what the work, the reading or `done` threw, after the blocks
// before it were handed back and every thread has ended.
bool RunTracePipeline(SegyFile& file, const std::vector<TraceSpan>& spans, const BlockWork& work,
                      const BlockDone& done, const TracePipelineOptions& options = {});
