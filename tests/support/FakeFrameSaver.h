#pragma once

#include "capture/FrameSaver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// An in-process frame saver for unit tests: records every save's path, can be told to fail, and
// can write a small real bitmap so that tests can look at the disk. The whole fake capture
// control saves its frames through one of these.
class FakeFrameSaver final : public FrameSaver {
public:
    using PathPredicate = std::function<bool(const std::string& path)>;
    // Gets the path of the save it runs inside.
    using SaveHook = std::function<void(const std::string& path)>;

    // The save with this number (from 1, counting every call) fails.
    void failSaveFrameCall(int callNumber, std::optional<std::string> description = std::nullopt);
    // Every save whose path matches fails, with `code` as the error's code (an errno value for a
    // failed write of the file, as the real writer gives it).
    void failSaveFrameWhen(PathPredicate predicate, std::optional<std::string> description = std::nullopt,
                           std::int32_t code = -1);
    void clearFailures() { failures_.clear(); }

    // When on, a save writes a 2 x 2 pixel 24-bit BMP at the path (a different colour each call);
    // a path that cannot be written throws CaptureError("Cannot write <path>: <strerror>", errno). Off by
    // default: nothing touches the disk.
    void setWriteFiles(bool on) { writeFiles_ = on; }
    bool writesFiles() const { return writeFiles_; }

    // Runs inside every save, after it is counted and before its outcome is decided: the place
    // where a real control would let pending events run.
    void setSaveFrameHook(SaveHook hook) { hook_ = std::move(hook); }

    // The paths of every save, failed ones included, in order.
    const std::vector<std::string>& savedFramePaths() const { return savedFramePaths_; }
    int saveFrameCallCount() const { return saveFrameCalls_; }
    void clearSavedFramePaths() { savedFramePaths_.clear(); }

    void SaveFrameDIB(const std::string& path) override { save(path, hook_); }

    // One save: records and counts it, runs `inside` (which may throw), then fails as told or
    // writes the file.
    void save(const std::string& path, const SaveHook& inside);

    // Writes `bytes` to `path`, replacing a file there; throws CaptureError("Cannot write <path>:
    // <strerror>", errno) when it cannot.
    static void writeFileOrThrow(const std::string& path, const std::vector<char>& bytes);

private:
    struct SaveFailure {
        PathPredicate matches;
        std::optional<int> callNumber;
        std::optional<std::string> description;
        std::int32_t code = -1;
    };

    std::vector<SaveFailure> failures_;
    bool writeFiles_ = false;
    SaveHook hook_;
    std::vector<std::string> savedFramePaths_;
    int saveFrameCalls_ = 0;
};

}  // namespace quintarn::testing
