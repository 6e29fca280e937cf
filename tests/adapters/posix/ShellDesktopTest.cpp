// The Linux shell against a desktop the test controls: documents opened through the default
// application of a private data folder, and the application chooser over a private session bus
// with stand-in desktop services. GIO reads the desktop's folders once per process, so each
// request runs in the probe program with exactly the environment of the case.
#include "adapters/posix/PosixShell.h"
#include "base/GLibPointers.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <climits>
#include <cstdlib>
#include <future>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using testing::readLines;
using testing::runProgram;
using testing::waitForFile;
using testing::writeFile;

class ShellDesktopTest : public ::testing::Test {
protected:
    ShellDesktopTest()
    {
        for (const auto* name :
             {"data", "empty", "config", "home", "runtime", "documents it's \"here\" – été"}) {
            fs::create_directories(folder.path() / name);
        }
        fs::permissions(folder.path() / "runtime", fs::perms::owner_all);
    }

    // A desktop with no applications, no MIME database and no session bus.
    std::map<std::string, std::string> bareDesktop() const
    {
        std::map<std::string, std::string> environment{
            {"HOME", (folder.path() / "home").string()},
            {"XDG_DATA_HOME", (folder.path() / "data").string()},
            {"XDG_DATA_DIRS", (folder.path() / "empty").string()},
            {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
            {"XDG_CONFIG_DIRS", (folder.path() / "empty").string()},
            {"XDG_RUNTIME_DIR", (folder.path() / "runtime").string()},
            {"PATH", "/usr/bin:/bin"},
            {"GIO_USE_VFS", "local"},
        };
        for (const auto* passOn : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(passOn)) {
                environment[passOn] = value;
            }
        }
        return environment;
    }

    // Registers a viewer application for text/plain that records the file it was given.
    fs::path installTextViewer()
    {
        const fs::path marker = folder.path() / "viewer-marker";
        const fs::path viewer = folder.path() / "viewer";
        writeFile(viewer,
                  "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + marker.string() + ".part'\nmv '" +
                      marker.string() + ".part' '" + marker.string() + "'\n",
                  fs::perms::owner_all);
        fs::create_directories(folder.path() / "data" / "applications");
        writeFile(folder.path() / "data" / "applications" / "quintarn-test-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Quintarn Test Viewer\nExec=" + viewer.string() +
                      " %f\nMimeType=text/plain;\nNoDisplay=true\n");
        writeFile(folder.path() / "config" / "mimeapps.list",
                  "[Default Applications]\ntext/plain=quintarn-test-viewer.desktop\n");
        return marker;
    }

    std::string probe(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment)
    {
        std::vector<std::string> argv{QUINTARN_SHELL_PROBE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const auto output = runProgram(argv, environment);
        EXPECT_EQ(output.exitCode, 0);
        return output.standardOutput;
    }

    fs::path document(const std::string& name) const
    {
        return folder.path() / "documents it's \"here\" – été" / name;
    }

    testing::TemporaryFolder folder;
};

TEST_F(ShellDesktopTest, DocumentWithoutApplicationHasNoAssociation)
{
    const fs::path data = document("capture \"1\".qtx");
    writeFile(data, std::string("\x00\x01\x02\x03\xfe\xff binary", 13));
    EXPECT_EQ(probe({"open", data.string()}, bareDesktop()), "NoAssociation\n");
}

TEST_F(ShellDesktopTest, DocumentOpensInItsDefaultApplication)
{
    const fs::path marker = installTextViewer();
    const fs::path notes = document("notes – draft \"2\".txt");
    writeFile(notes, "plain text, nothing else\n");
    EXPECT_EQ(probe({"open", notes.string()}, bareDesktop()), "Started\n");
    ASSERT_TRUE(waitForFile(marker));
    EXPECT_EQ(readLines(marker), (std::vector<std::string>{"1", notes.string()}));
}

TEST_F(ShellDesktopTest, ExecutableFileThatIsNoProgramOpensAsADocument)
{
    const fs::path marker = installTextViewer();
    const fs::path notes = document("marked executable.txt");
    writeFile(notes, "text on a stick that marks everything executable\n", fs::perms::owner_all);
    EXPECT_EQ(probe({"open", notes.string()}, bareDesktop()), "Started\n");
    ASSERT_TRUE(waitForFile(marker));
    EXPECT_EQ(readLines(marker), (std::vector<std::string>{"1", notes.string()}));
}

TEST_F(ShellDesktopTest, OtherVerbsOpenNoDocument)
{
    const fs::path marker = installTextViewer();
    const fs::path notes = document("notes.txt");
    writeFile(notes, "text\n");
    EXPECT_EQ(probe({"open", notes.string(), "print"}, bareDesktop()), "Failed\n");
    EXPECT_EQ(probe({"open", document("missing.txt").string()}, bareDesktop()), "Failed\n");
    // A viewer started anyway would write its marker within moments; polled for 3 s.
    EXPECT_FALSE(waitForFile(marker, std::chrono::seconds(3)));
}

// --- The application chooser over a private session bus ------------------------------------------------

// A session bus of our own: dbus-daemon with a minimal configuration, ended with the test.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const fs::path& folder)
    {
        const fs::path config = folder / "bus.conf";
        writeFile(config,
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:dir=" +
                      folder.string() +
                      "</listen><auth>EXTERNAL</auth>"
                      "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
                      "<allow receive_sender=\"*\"/></policy></busconfig>\n");
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            const std::string configArgument = "--config-file=" + config.string();
            execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1",
                   nullptr);
            _exit(127);
        }
        close(pipeEnds[1]);
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            address_.push_back(c);
        }
        close(pipeEnds[0]);
    }
    ~PrivateSessionBus()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

