// Copying bytes from one file to another without passing them through the program: the kernel
// moves them (copy_file_range), within a file system and often without reading them at all.
// Where the kernel refuses (another file system, a kernel or file system without the call),
// the bytes go through a buffer instead. Tools copy runs of whole traces this way; see
// SegyFile::AppendTracesFrom.
#pragma once

#include <cstdint>
#include <string>

// One side of a copy: an open descriptor and the name of its file for messages.
struct CopyEnd {
    int fd;
    const std::string& name;
};

// Copies `count` bytes from offset `fromOffset` of `from` to offset `toOffset` of `to`, by the
// kernel when both offsets lie at the same place within a page, through a buffer otherwise. Returns
// the number of bytes copied, which is less than `count` only when the source ends first.
// Throws IoError naming the file when a read or write fails (a full disk, a file-size limit).
int64_t CopyFileBytes(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count);

// Whether CopyFileBytes may use the kernel's copy (true by default). Tests and benchmarks turn
// it off to try the buffered way.
void AllowKernelCopy(bool allowed);
bool KernelCopyAllowed();

// The size of the chunks in which runs of traces are copied, with a progress step and a chance
// to stop between two (4 MiB; at least one trace a chunk). Tests make it small to stop a run of
// a few small traces part-way.
void SetCopyChunkBytes(int64_t bytes);
int64_t CopyChunkBytes();
