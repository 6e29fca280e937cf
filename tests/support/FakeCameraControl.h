#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace quintarn::testing {

// Plugs, unplugs, stalls and fails the quintarnfakecam plugin's cameras by rewriting its control
// file (one camera a line: "<id> <state> [<display name>]", state plugged, stalled, failing or
// unplugged). Every change replaces the whole file at once (temporary file and rename); the plugin
// sees it within about 0.2 s, so tests wait for its effects (a device listed, a bus message) with a
// bounded wait.
//
// Ids are one or more of a-z, 0-9, '_' and '-'; an empty display name means the plugin's
// "Fake Camera <id>". Bad ids and names with line breaks throw std::invalid_argument.
class FakeCameraControl {
public:
    // Starts with no cameras: writes an empty control file at `controlFile`.
    explicit FakeCameraControl(std::filesystem::path controlFile);

    void plug(const std::string& id, const std::string& displayName = {});
    void unplug(const std::string& id);
    void stall(const std::string& id);
    // Makes a stalled camera deliver pictures again; std::logic_error if it is not stalled.
    void resume(const std::string& id);
    // Keeps the camera listed but makes its running element report a read error, as a camera that
    // dropped off the bus does before the system removes its node; unplug() removes it after.
    void fail(const std::string& id);

    const std::filesystem::path& controlFile() const { return controlFile_; }

    // Points this process at the plugin and the control file: prepends `pluginDir` to
    // GST_PLUGIN_PATH and sets QUINTARN_FAKECAM_CONTROL; when GST_REGISTRY is unset, keeps
    // GStreamer's registry in `pluginDir` too, so that the user's cache is left alone, and has
    // plugins read in this process (GST_REGISTRY_FORK=no). Call it before gst_init.
    static void useInThisProcess(const std::filesystem::path& controlFile, const std::string& pluginDir);

private:
    struct Camera {
        std::string state;
        std::string displayName;
    };

    void set(const std::string& id, const std::string& state, const std::string& displayName);
    void write() const;

    std::filesystem::path controlFile_;
    std::map<std::string, Camera> cameras_;
};

}  // namespace quintarn::testing
