// Copying bytes from one file to another. On file systems that can share blocks between files
// (btrfs, XFS, ZFS, bcachefs, OCFS2, NFS and SMB servers) the kernel copies them
// (copy_file_range), often without reading them at all. Elsewhere, ext4 and tmpfs among them,
// the kernel's copy only moves the bytes through its own buffers, and measured slower than a copy
// through ours (0.6 of the time of a 1 GiB cut, less again where the two offsets lie at
// different places within a page), so the bytes go through a buffer there, and wherever the
// kernel refuses. Tools copy runs of whole traces this way; see SegyFile::AppendTracesFrom.
#pragma once

#include <cstdint>
#include <string>

// One side of a copy: an open descriptor and the name of its file for messages.
struct CopyEnd {
    int fd;
    const std::string& name;
};

// Copies `count` bytes from offset `fromOffset` of `from` to offset `toOffset` of `to`, by the
// kernel where that pays (above) and both offsets lie at the same place within a page, through a
// buffer otherwise. Returns
// the number of bytes copied, which is less than `count` only when the source ends first.
// Throws IoError naming the file when a read or write fails (a full disk, a file-size limit).
int64_t CopyFileBytes(CopyEnd from, int64_t fromOffset, CopyEnd to, int64_t toOffset,
                      int64_t count);

// When CopyFileBytes uses the kernel's copy: never, on file systems that share blocks (the
// default), or wherever it can (for tests of that path on any file system).
enum class KernelCopy { Never, SharedBlocks, Always };
void SetKernelCopy(KernelCopy use);
KernelCopy KernelCopyUse();

// The size of the chunks in which runs of traces are copied, with a progress step and a chance
// to stop between two (4 MiB; at least one trace a chunk). Tests make it small to stop a run of
// a few small traces part-way.
void SetCopyChunkBytes(int64_t bytes);
int64_t CopyChunkBytes();
