#pragma once

#include "CameraObserver.h"
#include "capture/gst/GstPointers.h"

#include <gst/gst.h>
#include <map>
#include <mutex>
#include <string>

namespace quintarn::fakecam {

// A started provider's devices: follows the registry and adds or removes the provider's devices
// (gst_device_provider_device_add / _remove) as cameras are plugged and unplugged.
class FakeCameraDeviceList : public CameraObserver {
public:
    explicit FakeCameraDeviceList(GstDeviceProvider* provider) : provider_(provider) {}
    FakeCameraDeviceList(const FakeCameraDeviceList&) = delete;
    FakeCameraDeviceList& operator=(const FakeCameraDeviceList&) = delete;
    ~FakeCameraDeviceList() override;

    // Adds the cameras present now and follows the registry from then on.
    void start();
    // Stops following; the provider keeps the devices it lists.
    void stop();

    void cameraPlugged(const PresentCamera& camera) override;
    void cameraUnplugged(const std::string& id) override;

private:
    GstDeviceProvider* const provider_;  // Owns this list.
    std::mutex mutex_;
    std::map<std::string, GstDevicePtr> devices_;
    bool started_ = false;
};

}  // namespace quintarn::fakecam
