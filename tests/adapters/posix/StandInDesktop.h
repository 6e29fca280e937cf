#pragma once

#include "base/glib/GLibPointers.h"

#include <climits>
#include <future>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quintarn::testing {

// The portal's OpenURI and the file manager's ShowItems, as the desktop offers them.
inline constexpr const char* kDesktopServicesXml =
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
    // One call as received; for ShowItems, file is the path of the first URI and ask stays false.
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
        // The thread holds this promise by reference but only until set_value, and get() below
        // waits for that, so the promise outlives its use.
        std::promise<bool> ready;
        auto started = ready.get_future();
        thread_ = std::thread(
            [this, busAddress, portal, fileManager, &ready] { run(busAddress, portal, fileManager, ready); });
        // Blocks until run() has finished setting up, so context_ and loop_ are already written
        // when the constructor returns.
        ok_ = started.get();
    }
    ~StandInDesktop()
    {
        // Queued on the context before the quit, so held calls get their error while the loop
        // still runs instead of being left unanswered.
        releaseHeldReplies();
        if (loop_ != nullptr) {
            // From another thread this adds an idle source to context_, so the quit runs on the
            // desktop's own thread.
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
        // loop_ is null when setup failed; then no loop runs to dispatch the invocation, and
        // nothing can be held.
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
    // A copy, so the test can read it while calls keep arriving.
    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run(const std::string& busAddress, bool portal, bool fileManager, std::promise<bool>& ready)
    {
        context_ = g_main_context_new();
        // As thread default, this context is where the connection and its registered objects
        // dispatch, so onMethodCall runs on this thread.
        g_main_context_push_thread_default(context_);
        GError* rawError = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &rawError);
        const GErrorPtr error(rawError);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kDesktopServicesXml, nullptr);
        // Static because registration keeps a pointer to the vtable for as long as the objects
        // stay registered.
        static const GDBusInterfaceVTable vtable{&StandInDesktop::onMethodCall, nullptr, nullptr, {}};
        bool ok = bus != nullptr && node != nullptr;
        // Each step runs only while every earlier one succeeded; a failure leaves ok false for the
        // rest.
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
            // interfaces[0] and [1] follow the order of the XML: OpenURI first, then FileManager1.
            own("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", node->interfaces[0]);
        }
        if (ok && fileManager) {
            own("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", node->interfaces[1]);
        }
        if (ok) {
            loop_ = g_main_loop_new(context_, FALSE);
        }
        // Set only after loop_ is assigned, so the constructor and destructor see loop_ as it
        // stays.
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
            // The parent string is borrowed from parameters, the handle is an index into the
            // message's fd list rather than a descriptor, and the options are a new reference
            // owned by options below.
            g_variant_get(parameters, "(&sh@a{sv})", &parent, &handle, &rawOptions);
            const GVariantPtr options(rawOptions);
            request.parentWindow = parent;
            gboolean ask = FALSE;
            // Only an "ask" entry that is present and true counts.
            request.ask = g_variant_lookup(options.get(), "ask", "b", &ask) && ask;
            GUnixFDList* handles =
                g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
            // g_unix_fd_list_get returns a duplicate descriptor, which is closed after its target
            // is read.
            const int fd = handles != nullptr ? g_unix_fd_list_get(handles, handle, nullptr) : -1;
            if (fd >= 0) {
                char target[PATH_MAX] = {};
                const std::string link = "/proc/self/fd/" + std::to_string(fd);
                // readlink writes no terminating null and returns -1 on failure, which leaves file
                // empty.
                const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
                request.file = std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
                close(fd);
            }
            // Recorded before the answer: the caller may look as soon as it has it.
            std::lock_guard lock(desktop->mutex_);
            desktop->requests_.push_back(request);
            if (desktop->holdPortalReplies_) {
                // Kept without an answer, as a slow portal would, until releaseHeldReplies().
                desktop->held_.push_back(invocation);
            } else {
                g_dbus_method_invocation_return_value(
                    invocation, g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_1/quintarn"));
            }
        } else {
            const gchar** rawUris = nullptr;
            // Gives a newly allocated array of strings borrowed from parameters; the startup id is
            // skipped.
            g_variant_get(parameters, "(^a&s&s)", &rawUris, nullptr);
            // The array is ours; its strings belong to the parameters.
            const std::unique_ptr<const gchar*, GFree> uris(rawUris);
            if (uris != nullptr && uris.get()[0] != nullptr) {
                // g_filename_from_uri returns null for a URI that is not a local file, which
                // leaves file empty.
                const GCharPtr path(g_filename_from_uri(uris.get()[0], nullptr, nullptr));
                request.file = path ? path.get() : "";
            }
            std::lock_guard lock(desktop->mutex_);
            desktop->requests_.push_back(request);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    bool ok_ = false;
    bool holdPortalReplies_ = false;
    // Guards requests_ and held_, which requests() reads from the test's thread.
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<GDBusMethodInvocation*> held_;
};

}  // namespace quintarn::testing
