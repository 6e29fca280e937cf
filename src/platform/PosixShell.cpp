#include "platform/PosixShell.h"

#include "base/GLibPointers.h"
#include "base/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quintarn {

namespace {

// --- Ownership of C handles ------------------------------------------------------------------------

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

// --- Starting a program ----------------------------------------------------------------------------

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return g_ascii_tolower(x) == g_ascii_tolower(y); });
}

bool isExecutableFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// In the forked child: tells the parent why the program could not be started, and ends. Only
// async-signal-safe calls from here on, as the parent may run other threads.
[[noreturn]] void reportChildFailure(int errorPipe, int error)
{
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

// Starts argv[0] (a path) with the given arguments, detached: a new session, reparented to init
// (or the session's subreaper) through an intermediate child that we reap at once, so that it is
// never waited for and never becomes a zombie of ours. Returns 0 once the program has replaced the
// child, or the errno that kept it from starting.
int spawnDetached(const std::vector<std::string>& argv, const std::string& directory)
{
    // Everything the child needs is prepared before fork: it may not allocate.
    std::vector<char*> arguments;
    for (const auto& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const char* workingDirectory = directory.empty() ? nullptr : directory.c_str();
    const long openMax = std::clamp(::sysconf(_SC_OPEN_MAX), 256L, 65536L);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return errno;
    }
    UniqueFd readEnd(pipeEnds[0]);
    UniqueFd writeEnd(pipeEnds[1]);
    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));

    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        return errno;
    }
    if (intermediate == 0) {
        if (::setsid() < 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        const pid_t program = ::fork();
        if (program < 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        if (program > 0) {
            ::_exit(0);
        }
        // Ignored signals and the blocked mask survive exec; the program gets the defaults.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
            ::sigaction(signalNumber, &byDefault, nullptr);
        }
        if (workingDirectory != nullptr && ::chdir(workingDirectory) != 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        if (devNull.get() >= 0) {
            ::dup2(devNull.get(), STDIN_FILENO);
        }
        // None of our descriptors (device, sockets, the error pipe itself) reaches the program.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < openMax; ++fd) {
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
        ::execv(arguments[0], arguments.data());
        reportChildFailure(writeEnd.get(), errno);
    }

    writeEnd.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes when exec succeeds (close-on-exec) or when the child ends after a failure.
    int childError = 0;
    ssize_t received = 0;
    do {
        received = ::read(readEnd.get(), &childError, sizeof childError);
    } while (received < 0 && errno == EINTR);
    if (received == sizeof childError) {
        return childError;
    }
    if (received != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return ECHILD;
    }
    return 0;
}

// --- Opening a document ------------------------------------------------------------------------------

ShellOpenResult openWithDefaultApplication(const std::string& path)
{
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* rawError = nullptr;
    GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                 G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    GErrorPtr error(rawError);
    if (!info) {
        return ShellOpenResult::Failed;
    }
    const char* contentType = g_file_info_get_content_type(info.get());
    if (contentType == nullptr) {
        return ShellOpenResult::NoAssociation;
    }
    GObjectPtr<GAppInfo> application(g_app_info_get_default_for_type(contentType, FALSE));
    if (!application) {
        return ShellOpenResult::NoAssociation;
    }
    GList files{file.get(), nullptr, nullptr};
    rawError = nullptr;
    const bool launched = g_app_info_launch(application.get(), &files, nullptr, &rawError);
    error.reset(rawError);
    return launched ? ShellOpenResult::Started : ShellOpenResult::Failed;
}

// --- The session bus -----------------------------------------------------------------------------------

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

}  // namespace

ShellOpenResult PosixShell::open(const ShellRequest& request)
{
    if (!request.verb.empty() && !equalsIgnoringAsciiCase(request.verb, "open")) {
        return ShellOpenResult::Failed;
    }
    struct stat status {};
    if (request.file.empty() || ::stat(request.file.c_str(), &status) != 0) {
        return ShellOpenResult::Failed;
    }
    if (isExecutableFile(request.file)) {
        std::vector<std::string> argv{request.file};
        for (auto& parameter : splitParameters(request.parameters)) {
            argv.push_back(std::move(parameter));
        }
        const int error = spawnDetached(argv, request.directory);
        if (error == 0) {
            return ShellOpenResult::Started;
        }
        if (error != ENOEXEC) {
            return ShellOpenResult::Failed;
        }
        // Marked executable but no program (a picture on a FAT stick, say): open it as a document.
    }
    return openWithDefaultApplication(request.file);
}

bool PosixShell::offerOpenWith(const std::string& file)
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

std::vector<std::string> PosixShell::splitParameters(std::string_view commandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        const char c = commandLine[i];
        if (c == '\\') {
            std::size_t backslashes = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            inArgument = true;
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
                // With an even count the quote is handled by the next round.
            } else {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            inArgument = true;
            if (inQuotes && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                current.push_back('"');
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && !inQuotes) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        current.push_back(c);
        inArgument = true;
        ++i;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

}  // namespace quintarn
