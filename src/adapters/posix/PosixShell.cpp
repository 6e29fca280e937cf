#include "adapters/posix/PosixShell.h"

#include "base/glib/GLibPointers.h"
#include "base/posix/DetachedProcess.h"
#include "base/posix/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quintarn {

namespace {

// --- Ownership of C handles --------------------------------------------------------------------------

// A private connection to the session bus, closed when it goes away. Private, so that a bus that
// goes away never takes the program with it (the shared connection exits the process then).
struct DBusConnectionClose {
    void operator()(GDBusConnection* connection) const
    {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
};
using DBusConnectionPtr = std::unique_ptr<GDBusConnection, DBusConnectionClose>;

// --- Opening a document ------------------------------------------------------------------------------

// In the application's process, between fork and exec (GLib's child setup): a session of its own,
// so that it neither ends with our terminal nor gets its signals, and the signal state a program
// starts with, whatever we block or ignore (Reelkiln blocks its termination signals). Only
// async-signal-safe calls: the parent may run other threads.
void startOnItsOwn(gpointer)
{
    ::setsid();
    DetachedProcess::restoreDefaultSignals();
}

void collectStartedProcess(GDesktopAppInfo*, GPid pid, gpointer startedProcesses)
{
    static_cast<std::vector<pid_t>*>(startedProcesses)->push_back(pid);
}

// How an application started for a document ended, for a log; empty when it ended well.
std::string describeEnd(int waitStatus)
{
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0) {
        return "the program for it ended with status " + std::to_string(WEXITSTATUS(waitStatus));
    }
    if (WIFSIGNALED(waitStatus)) {
        return "the program for it was ended by signal " + std::to_string(WTERMSIG(waitStatus));
    }
    return {};
}

// Waits for each process, on a thread of its own that holds only the process and the callback,
// and tells the first failure among them once.
void watchEnds(const std::vector<pid_t>& processes, const DocumentOpener::WhenNotOpened& whenNotOpened)
{
    const auto told = std::make_shared<std::atomic<bool>>(false);
    for (const pid_t process : processes) {
        std::thread([process, told, whenNotOpened] {
            int status = 0;
            while (::waitpid(process, &status, 0) < 0) {
                if (errno != EINTR) {
                    return;
                }
            }
            const std::string why = describeEnd(status);
            if (!why.empty() && !told->exchange(true)) {
                whenNotOpened(why);
            }
        }).detach();
    }
}

DocumentOpening openWithDefaultApplication(const std::string& path,
                                           const DocumentOpener::WhenNotOpened& whenNotOpened)
{
    // A relative name is the file of the current folder; the application gets it absolute, so
    // that a name starting with "-" never reads as one of its options.
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* rawError = nullptr;
    GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                 G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    GErrorPtr error(rawError);
    if (!info) {
        return {ShellOpenResult::Failed, error ? error->message : "the desktop cannot read it"};
    }
    const char* contentType = g_file_info_get_content_type(info.get());
    if (contentType == nullptr) {
        return {ShellOpenResult::NoAssociation, "the desktop cannot tell what kind of file it is"};
    }
    GObjectPtr<GAppInfo> application(g_app_info_get_default_for_type(contentType, FALSE));
    if (!application || !G_IS_DESKTOP_APP_INFO(application.get())) {
        return {ShellOpenResult::NoAssociation,
                std::string("no program on this desktop opens files of type ") + contentType};
    }
    // Watched, the application stays our child and its end is collected beside the caller; its
    // output then goes nowhere (what it prints is of no use on our terminal). Unwatched, GLib
    // hands it to init at once.
    const bool watched = static_cast<bool>(whenNotOpened);
    const auto spawnFlags = static_cast<GSpawnFlags>(
        G_SPAWN_SEARCH_PATH |
        (watched ? G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL : 0));
    const GCharPtr uri(g_file_get_uri(file.get()));
    GList uris{uri.get(), nullptr, nullptr};
    std::vector<pid_t> started;
    rawError = nullptr;
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(application.get()), &uris, nullptr, spawnFlags, &startOnItsOwn, nullptr,
        &collectStartedProcess, &started, &rawError);
    error.reset(rawError);
    if (watched) {
        watchEnds(started, whenNotOpened);
    }
    if (!launched) {
        return {ShellOpenResult::Failed, error ? error->message : "the desktop cannot start its program"};
    }
    return {ShellOpenResult::Started, {}};
}

