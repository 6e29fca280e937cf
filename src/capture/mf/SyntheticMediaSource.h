#pragma once

#include "base/win32/ComPtr.h"
#include "capture/mf/SyntheticMediaStream.h"
#include "capture/mf/SyntheticPicture.h"

#include <atomic>
#include <memory>
#include <mfidl.h>
#include <mutex>

namespace quintarn {

// A live Media Foundation media source of our own with one video stream of synthetic pictures:
// the built-in test pattern on Windows, and the stand-in camera of the tests, so that the whole
// path from a source through MF's source reader runs without a camera. It offers the picture's
// formats as its stream's media types, starts in the one the reader chose (or refuses it, as the
// picture says), and paces pictures at that format's rate (see SyntheticMediaStream).
//
// It keeps MF's rules for a source: events through its event queue (MENewStream or
// MEUpdatedStream and MESourceStarted on Start, MESourceStopped on Stop), and MF_E_SHUTDOWN from
// every call after Shutdown. It cannot pause: a camera cannot either.
//
// (COM objects are deleted by their own Release(), as the class they are: the interfaces' missing
// virtual destructors are never used.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SyntheticMediaSource final : public IMFMediaSource {
public:
    // Throws CaptureError when MF cannot make its parts.
    static ComPtr<IMFMediaSource> create(std::shared_ptr<SyntheticPicture> picture);
    virtual ~SyntheticMediaSource();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IMFMediaEventGenerator
    STDMETHODIMP GetEvent(DWORD flags, IMFMediaEvent** event) override;
    STDMETHODIMP BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) override;
    STDMETHODIMP EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) override;
    STDMETHODIMP QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                            const PROPVARIANT* value) override;
    // IMFMediaSource
    STDMETHODIMP GetCharacteristics(DWORD* characteristics) override;
    STDMETHODIMP CreatePresentationDescriptor(IMFPresentationDescriptor** descriptor) override;
    STDMETHODIMP Start(IMFPresentationDescriptor* descriptor, const GUID* timeFormat,
                       const PROPVARIANT* startPosition) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Shutdown() override;

private:
    explicit SyntheticMediaSource(std::shared_ptr<SyntheticPicture> picture);
    void build();

    std::atomic<ULONG> references_{1};
    std::shared_ptr<SyntheticPicture> picture_;
    ComPtr<IMFMediaEventQueue> events_;
    ComPtr<IMFPresentationDescriptor> presentation_;
    ComPtr<SyntheticMediaStream> stream_;

    std::mutex mutex_;  // guards the state below and orders the calls that change it
    bool shutDown_ = false;
    bool streamAnnounced_ = false;  // MENewStream went out; later starts send MEUpdatedStream
};
#pragma GCC diagnostic pop

}  // namespace quintarn
