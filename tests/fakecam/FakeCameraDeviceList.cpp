/*
 * Keeps a device provider's device list in step with the fake camera registry. start registers
 * this list as an observer and replays each camera that addObserver returns through cameraPlugged;
 * later plugs and unplugs arrive as cameraPlugged and cameraUnplugged calls. Each call updates
 * devices_, a map from camera id to device guarded by mutex_, and then tells the provider with
 * gst_device_provider_device_add or _remove. stop deregisters the list and clears the map.
 */
#include "FakeCameraDeviceList.h"

#include "FakeCameraDevice.h"
#include "FakeCameraRegistry.h"

namespace quintarn::fakecam {

FakeCameraDeviceList::~FakeCameraDeviceList()
{
    // Stopping here removes this observer from the registry before the list's memory goes away.
    stop();
}

void FakeCameraDeviceList::start()
{
    // A second start does nothing, so the present cameras are not added twice.
    if (started_) {
        return;
    }
    started_ = true;
    for (const PresentCamera& camera : FakeCameraRegistry::instance().addObserver(*this)) {
        cameraPlugged(camera);
    }
}

void FakeCameraDeviceList::stop()
{
    if (!started_) {
        return;
    }
    started_ = false;
    FakeCameraRegistry::instance().removeObserver(*this);
    const std::lock_guard lock(mutex_);
    devices_.clear();
}

void FakeCameraDeviceList::cameraPlugged(const PresentCamera& camera)
{
    GstDevicePtr device = adoptGstObject(newFakeCameraDevice(camera));
    {
        const std::lock_guard lock(mutex_);
        // Assignment replaces any device already stored under the id.
        devices_[camera.id] = shareGstObject(device.get());
    }
    // The provider is called after the lock is released, so mutex_ is not held while the provider
    // handles the new device.
    gst_device_provider_device_add(provider_, device.get());
}

void FakeCameraDeviceList::cameraUnplugged(const std::string& id)
{
    GstDevicePtr device;
    {
        const std::lock_guard lock(mutex_);
        const auto found = devices_.find(id);
        if (found == devices_.end()) {
            // An id that was never added, or was already removed, produces no removal.
            return;
        }
        // The device is moved out of the map so this function still holds a reference when it
        // passes the device to the provider after the lock is released.
        device = std::move(found->second);
        devices_.erase(found);
    }
    gst_device_provider_device_remove(provider_, device.get());
}

}  // namespace quintarn::fakecam
