#pragma once

#include <mfobjects.h>

namespace quintarn {

// What an asynchronous source reader tells its owner, on the reader's own threads.
class ReaderListener {
public:
    virtual ~ReaderListener() = default;
    // A read finished: `sample` may be null (a gap, the end, or an error in `status` or `flags`).
    virtual void sampleRead(HRESULT status, DWORD flags, LONGLONG timestamp, IMFSample* sample) = 0;
    virtual void flushed() = 0;
};

}  // namespace quintarn
