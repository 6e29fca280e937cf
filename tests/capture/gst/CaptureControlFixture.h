#pragma once

// The fixture of the capture control's tests: a control over a list of devices, wired to sinks
// and dialogs that record what they see.

#include "CaptureTestSupport.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/GstCaptureControl.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace quintarn {

using namespace std::chrono_literals;
using testing::CountingPreviewSink;
using testing::ListCatalog;
using testing::RecordingEvents;
using testing::ScriptedDevice;
using testing::ScriptedDialogs;

// The test pattern's default format (TestPatternDevice::defaultFormat); ScriptedDevice starts in
// it too.
inline constexpr int kPatternWidth = 640;
inline constexpr int kPatternHeight = 480;

class CaptureControlTest : public ::testing::Test {
protected:
    void SetUp() override { gst_init(nullptr, nullptr); }

    // A control over `devices`, wired to the recording sinks, connected to the first device.
    std::unique_ptr<GstCaptureControl> makeControl(std::vector<std::shared_ptr<CaptureDevice>> devices,
                                                   std::vector<std::shared_ptr<AudioDevice>> audio = {})
    {
        catalog = std::make_shared<ListCatalog>();
        catalog->video = std::move(devices);
        catalog->audio = std::move(audio);
        GstCaptureControlOptions options;
        options.connectTimeoutMs = connectTimeoutMs;
        options.catalog = catalog;
        options.captureFilePath = (temp.path() / "capture" / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(options);
        control->setEventSink(&events);
        control->setPreviewSink(&preview);
        control->setDialogPort(&dialogs);
        return control;
    }

    std::unique_ptr<GstCaptureControl> makeTestPatternControl()
    {
        return makeControl({std::make_shared<TestPatternDevice>()});
    }

    std::string framePath(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", number);
        return (temp.path() / name).string();
    }

    int connectTimeoutMs = 8000;
    testing::TemporaryFolder temp;
    std::shared_ptr<ListCatalog> catalog;
    RecordingEvents events;
    CountingPreviewSink preview;
    ScriptedDialogs dialogs;
};

// Makes a folder unwritable for the rest of the test, also for root (which ignores permission
// bits): the immutable attribute then, permission bits otherwise. Returns the expected cause.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder)
    {
        if (geteuid() == 0) {
            fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0) {
                    cause_ = "Operation not permitted";
                }
            }
        } else {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
            cause_ = "Permission denied";
        }
    }
    ~ReadOnlyFolder()
    {
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Empty when the folder could not be made read-only here.
    const std::string& cause() const { return cause_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::string cause_;
};

// Lowers the file-size limit of the process for the life of the guard.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit lowered{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

}  // namespace quintarn
