/*
 * Provides a live Media Foundation media source with one synthetic video stream, built from a
 * SyntheticPicture's formats. create() builds the event queue, one stream descriptor listing a
 * media type per offered format, a presentation descriptor with that stream selected, and the
 * SyntheticMediaStream that paces the pictures. Start reads the type the reader set as current on
 * stream 0 and asks the picture whether it may start in it. It then queues the stream announcement
 * and MESourceStarted and starts the stream. Source and stream hold references to each other until
 * Shutdown(), which makes the stream drop its reference so both can be freed.
 */
#include "capture/mf/SyntheticMediaSource.h"

#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfError.h"
#include "capture/mf/MfVideoTypes.h"

#include <mfapi.h>
#include <mferror.h>
#include <new>
#include <vector>

namespace quintarn {

ComPtr<IMFMediaSource> SyntheticMediaSource::create(std::shared_ptr<SyntheticPicture> picture)
{
    // adopt takes over the reference the constructor's count of 1 stands for, so a throw from
    // build() releases and deletes the half-built source.
    ComPtr<SyntheticMediaSource> source =
        ComPtr<SyntheticMediaSource>::adopt(new SyntheticMediaSource(std::move(picture)));
    source->build();
    // share adds the caller's reference before `source` releases its own at scope end, leaving
    // exactly one reference for the caller.
    return ComPtr<IMFMediaSource>::share(source.get());
}

SyntheticMediaSource::SyntheticMediaSource(std::shared_ptr<SyntheticPicture> picture)
    : picture_(std::move(picture))
{
}

SyntheticMediaSource::~SyntheticMediaSource()
{
    // Both are null when build() threw before making them.
    if (stream_) {
        stream_->shutdown();
    }
    if (events_) {
        events_->Shutdown();
    }
}

void SyntheticMediaSource::build()
{
    const std::string what = "Cannot make the synthetic video source";
    MfError::check(MediaFoundationLibrary::forProcess().createEventQueue(events_.put()), what);
    // The ComPtrs in `types` keep each media type alive while the descriptor call reads the raw
    // pointers gathered next.
    std::vector<ComPtr<IMFMediaType>> types;
    for (const VideoFormat& format : picture_->formats()) {
        types.push_back(MfVideoTypes::typeFor(format));
    }
    std::vector<IMFMediaType*> typePointers;
    for (const auto& type : types) {
        typePointers.push_back(type.get());
    }
    ComPtr<IMFStreamDescriptor> streamDescriptor;
    MfError::check(
        MediaFoundationLibrary::forProcess().createStreamDescriptor(
            0, static_cast<DWORD>(typePointers.size()), typePointers.data(), streamDescriptor.put()),
        what);
    ComPtr<IMFMediaTypeHandler> handler;
    MfError::check(streamDescriptor->GetMediaTypeHandler(handler.put()), what);
    // With no formats offered, the handler is left without a current type.
    if (!types.empty()) {
        MfError::check(handler->SetCurrentMediaType(types.front().get()), what);
    }
    IMFStreamDescriptor* descriptors[] = {streamDescriptor.get()};
    MfError::check(MediaFoundationLibrary::forProcess().createPresentationDescriptor(1, descriptors,
                                                                                     presentation_.put()),
                   what);
    // Selecting stream 0 here means every clone handed out starts with the stream selected.
    MfError::check(presentation_->SelectStream(0), what);
    stream_ = SyntheticMediaStream::create(this, streamDescriptor.get(), picture_);
    // create() returns null when it could not make the stream's event queue or allocate the
    // stream.
    if (!stream_) {
        MfError::check(E_OUTOFMEMORY, what);
    }
}

STDMETHODIMP SyntheticMediaSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    // All three interfaces reach the same pointer because IMFMediaSource derives from
    // IMFMediaEventGenerator, which derives from IUnknown.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMFMediaEventGenerator) ||
        IsEqualIID(iid, IID_IMFMediaSource)) {
        *object = static_cast<IMFMediaSource*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) SyntheticMediaSource::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) SyntheticMediaSource::Release()
{
    // The count is atomic, so releases from MF's worker threads and the pacing thread each see
    // their own result, and only the one that reaches 0 deletes.
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

STDMETHODIMP SyntheticMediaSource::GetEvent(DWORD flags, IMFMediaEvent** event)
{
    return events_->GetEvent(flags, event);
}

STDMETHODIMP SyntheticMediaSource::BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state)
{
    return events_->BeginGetEvent(callback, state);
}