const char* const kDesktopServicesXml =
    "<node>"
    " <interface name='org.freedesktop.portal.OpenURI'>"
    "  <method name='OpenFile'>"
    "   <arg type='s' name='parent_window' direction='in'/><arg type='h' name='fd' direction='in'/>"
    "   <arg type='a{sv}' name='options' direction='in'/><arg type='o' name='handle' direction='out'/>"
    "  </method>"
    " </interface>"
    " <interface name='org.freedesktop.FileManager1'>"
    "  <method name='ShowItems'>"
    "   <arg type='as' name='uris' direction='in'/><arg type='s' name='startup_id' direction='in'/>"
    "  </method>"
    " </interface>"
    "</node>";

// Stand-ins for the desktop portal and the file manager on a bus, answering on a thread of their
// own and recording what they were asked.
class StandInDesktop {
public:
    struct Request {
        std::string method;
        std::string parentWindow;
        std::string file;  // the file the handle refers to, or the URI's file
        bool ask = false;
    };

    // With holdPortalReplies, the portal records its calls but answers none until
    // releaseHeldReplies() (or its end), as a portal that is slow to start.
    StandInDesktop(const std::string& busAddress, bool portal, bool fileManager,
                   bool holdPortalReplies = false)
        : holdPortalReplies_(holdPortalReplies)
    {
        std::promise<bool> ready;
        auto started = ready.get_future();
        thread_ = std::thread(
            [this, busAddress, portal, fileManager, &ready] { run(busAddress, portal, fileManager, ready); });
        ok_ = started.get();
    }
    ~StandInDesktop()
    {
        releaseHeldReplies();
        if (loop_ != nullptr) {
            g_main_context_invoke(
                context_,
                [](gpointer loop) {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        }
        thread_.join();
    }
    bool ok() const { return ok_; }
    // Answers every held call with an error, on the desktop's thread.
    void releaseHeldReplies()
    {
        if (loop_ == nullptr) {
            return;
        }
        g_main_context_invoke(
            context_,
            [](gpointer self) {
                auto* desktop = static_cast<StandInDesktop*>(self);
                std::lock_guard lock(desktop->mutex_);
                for (GDBusMethodInvocation* invocation : desktop->held_) {
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, "org.freedesktop.DBus.Error.Failed", "released by the test");
                }
                desktop->held_.clear();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run(const std::string& busAddress, bool portal, bool fileManager, std::promise<bool>& ready)
    {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        GError* rawError = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &rawError);
        const GErrorPtr error(rawError);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kDesktopServicesXml, nullptr);
        static const GDBusInterfaceVTable vtable{&StandInDesktop::onMethodCall, nullptr, nullptr, {}};
        bool ok = bus != nullptr && node != nullptr;
        const auto own = [&](const char* name, const char* path, GDBusInterfaceInfo* interface) {
            ok = ok &&
                 g_dbus_connection_register_object(bus, path, interface, &vtable, this, nullptr, nullptr) > 0;
            const GVariantPtr reply(
                ok ? g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "RequestName",
                                                 g_variant_new("(su)", name, 4u), nullptr,
                                                 G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                   : nullptr);
            ok = ok && reply != nullptr;
        };
        if (ok && portal) {
            own("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", node->interfaces[0]);
        }
        if (ok && fileManager) {
            own("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", node->interfaces[1]);
        }
        if (ok) {
            loop_ = g_main_loop_new(context_, FALSE);
        }
        ready.set_value(ok);
        if (ok) {
            g_main_loop_run(loop_);
            g_main_loop_unref(loop_);
        }
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        if (bus != nullptr) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* desktop = static_cast<StandInDesktop*>(self);
        Request request;
        request.method = method;
        if (g_strcmp0(method, "OpenFile") == 0) {
            const gchar* parent = nullptr;
            gint32 handle = -1;
            GVariant* rawOptions = nullptr;
            g_variant_get(parameters, "(&sh@a{sv})", &parent, &handle, &rawOptions);
            const GVariantPtr options(rawOptions);
            request.parentWindow = parent;
            gboolean ask = FALSE;
            request.ask = g_variant_lookup(options.get(), "ask", "b", &ask) && ask;
            GUnixFDList* handles =
                g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
            const int fd = handles != nullptr ? g_unix_fd_list_get(handles, handle, nullptr) : -1;
            if (fd >= 0) {
                char target[PATH_MAX] = {};
                const std::string link = "/proc/self/fd/" + std::to_string(fd);
                const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
                request.file = std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
                close(fd);
            }
            if (desktop->holdPortalReplies_) {
                std::lock_guard lock(desktop->mutex_);
                desktop->held_.push_back(invocation);
            } else {
                g_dbus_method_invocation_return_value(
                    invocation, g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_1/quintarn"));
            }
        } else {
            const gchar** rawUris = nullptr;
            g_variant_get(parameters, "(^a&s&s)", &rawUris, nullptr);
            // The array is ours; its strings belong to the parameters.
            const std::unique_ptr<const gchar*, GFree> uris(rawUris);
            if (uris != nullptr && uris.get()[0] != nullptr) {
                const GCharPtr path(g_filename_from_uri(uris.get()[0], nullptr, nullptr));
                request.file = path ? path.get() : "";
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
        std::lock_guard lock(desktop->mutex_);
        desktop->requests_.push_back(request);
    }

    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    bool ok_ = false;
    bool holdPortalReplies_ = false;
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<GDBusMethodInvocation*> held_;
};

TEST_F(ShellDesktopTest, ChooserIsOfferedByThePortalForThatVeryFile)
{
    PrivateSessionBus bus(folder.path() / "runtime");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    StandInDesktop desktop(bus.address(), true, true);
    ASSERT_TRUE(desktop.ok());
    const fs::path file = document("Reelkiln \"250\" – été");
    writeFile(file, "no program of a known type");

    auto environment = bareDesktop();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    EXPECT_EQ(probe({"offer", file.string()}, environment), "offered\n");
    const auto requests = desktop.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "OpenFile");
    EXPECT_EQ(requests[0].parentWindow, "");
    EXPECT_TRUE(requests[0].ask);
    EXPECT_EQ(requests[0].file, file.string());
}

TEST_F(ShellDesktopTest, WithoutAPortalTheFileManagerShowsTheFile)
{
    PrivateSessionBus bus(folder.path() / "runtime");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    StandInDesktop desktop(bus.address(), false, true);
    ASSERT_TRUE(desktop.ok());
    const fs::path file = document("Reelkiln #2 100%.bin");
    writeFile(file, "x");

    auto environment = bareDesktop();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    EXPECT_EQ(probe({"offer", file.string()}, environment), "offered\n");
    const auto requests = desktop.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "ShowItems");
    EXPECT_EQ(requests[0].file, file.string());
}

TEST_F(ShellDesktopTest, OfferInTheBackgroundReturnsWhileThePortalHasNotAnswered)
{
    PrivateSessionBus bus(folder.path() / "runtime");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    StandInDesktop desktop(bus.address(), true, true, true);
    ASSERT_TRUE(desktop.ok());
    const fs::path file = document("Reelkiln");
    writeFile(file, "x");
    const char* const previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string previousAddress = previous != nullptr ? previous : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    const auto requestsReach = [&](std::size_t count) {
        for (int i = 0; i < 2000 && desktop.requests().size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return desktop.requests().size() >= count;
    };

    PosixShell shell;
    shell.offerOpenWithInBackground(file.string());
    // Returned, and the portal holds its answer: had the call waited for it (up to the 10 s time-out),
    // the file manager would have been asked by now as well.
    ASSERT_TRUE(requestsReach(1)) << "the portal was never asked";
    EXPECT_EQ(desktop.requests().size(), 1u) << "the offer waited for the portal's answer";
    desktop.releaseHeldReplies();
    // The portal said no: the file manager is asked next, still in the background.
    EXPECT_TRUE(requestsReach(2));
    const auto requests = desktop.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "OpenFile");
    EXPECT_EQ(requests[0].file, file.string());
    EXPECT_EQ(requests[1].method, "ShowItems");
    if (previous != nullptr) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

TEST_F(ShellDesktopTest, NoChooserAnywhereIsAnsweredQuietly)
{
    const fs::path file = document("Reelkiln");
    writeFile(file, "x");
    // A bus with nobody on it, and no bus at all.
    PrivateSessionBus bus(folder.path() / "runtime");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    auto environment = bareDesktop();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    EXPECT_EQ(probe({"offer", file.string()}, environment), "none\n");
    EXPECT_EQ(probe({"offer", file.string()}, bareDesktop()), "none\n");
}

}  // namespace
}  // namespace quintarn
