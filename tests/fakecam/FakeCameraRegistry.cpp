/*
 * Keeps the process's set of present fake cameras in step with a control file. instance() builds
 * the one registry, reads the file once, then starts a detached thread that calls refresh() every
 * 100 ms. refresh() reads the file and, under stateMutex_, drops cameras whose line now says
 * Unplugged and adds new ones. It then tells each observer of the unplugs and plugs while holding
 * only refreshMutex_. presentCameras() and stateOf() take only stateMutex_, so they never wait for
 * a file read. addObserver() takes both locks in refresh()'s order, so its snapshot and the later
 * notifications neither overlap nor leave a gap.
 */
#include "FakeCameraRegistry.h"

#include "ControlFileContents.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace quintarn::fakecam {

namespace {

constexpr auto readingInterval = std::chrono::milliseconds(100);

}  // namespace

FakeCameraRegistry& FakeCameraRegistry::instance()
{
    // Never destroyed, on purpose: see the declaration.
    static FakeCameraRegistry* const registry = [] {
        const char* controlFile = std::getenv("QUINTARN_FAKECAM_CONTROL");
        // When the variable is unset the path is empty, and refresh() then uses empty contents, so
        // no camera ever appears.
        auto* made = new FakeCameraRegistry(controlFile != nullptr ? controlFile : "");
        // The first read happens before the thread starts, so the first caller already sees the
        // file's cameras.
        made->refresh();
        // The thread keeps a raw pointer, which stays valid because the registry is never deleted.
        std::thread(&FakeCameraRegistry::readEvery100Milliseconds, made).detach();
        return made;
    }();
    return *registry;
}

FakeCameraRegistry::FakeCameraRegistry(std::string controlFile) : controlFile_(std::move(controlFile)) {}

void FakeCameraRegistry::readEvery100Milliseconds()
{
    for (;;) {
        std::this_thread::sleep_for(readingInterval);
        refresh();
    }
}

void FakeCameraRegistry::refresh()
{
    // Serialises whole readings, from the thread and from direct calls alike, so two readings
    // never interleave their notifications.
    const std::lock_guard readingLock(refreshMutex_);
    const ControlFileContents contents =
        controlFile_.empty() ? ControlFileContents{} : ControlFileContents::read(controlFile_);

    std::vector<PresentCamera> plugged;
    std::vector<std::string> unplugged;
    {
        const std::lock_guard stateLock(stateMutex_);
        for (auto it = present_.begin(); it != present_.end();) {
            if (contents.camera(it->first).state == CameraState::Unplugged) {
                unplugged.push_back(it->first);
                it = present_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [id, line] : contents.cameras()) {
            if (line.state == CameraState::Unplugged) {
                continue;
            }
            const auto known = present_.find(id);
            if (known != present_.end()) {
                // Stalling or resuming keeps the node; a new name needs a new plug.
                known->second.state = line.state;
                continue;
            }
            // The port is assigned on an id's first plug and then kept: ids "a" then "b" get ports
            // 1 and 2, and "a" plugged again still gets 1.
            const auto port = usbPorts_.try_emplace(id, static_cast<unsigned>(usbPorts_.size() + 1)).first;
            // Each plug takes a fresh node number: "a" at 90, "b" at 91, "a" unplugged and plugged
            // again at 92.
            PresentCamera camera{id, line.displayName, line.state, nextNodeNumber_++, port->second};
            present_.emplace(id, camera);
            plugged.push_back(std::move(camera));
        }
    }
    // Observers are called after stateMutex_ is released, so they may call stateOf() or
    // presentCameras() without deadlock; each observer hears unplugs before plugs.
    for (CameraObserver* observer : observers_) {
        for (const std::string& id : unplugged) {
            observer->cameraUnplugged(id);
        }
        for (const PresentCamera& camera : plugged) {
            observer->cameraPlugged(camera);
        }
    }
}

// The caller must hold stateMutex_.
std::vector<PresentCamera> FakeCameraRegistry::presentCamerasLocked() const
{
    std::vector<PresentCamera> cameras;
    for (const auto& entry : present_) {
        cameras.push_back(entry.second);
    }
    return cameras;
}

std::vector<PresentCamera> FakeCameraRegistry::presentCameras() const
{
    const std::lock_guard stateLock(stateMutex_);
    return presentCamerasLocked();
}

CameraState FakeCameraRegistry::stateOf(const std::string& id) const
{
    const std::lock_guard stateLock(stateMutex_);
    const auto found = present_.find(id);
    // An id that is not present reads as Unplugged.
    return found == present_.end() ? CameraState::Unplugged : found->second.state;
}

std::vector<PresentCamera> FakeCameraRegistry::addObserver(CameraObserver& observer)
{
    const std::lock_guard readingLock(refreshMutex_);
    observers_.push_back(&observer);
    const std::lock_guard stateLock(stateMutex_);
    return presentCamerasLocked();
}

void FakeCameraRegistry::removeObserver(CameraObserver& observer)
{
    const std::lock_guard readingLock(refreshMutex_);
    // Removing under refreshMutex_ waits out any refresh that is notifying, which is why the
    // observer is never called once this returns.
    std::erase(observers_, &observer);
}

}  // namespace quintarn::fakecam
