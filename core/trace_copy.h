// Copying bytes from one file to another, by the kernel (copy_file_range) or through a buffer of
// ours. Which is faster depends on the machine, not on a name: on file systems that share blocks
// between files (btrfs, XFS, NFS and SMB servers) the kernel's copy often reads nothing; on ext4
// or tmpfs it moves the bytes through its own buffers, faster than a buffer of ours on one
// machine and slower on another (more so where the two offsets lie at different places within a
// page). So a long copy times both ways on its first chunks and copies the rest the faster way.
// Tools copy runs of whole traces this way; see SegyFile::AppendTracesFrom.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One side of a copy: an open descriptor and the name of its file for messages.
struct CopyEnd {
    int fd;
    const std::string& name;
};

// How copies move their bytes: by measurement (the default), never by the kernel, or by the
// kernel wherever it accepts (for tests of each path on any file system).
enum class KernelCopy { Never, Measured, Always };
void SetKernelCopy(KernelCopy use);
KernelCopy KernelCopyUse();

// The way a copy went.
enum class CopyWay { Undecided, Kernel, Buffer };

// The copies of one run (a run of traces copied in chunks, a file copied whole): the first
// chunks try each way in turn, timed, and the rest of the run goes the faster way. The mode is
// read when the object is made.
class CopyRun {
public:
    CopyRun();
    // Copies `count` bytes from offset `fromOffset` of `from` to offset `toOffset` of `to`.
    // Returns the number of bytes copied, which is less than `count` only when the source ends
    // first. Throws IoError naming the file when a read or write fails (a full disk, a
    // file-size limit).
    int64_t Copy(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset, int64_t count);
    // The way chosen for the rest of the run: Undecided while the ways are still being timed.
    CopyWay way() const { return way_; }

private:
    using Clock = std::chrono::steady_clock;
    int64_t ByKernel(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                     int64_t count);
    int64_t KernelCalls(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                        int64_t count);
    int64_t ByBuffer(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                     int64_t count);
    void Timed(CopyWay way, int64_t bytes, Clock::duration took);

    CopyWay way_ = CopyWay::Undecided;
    int trials_ = 0;  // chunks timed so far, the two ways in turn
    // The fastest chunk of each way, in nanoseconds per byte.
    double bestKernel_ = -1, bestBuffer_ = -1;
    std::vector<uint8_t> buffer_;
};

// Copies `count` bytes as one run (above).
int64_t CopyFileBytes(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count);

// The way the last run that chose one went (Undecided before any did): for the benchmark's
// report.
CopyWay LastChosenCopyWay();

// The size of the chunks in which runs of traces are copied, with a progress step and a chance
// to stop between two (4 MiB; at least one trace a chunk). Tests make it small to stop a run of
// a few small traces part-way.
void SetCopyChunkBytes(int64_t bytes);
int64_t CopyChunkBytes();
