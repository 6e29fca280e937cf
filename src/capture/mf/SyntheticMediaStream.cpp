/*
 * Implements the one video stream of the synthetic source. start() stores the format and launches
 * pace() on its own thread. That thread wakes at each frame's due time and answers the oldest
 * waiting RequestSample token with a sample built by makeSample(); when no token is waiting, it
 * drops the frame. mutex_ guards the state shared by the pacing thread and MF's callers.
 * stopPacing() clears started_ and joins the thread, and start(), stop() and shutdown() all call
 * it before anything else. The stream keeps a reference to its source until shutdown() moves it
 * out, which breaks the source and stream reference cycle.
 */
#include "capture/mf/SyntheticMediaStream.h"

#include "base/win32/ComApartment.h"
#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfVideoTypes.h"
#include "capture/mf/SyntheticPixelLayout.h"

#include <chrono>
#include <mfapi.h>
#include <mferror.h>
#include <new>
#include <vector>

namespace quintarn {
namespace {

// MF's unit of time: 100 ns.
constexpr std::int64_t kTicksPerSecond = 10000000;

}  // namespace

ComPtr<SyntheticMediaStream> SyntheticMediaStream::create(IMFMediaSource* source,
                                                          IMFStreamDescriptor* descriptor,
                                                          std::shared_ptr<SyntheticPicture> picture)
{
    ComPtr<IMFMediaEventQueue> events;
    if (FAILED(MediaFoundationLibrary::forProcess().createEventQueue(events.put()))) {
        // A null result makes the source's build() fail with E_OUTOFMEMORY.
        return {};
    }
    // adopt takes the constructor's single reference; with nothrow new a failed allocation also
    // yields null.
    return ComPtr<SyntheticMediaStream>::adopt(
        new (std::nothrow) SyntheticMediaStream(source, descriptor, std::move(picture), std::move(events)));
}

SyntheticMediaStream::SyntheticMediaStream(IMFMediaSource* source, IMFStreamDescriptor* descriptor,
                                           std::shared_ptr<SyntheticPicture> picture,
                                           ComPtr<IMFMediaEventQueue> events)
    : events_(std::move(events)), descriptor_(ComPtr<IMFStreamDescriptor>::share(descriptor)),
      picture_(std::move(picture)), source_(ComPtr<IMFMediaSource>::share(source))
{
}

SyntheticMediaStream::~SyntheticMediaStream()
{
    // Joins any pacing thread before the members it uses are destroyed; shutdown() returns early
    // when it already ran.
    shutdown();
}

HRESULT SyntheticMediaStream::start(const VideoFormat& format)
{
    // A restart first joins the old pacing thread, so format_ is never changed under a thread that
    // is still painting.
    stopPacing();
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) {
            return MF_E_SHUTDOWN;
        }
        format_ = format;
        started_ = true;
        // Resetting stalled_ lets a picture that stalled deliver again after a fresh start, as
        // SyntheticPicture::paint promises.
        stalled_ = false;
    }
    PROPVARIANT startTime;
    PropVariantInit(&startTime);
    startTime.vt = VT_I8;
    startTime.hVal.QuadPart = 0;
    const HRESULT queued = events_->QueueEventParamVar(MEStreamStarted, GUID_NULL, S_OK, &startTime);
    if (FAILED(queued)) {
        return queued;
    }
    std::lock_guard lock(mutex_);
    // The thread is created while mutex_ is held, and pace() takes mutex_ first, so the loop
    // cannot read format_ or started_ before pacing_ is assigned.
    pacing_ = std::thread([this] { pace(); });
    return S_OK;
}

HRESULT SyntheticMediaStream::stop()
{
    stopPacing();
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) {
            return MF_E_SHUTDOWN;
        }
        // Tokens asked for before the stop are never answered.
        requests_.clear();
    }
    return events_->QueueEventParamVar(MEStreamStopped, GUID_NULL, S_OK, nullptr);
}

void SyntheticMediaStream::stopPacing()
{
    std::thread pacing;
    {
        std::lock_guard lock(mutex_);
        started_ = false;
        pacing = std::move(pacing_);
    }
    // Notifying wakes pace() from its wait_until, whose predicate now sees started_ false.
    wake_.notify_all();
    if (pacing.joinable()) {
        // The join runs outside the lock, because pace() must reacquire mutex_ to leave its wait
        // and exit.
        pacing.join();
    }
}

void SyntheticMediaStream::shutdown()
{
    // Runs before the shutDown_ check, so a repeated call (such as the destructor's) still joins
    // any thread.
    stopPacing();
    ComPtr<IMFMediaSource> source;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) {
            return;
        }
        shutDown_ = true;
        requests_.clear();
        source = std::move(source_);  // released outside the lock: the source may go with it
    }
    // `source` is released when the function returns, after the queue shuts down, which may delete
    // the source.
    events_->Shutdown();
}

