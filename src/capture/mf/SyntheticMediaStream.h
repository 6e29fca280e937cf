#pragma once

#include "base/win32/ComPtr.h"
#include "capture/VideoFormat.h"
#include "capture/mf/SyntheticPicture.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mfidl.h>
#include <mutex>
#include <thread>

namespace quintarn {

// The one video stream of a SyntheticMediaSource: a live stream that paces its pictures at the
// format's rate on a thread of its own, as a camera does. A picture is made for each sample the
// reader has asked for (RequestSample); when nobody has asked by its time, it is dropped, as a
// live source drops it. Pictures carry times from 0 at the start, in 100 ns units.
//
// The source starts, stops and shuts it down; after shutdown every call fails with MF_E_SHUTDOWN.
//
// (COM objects are deleted by their own Release(), as the class they are: the interfaces' missing
// virtual destructors are never used.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SyntheticMediaStream final : public IMFMediaStream {
public:
    // `source` is the stream's source (the stream keeps it until shutdown, as MF's own streams do).
    static ComPtr<SyntheticMediaStream> create(IMFMediaSource* source, IMFStreamDescriptor* descriptor,
                                               std::shared_ptr<SyntheticPicture> picture);
    virtual ~SyntheticMediaStream();

    // From the source. start() queues MEStreamStarted and begins pacing `format`; stop() queues
    // MEStreamStopped and drops the requests waiting.
    HRESULT start(const VideoFormat& format);
    HRESULT stop();
    void shutdown();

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
    // IMFMediaStream
    STDMETHODIMP GetMediaSource(IMFMediaSource** source) override;
    STDMETHODIMP GetStreamDescriptor(IMFStreamDescriptor** descriptor) override;
    STDMETHODIMP RequestSample(IUnknown* token) override;

private:
    SyntheticMediaStream(IMFMediaSource* source, IMFStreamDescriptor* descriptor,
                         std::shared_ptr<SyntheticPicture> picture, ComPtr<IMFMediaEventQueue> events);
    void pace();
    void stopPacing();
    // Makes picture `number` as a sample, or null when the picture stalled or MF failed.
    ComPtr<IMFSample> makeSample(std::uint64_t number);

    std::atomic<ULONG> references_{1};
    ComPtr<IMFMediaEventQueue> events_;
    ComPtr<IMFStreamDescriptor> descriptor_;
    std::shared_ptr<SyntheticPicture> picture_;

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    ComPtr<IMFMediaSource> source_;
    bool shutDown_ = false;
    bool started_ = false;
    bool stalled_ = false;
    VideoFormat format_;
    std::deque<ComPtr<IUnknown>> requests_;  // tokens, null ones included
    std::thread pacing_;
};
#pragma GCC diagnostic pop

}  // namespace quintarn