STDMETHODIMP SyntheticMediaSource::EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event)
{
    return events_->EndGetEvent(result, event);
}

STDMETHODIMP SyntheticMediaSource::QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                              const PROPVARIANT* value)
{
    return events_->QueueEventParamVar(type, extendedType, status, value);
}

STDMETHODIMP SyntheticMediaSource::GetCharacteristics(DWORD* characteristics)
{
    if (characteristics == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    *characteristics = MFMEDIASOURCE_IS_LIVE;
    return S_OK;
}

STDMETHODIMP SyntheticMediaSource::CreatePresentationDescriptor(IMFPresentationDescriptor** descriptor)
{
    if (descriptor == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    // A clone lets the caller select or deselect streams without changing the descriptor kept
    // here.
    return presentation_->Clone(descriptor);
}

STDMETHODIMP SyntheticMediaSource::Start(IMFPresentationDescriptor* descriptor, const GUID* timeFormat,
                                         const PROPVARIANT* startPosition)
{
    if (descriptor == nullptr) {
        return E_INVALIDARG;
    }
    // A null format or GUID_NULL means MF's default 100 ns time; any other format is refused.
    if (timeFormat != nullptr && !IsEqualGUID(*timeFormat, GUID_NULL)) {
        return MF_E_UNSUPPORTED_TIME_FORMAT;
    }
    (void)startPosition;  // a live source starts now, wherever it is asked to
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    BOOL selected = FALSE;
    ComPtr<IMFStreamDescriptor> streamDescriptor;
    ComPtr<IMFMediaTypeHandler> handler;
    ComPtr<IMFMediaType> current;
    HRESULT result = descriptor->GetStreamDescriptorByIndex(0, &selected, streamDescriptor.put());
    if (SUCCEEDED(result)) {
        result = streamDescriptor->GetMediaTypeHandler(handler.put());
    }
    if (SUCCEEDED(result)) {
        result = handler->GetCurrentMediaType(current.put());
    }
    if (FAILED(result)) {
        return result;
    }
    const VideoFormat format = MfVideoTypes::formatOf(current.get());
    // formatOf gives an empty pixel format for a type it cannot read; the picture may also refuse
    // a readable one, so the start fails as a camera's would.
    if (format.pixelFormat.empty() || !picture_->starts(format)) {
        return MF_E_INVALIDMEDIATYPE;
    }
    if (selected) {
        // The first start announces the stream with MENewStream and later starts use
        // MEUpdatedStream; both go out before MESourceStarted, and the stream's own
        // MEStreamStarted follows from stream_->start().
        result = events_->QueueEventParamUnk(streamAnnounced_ ? MEUpdatedStream : MENewStream, GUID_NULL,
                                             S_OK, static_cast<IMFMediaStream*>(stream_.get()));
        if (FAILED(result)) {
            return result;
        }
        streamAnnounced_ = true;
    }
    PROPVARIANT startTime;
    PropVariantInit(&startTime);
    startTime.vt = VT_I8;
    // A start position of 0 tells the reader that time begins at this start.
    startTime.hVal.QuadPart = 0;
    result = events_->QueueEventParamVar(MESourceStarted, GUID_NULL, S_OK, &startTime);
    // A deselected stream is not started, though the source still reports that it started.
    if (SUCCEEDED(result) && selected) {
        result = stream_->start(format);
    }
    return result;
}

STDMETHODIMP SyntheticMediaSource::Stop()
{
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    // Stopping the stream first joins its pacing thread and queues MEStreamStopped, so
    // MESourceStopped comes after it.
    const HRESULT result = stream_->stop();
    return FAILED(result) ? result : events_->QueueEventParamVar(MESourceStopped, GUID_NULL, S_OK, nullptr);
}

STDMETHODIMP SyntheticMediaSource::Pause()
{
    std::lock_guard lock(mutex_);
    return shutDown_ ? MF_E_SHUTDOWN : MF_E_INVALID_STATE_TRANSITION;
}

STDMETHODIMP SyntheticMediaSource::Shutdown()
{
    ComPtr<SyntheticMediaStream> stream;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) {
            return MF_E_SHUTDOWN;
        }
        shutDown_ = true;
        // The stream is copied out so that its shutdown, which joins the pacing thread, runs
        // without holding mutex_; a second Shutdown() finds shutDown_ set and returns
        // MF_E_SHUTDOWN.
        stream = stream_;
    }
    // The stream lets go of this source here, so both can go away.
    stream->shutdown();
    events_->Shutdown();
    return S_OK;
}

}  // namespace quintarn