// --- The session bus ---------------------------------------------------------------------------------

// The session bus as the desktop announces it. No bus is started on our behalf (no autolaunch):
// without a desktop session there is nobody to show a chooser.
std::optional<std::string> sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return std::string(address);
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        const std::string socketPath = std::string(runtime) + "/bus";
        struct stat status {};
        if (::stat(socketPath.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) {
            const GCharPtr escaped(g_dbus_address_escape_value(socketPath.c_str()));
            return "unix:path=" + std::string(escaped.get());
        }
    }
    return std::nullopt;
}

DBusConnectionPtr connectToSessionBus()
{
    const auto address = sessionBusAddress();
    if (!address) {
        return nullptr;
    }
    GError* rawError = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &rawError);
    GErrorPtr error(rawError);
    return DBusConnectionPtr(connection);
}

// The portal's application chooser for the file, with no parent window (the desktop owns it).
bool askPortalToChooseApplication(GDBusConnection* bus, const std::string& path)
{
    UniqueFd fileHandle(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (fileHandle.get() < 0) {
        return false;
    }
    GObjectPtr<GUnixFDList> handles(g_unix_fd_list_new());
    GError* rawError = nullptr;
    const int handleIndex = g_unix_fd_list_append(handles.get(), fileHandle.get(), &rawError);
    GErrorPtr error(rawError);
    if (handleIndex < 0) {
        return false;
    }
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "ask", g_variant_new_boolean(TRUE));
    GVariant* arguments = g_variant_new("(sha{sv})", "", handleIndex, &options);
    rawError = nullptr;
    GVariantPtr reply(g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.OpenURI", "OpenFile", arguments, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, PosixShell::kDesktopCallTimeoutMs, handles.get(), nullptr, nullptr,
        &rawError));
    error.reset(rawError);
    return reply != nullptr;
}

bool askFileManagerToShowFile(GDBusConnection* bus, const std::string& path)
{
    GError* rawError = nullptr;
    const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &rawError));
    GErrorPtr error(rawError);
    if (!uri) {
        return false;
    }
    const char* uris[] = {uri.get(), nullptr};
    GVariant* arguments = g_variant_new("(^ass)", uris, "");
    rawError = nullptr;
    GVariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", arguments, G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NONE,
        PosixShell::kDesktopCallTimeoutMs, nullptr, &rawError));
    error.reset(rawError);
    return reply != nullptr;
}

// The portal's chooser, or the file manager where there is none. False when neither came up.
bool offerOverTheSessionBus(const std::string& file)
{
    struct stat status {};
    if (file.empty() || ::stat(file.c_str(), &status) != 0) {
        return false;
    }
    const DBusConnectionPtr bus = connectToSessionBus();
    if (!bus) {
        return false;
    }
    return askPortalToChooseApplication(bus.get(), file) || askFileManagerToShowFile(bus.get(), file);
}

}  // namespace

ShellFileKind PosixShell::kindOf(const std::string& file)
{
    struct stat status {};
    if (file.empty() || ::stat(file.c_str(), &status) != 0) {
        return ShellFileKind::Missing;
    }
    return DetachedProcess::isProgramFile(file) ? ShellFileKind::Program : ShellFileKind::Document;
}

std::error_code PosixShell::startProgram(const std::vector<std::string>& arguments,
                                         const std::string& workingFolder)
{
    if (arguments.empty() || arguments.front().find('/') != std::string::npos) {
        return DetachedProcess::start(arguments, workingFolder);
    }
    // A bare name is the file of that name in the current folder, as for any other path.
    std::vector<std::string> fromHere = arguments;
    fromHere.front() = "./" + fromHere.front();
    return DetachedProcess::start(fromHere, workingFolder);
}

DocumentOpening PosixShell::openDocument(const std::string& file, WhenNotOpened whenNotOpened)
{
    return openWithDefaultApplication(file, whenNotOpened);
}

bool PosixShell::offerOpenWith(const std::string& file)
{
    return offerOverTheSessionBus(file);
}

void PosixShell::offerOpenWithInBackground(const std::string& file)
{
    // Each session-bus call may wait up to kDesktopCallTimeoutMs; the window's thread must not.
    std::thread([file] { offerOverTheSessionBus(file); }).detach();
}

}  // namespace quintarn
