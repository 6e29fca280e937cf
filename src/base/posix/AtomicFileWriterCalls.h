#pragma once

#include <sys/types.h>
#include <sys/uio.h>

namespace quintarn {

// The system calls through which AtomicFileWriter creates, fills, closes and renames its temporary
// file, gathered in one table so that a test can make one of them fail as a file system does: NFS
// and some FUSE file systems report a write error only when the file is closed. The table holds the
// system's own functions unless a test replaced it; the cost on the real path is one indirect call.
// Replace it only while no writer is in use, and put the system's calls back afterwards.
struct AtomicFileWriterCalls {
    int (*openFile)(const char* path, int flags, mode_t mode);
    ssize_t (*writePieces)(int fd, const iovec* pieces, int count);
    int (*closeFile)(int fd);
    int (*renameFile)(const char* from, const char* to);
};

// The system's own open, writev, close and rename.
extern const AtomicFileWriterCalls kSystemAtomicFileWriterCalls;

// What every writer calls; kSystemAtomicFileWriterCalls unless a test replaced it.
extern AtomicFileWriterCalls atomicFileWriterCalls;

}  // namespace quintarn
