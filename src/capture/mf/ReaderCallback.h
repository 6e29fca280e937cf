#pragma once

#include "base/win32/ComPtr.h"
#include "capture/mf/ReaderListener.h"

#include <atomic>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mutex>

namespace quintarn {

// The COM callback of an asynchronous source reader, handing each call on to a ReaderListener
// until detach(). The reader holds the callback as long as it lives, which may be longer than its
// owner: once detach() returns, the listener is never called again.
//
// (COM objects are deleted by their own Release(), as the class they are: the interfaces' missing
// virtual destructors are never used.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ReaderCallback final : public IMFSourceReaderCallback {
public:
    static ComPtr<ReaderCallback> create(ReaderListener& listener);
    virtual ~ReaderCallback() = default;

    // Waits for a call being handed on, then lets go of the listener.
    void detach();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IMFSourceReaderCallback
    STDMETHODIMP OnReadSample(HRESULT status, DWORD streamIndex, DWORD flags, LONGLONG timestamp,
                              IMFSample* sample) override;
    STDMETHODIMP OnFlush(DWORD streamIndex) override;
    STDMETHODIMP OnEvent(DWORD streamIndex, IMFMediaEvent* event) override;

private:
    explicit ReaderCallback(ReaderListener& listener) : listener_(&listener) {}

    std::atomic<ULONG> references_{1};
    std::mutex mutex_;  // held while a call is handed on
    ReaderListener* listener_;
};
#pragma GCC diagnostic pop

}  // namespace quintarn
