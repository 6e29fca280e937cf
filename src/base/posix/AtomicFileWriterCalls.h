#pragma once

#include <sys/types.h>
#include <sys/uio.h>

namespace quintarn {

// The system calls through which AtomicFileWriter creates, fills, flushes, closes and renames its
// temporary file and flushes the folder holding the new name, gathered in one table so that a test
// can record the order they come in, or make one of them fail as a file system does: NFS and some
// FUSE file systems report a write error only when the file is flushed or closed. The table holds
// the system's own functions unless a test replaced it; the cost on the real path is one indirect
// call. Replace it only while no writer is in use, and put the system's calls back afterwards.
struct AtomicFileWriterCalls {
    int (*openFile)(const char* path, int flags, mode_t mode);
    ssize_t (*writePieces)(int fd, const iovec* pieces, int count);
    // fdatasync: the file's bytes and its size on the disk, before it gets its name.
    int (*flushData)(int fd);
    int (*closeFile)(int fd);
    int (*renameFile)(const char* from, const char* to);
    // fsync of the folder, opened with openFile: the new name on the disk, after the rename.
    int (*flushFolder)(int fd);
};

// The system's own open, writev, fdatasync, close, rename and fsync.
extern const AtomicFileWriterCalls kSystemAtomicFileWriterCalls;

// What every writer calls; kSystemAtomicFileWriterCalls unless a test replaced it.
extern AtomicFileWriterCalls atomicFileWriterCalls;

}  // namespace quintarn
