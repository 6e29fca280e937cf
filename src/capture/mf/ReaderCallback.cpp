/*
 * Implements the reader's COM callback with an atomic reference count and a mutex guarding the
 * listener pointer. OnReadSample and OnFlush forward under the mutex, and detach() takes the same
 * mutex to clear the pointer, so detach() cannot return while a call is inside the listener.
 */
#include "capture/mf/ReaderCallback.h"

#include <new>

namespace quintarn {

ComPtr<ReaderCallback> ReaderCallback::create(ReaderListener& listener)
{
    // The constructor starts the count at 1, so adopt takes that reference without an AddRef.
    return ComPtr<ReaderCallback>::adopt(new ReaderCallback(listener));
}

void ReaderCallback::detach()
{
    std::lock_guard lock(mutex_);
    listener_ = nullptr;
}

STDMETHODIMP ReaderCallback::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMFSourceReaderCallback)) {
        *object = static_cast<IMFSourceReaderCallback*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ReaderCallback::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) ReaderCallback::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        // After delete, only the local copy of the count is read.
        delete this;
    }
    return left;
}

STDMETHODIMP ReaderCallback::OnReadSample(HRESULT status, DWORD, DWORD flags, LONGLONG timestamp,
                                          IMFSample* sample)
{
    std::lock_guard lock(mutex_);
    if (listener_ != nullptr) {
        listener_->sampleRead(status, flags, timestamp, sample);
    }
    // S_OK is returned whether or not the call reached a listener.
    return S_OK;
}

STDMETHODIMP ReaderCallback::OnFlush(DWORD)
{
    std::lock_guard lock(mutex_);
    if (listener_ != nullptr) {
        listener_->flushed();
    }
    return S_OK;
}

STDMETHODIMP ReaderCallback::OnEvent(DWORD, IMFMediaEvent*)
{
    return S_OK;  // the reader's own events (a device lost) show as failed reads too
}

}  // namespace quintarn
