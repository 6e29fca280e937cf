#pragma once

#include "CameraObserver.h"
#include "CameraState.h"
#include "PresentCamera.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quintarn::fakecam {

// The process's fake cameras, following the control file named by QUINTARN_FAKECAM_CONTROL (read
// once, when the registry is made). A thread of its own reads the file every 100 ms and tells the
// observers what was plugged and unplugged; refresh() reads it at once.
//
// A camera unplugged and plugged again within one reading (100 ms) is not seen to go away.
class FakeCameraRegistry {
public:
    // The registry, made with its reading thread on the first call. It lives as long as the process:
    // streaming threads of elements may still ask it for states while the process exits.
    static FakeCameraRegistry& instance();

    FakeCameraRegistry(const FakeCameraRegistry&) = delete;
    FakeCameraRegistry& operator=(const FakeCameraRegistry&) = delete;

    // Reads the control file now and tells the observers of the changes.
    void refresh();

    std::vector<PresentCamera> presentCameras() const;
    CameraState stateOf(const std::string& id) const;

    // Adds an observer and gives the cameras present at that moment, which it is not told of
    // again. After removeObserver returns the observer is never called again.
    std::vector<PresentCamera> addObserver(CameraObserver& observer);
    void removeObserver(CameraObserver& observer);

private:
    explicit FakeCameraRegistry(std::string controlFile);
    [[noreturn]] void readEvery100Milliseconds();
    std::vector<PresentCamera> presentCamerasLocked() const;

    const std::string controlFile_;

    // Serialises readings and the calls to observers; taken before stateMutex_.
    std::mutex refreshMutex_;
    std::vector<CameraObserver*> observers_;

    mutable std::mutex stateMutex_;
    std::map<std::string, PresentCamera> present_;
    std::map<std::string, unsigned> usbPorts_;
    unsigned nextNodeNumber_ = 90;
};

}  // namespace quintarn::fakecam
