/*
 * Keeps the fake cameras in a map from id to state and display name, and rewrites the whole
 * control file from that map after every change. Every change goes through set, which checks the
 * id and the name before anything is stored. plug, unplug, stall, fail and resume differ only in
 * the state they pass, and resume first demands a stalled camera. useInThisProcess sets the
 * environment variables that point GStreamer at the plugin and this file.
 */
#include "FakeCameraControl.h"

#include "base/AtomicFileWriter.h"

#include <cstdlib>
#include <stdexcept>

namespace quintarn::testing {

namespace {

void requireValidId(const std::string& id)
{
    // An id is rejected when it is empty or has any character outside the lower-case letters,
    // digits, '_' and '-'; "Cam1", for example, fails on the capital C.
    const bool valid =
        !id.empty() && id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
    if (!valid) {
        throw std::invalid_argument("Not a fake camera id: \"" + id + "\"");
    }
}

}  // namespace

FakeCameraControl::FakeCameraControl(std::filesystem::path controlFile) : controlFile_(std::move(controlFile))
{
    write();
}

void FakeCameraControl::plug(const std::string& id, const std::string& displayName)
{
    set(id, "plugged", displayName);
}

void FakeCameraControl::unplug(const std::string& id)
{
    // An id never seen before gets an empty display name, so its line falls back to the plugin's
    // default name. A known camera keeps its name through the state change.
    const auto known = cameras_.find(id);
    set(id, "unplugged", known != cameras_.end() ? known->second.displayName : std::string{});
}

void FakeCameraControl::stall(const std::string& id)
{
    const auto known = cameras_.find(id);
    set(id, "stalled", known != cameras_.end() ? known->second.displayName : std::string{});
}

void FakeCameraControl::fail(const std::string& id)
{
    const auto known = cameras_.find(id);
    set(id, "failing", known != cameras_.end() ? known->second.displayName : std::string{});
}

void FakeCameraControl::resume(const std::string& id)
{
    const auto known = cameras_.find(id);
    if (known == cameras_.end() || known->second.state != "stalled") {
        throw std::logic_error("Fake camera " + id + " is not stalled");
    }
    set(id, "plugged", known->second.displayName);
}

void FakeCameraControl::set(const std::string& id, const std::string& state, const std::string& displayName)
{
    requireValidId(id);
    if (displayName.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("A fake camera's name is one line: \"" + displayName + "\"");
    }
    // Stored only after both checks pass, so a rejected call leaves both the map and the file
    // unchanged.
    cameras_[id] = Camera{state, displayName};
    write();
}

void FakeCameraControl::write() const
{
    std::string text;
    // std::map iterates in id order, so the file lists cameras sorted by id: "a plugged" comes
    // before "b stalled Desk".
    for (const auto& [id, camera] : cameras_) {
        text += id + " " + camera.state;
        if (!camera.displayName.empty()) {
            text += " " + camera.displayName;
        }
        text += "\n";
    }
    AtomicFileWriter writer(controlFile_.string());
    writer.write(text.data(), text.size());
    writer.commit();
}

void FakeCameraControl::useInThisProcess(const std::filesystem::path& controlFile,
                                         const std::string& pluginDir)
{
    const char* pluginPath = std::getenv("GST_PLUGIN_PATH");
    // For example, pluginDir /p with GST_PLUGIN_PATH /q gives /p:/q. An unset or empty path gives
    // just /p, with no trailing ':'.
    const std::string newPluginPath =
        pluginPath != nullptr && *pluginPath != '\0' ? pluginDir + ":" + pluginPath : pluginDir;
    setenv("GST_PLUGIN_PATH", newPluginPath.c_str(), 1);
    setenv("QUINTARN_FAKECAM_CONTROL", controlFile.c_str(), 1);
    // The final 0 leaves a GST_REGISTRY the caller already set untouched.
    setenv("GST_REGISTRY", (std::filesystem::path(pluginDir) / "registry.bin").c_str(), 0);
    // Plugins are read for the registry in this process, not in GStreamer's scanner helper: a
    // plugin built with the sanitizers cannot be loaded into that uninstrumented program.
    setenv("GST_REGISTRY_FORK", "no", 0);
}

}  // namespace quintarn::testing