void SyntheticMediaStream::pace()
{
    // This thread makes MF calls for sample creation and event queueing, so it joins the
    // multithreaded apartment.
    ComApartment apartment(ComApartment::Kind::MultiThreaded);
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    const VideoFormat format = format_;
    const double fps = format.framesPerSecond() > 0 ? format.framesPerSecond() : 30.0;
    // Frame n is due at start + n / fps, counted from one fixed start so that waits do not drift;
    // at 30 fps, frame 3 is due 0.1 s in.
    for (std::uint64_t number = 0; started_; ++number) {
        const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(static_cast<double>(number) / fps));
        // RequestSample's notify also wakes this wait, but the predicate only checks started_, so
        // requests are served only at due times.
        wake_.wait_until(lock, due, [&] { return !started_; });
        if (!started_) {
            break;
        }
        if (requests_.empty() || stalled_) {
            // `number` still advances on a dropped frame, so sample times keep real-time spacing
            // with gaps.
            continue;  // a live source drops a picture nobody asked for
        }
        ComPtr<IUnknown> token = std::move(requests_.front());
        requests_.pop_front();
        // The lock is released while painting so that RequestSample and stop() do not wait on the
        // picture; the loop condition rechecks started_ after relocking.
        lock.unlock();
        ComPtr<IMFSample> sample = makeSample(number);
        if (sample && token) {
            sample->SetUnknown(MFSampleExtension_Token, token.get());
        }
        if (sample) {
            events_->QueueEventParamUnk(MEMediaSample, GUID_NULL, S_OK, sample.get());
        }
        lock.lock();
        if (!sample) {
            // Once set, later ticks send nothing until start() clears it.
            stalled_ = true;
        }
    }
}

ComPtr<IMFSample> SyntheticMediaStream::makeSample(std::uint64_t number)
{
    const VideoFormat& format = format_;  // fixed while pacing
    // The picture is drawn tightly packed (stride width * 4) and only then converted into the
    // format's own layout in the MF buffer.
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(format.width) *
                                    static_cast<std::size_t>(format.height) * 4);
    if (!picture_->paint(number, format.width, format.height, drawn.data(), format.width * 4)) {
        return {};
    }
    const std::size_t bytes = MfVideoTypes::pictureBytes(format);
    ComPtr<IMFMediaBuffer> buffer;
    if (FAILED(MediaFoundationLibrary::forProcess().createMemoryBuffer(static_cast<DWORD>(bytes),
                                                                       buffer.put()))) {
        return {};
    }
    BYTE* memory = nullptr;
    // The maximum and current lengths are not needed: the buffer was created with exactly `bytes`.
    if (FAILED(buffer->Lock(&memory, nullptr, nullptr))) {
        return {};
    }
    const bool written =
        SyntheticPixelLayout::write(format.pixelFormat, drawn.data(), format.width, format.height, memory);
    // Unlocks before `written` is checked, so the buffer is unlocked on both paths.
    buffer->Unlock();
    ComPtr<IMFSample> sample;
    if (!written || FAILED(buffer->SetCurrentLength(static_cast<DWORD>(bytes))) ||
        FAILED(MediaFoundationLibrary::forProcess().createSample(sample.put())) ||
        FAILED(sample->AddBuffer(buffer.get()))) {
        return {};
    }
    const double fps = format.framesPerSecond() > 0 ? format.framesPerSecond() : 30.0;
    // The interval is truncated to whole ticks: 10000000 / 30 gives 333333, so frame 3 gets time
    // 999999 and each sample gets duration 333333.
    const auto interval = static_cast<LONGLONG>(static_cast<double>(kTicksPerSecond) / fps);
    sample->SetSampleTime(static_cast<LONGLONG>(number) * interval);
    sample->SetSampleDuration(interval);
    return sample;
}

STDMETHODIMP SyntheticMediaStream::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMFMediaEventGenerator) ||
        IsEqualIID(iid, IID_IMFMediaStream)) {
        *object = static_cast<IMFMediaStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) SyntheticMediaStream::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) SyntheticMediaStream::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

STDMETHODIMP SyntheticMediaStream::GetEvent(DWORD flags, IMFMediaEvent** event)
{
    return events_->GetEvent(flags, event);
}

STDMETHODIMP SyntheticMediaStream::BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state)
{
    return events_->BeginGetEvent(callback, state);
}

STDMETHODIMP SyntheticMediaStream::EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event)
{
    return events_->EndGetEvent(result, event);
}

STDMETHODIMP SyntheticMediaStream::QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                              const PROPVARIANT* value)
{
    return events_->QueueEventParamVar(type, extendedType, status, value);
}

STDMETHODIMP SyntheticMediaStream::GetMediaSource(IMFMediaSource** source)
{
    if (source == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    *source = ComPtr<IMFMediaSource>(source_).detach();
    return S_OK;
}

STDMETHODIMP SyntheticMediaStream::GetStreamDescriptor(IMFStreamDescriptor** descriptor)
{
    if (descriptor == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        return MF_E_SHUTDOWN;
    }
    *descriptor = ComPtr<IMFStreamDescriptor>(descriptor_).detach();
    return S_OK;
}

STDMETHODIMP SyntheticMediaStream::RequestSample(IUnknown* token)
{
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) {
            return MF_E_SHUTDOWN;
        }
        // Requests before start() or after stop() are refused rather than queued, so stop() leaves
        // the queue empty.
        if (!started_) {
            return MF_E_MEDIA_SOURCE_WRONGSTATE;
        }
        // A null token is queued too, and its sample goes out without a token attached.
        requests_.push_back(ComPtr<IUnknown>::share(token));
    }
    wake_.notify_all();
    return S_OK;
}

}  // namespace quintarn
