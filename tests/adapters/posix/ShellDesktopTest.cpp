// The Linux shell against a desktop the test controls: documents opened through the default
// application of a private data folder, and the application chooser over a private session bus
// with stand-in desktop services. GIO reads the desktop's folders once per process, so each
// request runs in the probe program with exactly the environment of the case.
#include "PrivateSessionBus.h"
#include "StandInDesktop.h"
#include "adapters/posix/PosixShell.h"
#include "base/glib/GLibPointers.h"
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
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using testing::PrivateSessionBus;
using testing::readLines;
using testing::runProgram;
using testing::StandInDesktop;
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

    // Registers `script` as the default application for text/plain, given the file as %f.
    void installTextApplication(const std::string& script)
    {
        const fs::path viewer = folder.path() / "viewer";
        writeFile(viewer, script, fs::perms::owner_all);
        fs::create_directories(folder.path() / "data" / "applications");
        writeFile(folder.path() / "data" / "applications" / "quintarn-test-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Quintarn Test Viewer\nExec=" + viewer.string() +
                      " %f\nMimeType=text/plain;\nNoDisplay=true\n");
        writeFile(folder.path() / "config" / "mimeapps.list",
                  "[Default Applications]\ntext/plain=quintarn-test-viewer.desktop\n");
    }

    // Registers a viewer application for text/plain that records the file it was given.
    fs::path installTextViewer()
    {
        const fs::path marker = folder.path() / "viewer-marker";
        installTextApplication("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + marker.string() +
                               ".part'\nmv '" + marker.string() + ".part' '" + marker.string() + "'\n");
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

    // What the probe prints, line by line, when it opens `file` from the folder `from` as Reelkiln
    // does, on the bare desktop, and waits up to `seconds` for a failure told later.
    std::vector<std::string> openAsReelkilnDoes(const fs::path& from, const std::string& file, int seconds)
    {
        std::istringstream printed(
            probe({"document", from.string(), file, std::to_string(seconds)}, bareDesktop()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(printed, line);) {
            lines.push_back(line);
        }
        return lines;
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

// --- Documents opened as Reelkiln opens its video, told of a failure found later ------------------------

// Signals 32 and 33 (bits 31 and 32 of a /proc signal mask), which glibc keeps for itself: the
// probe starts ignoring 32, as glibc's posix_spawn leaves it, and no program can change them
// through the C library.
constexpr unsigned long long kGlibcInternalSignals = 3ull << 31;

TEST_F(ShellDesktopTest, TheApplicationGetsThePathWholeAndAbsoluteAndStartsOnItsOwn)
{
    const fs::path marker = folder.path() / "viewer-marker";
    // bash, as dash would reset the signal mask and hide an inherited one; grep reads its own
    // status, which bash hands on as it got it. Field 6 of the stat line is the session.
    installTextApplication("#!/bin/bash\n"
                           "{ printf '%s\\n' \"$#\" \"$@\"; grep -E '^(SigBlk|SigIgn)' /proc/self/status;\n"
                           "  cut -d' ' -f6 /proc/$$/stat; } > '" +
                           marker.string() + ".part'\nmv '" + marker.string() + ".part' '" + marker.string() +
                           "'\n");
    const fs::path folderOfNotes = document("").parent_path();
    const struct {
        const char* what;
        std::string given;
        fs::path received;
    } cases[] = {
        {"a name a shell would split", document("my notes; rm -rf x.txt").string(),
         document("my notes; rm -rf x.txt")},
        // Relative, from the current folder: given whole, a leading "-" would read as an option.
        {"a relative name like an option", "-v.txt", folderOfNotes / "-v.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(marker);
        writeFile(c.received, "plain text\n");
        EXPECT_EQ(openAsReelkilnDoes(folderOfNotes, c.given, 0), std::vector<std::string>{"Started"});
        ASSERT_TRUE(waitForFile(marker));
        const auto lines = readLines(marker);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "1");
        EXPECT_EQ(lines[1], c.received.string());
        // Neither the blocked termination signals nor the ignored one reach the application.
        EXPECT_EQ(lines[2], "SigBlk:\t0000000000000000");
        ASSERT_TRUE(lines[3].starts_with("SigIgn:\t")) << lines[3];
        EXPECT_EQ(std::stoull(lines[3].substr(7), nullptr, 16) & ~kGlibcInternalSignals, 0u) << lines[3];
        EXPECT_NE(lines[4], std::to_string(::getsid(0))) << "it shares our session";
    }
}

TEST_F(ShellDesktopTest, AnApplicationThatEndsInFailureIsToldOnceAndQuietly)
{
    const struct {
        const char* end;
        std::vector<std::string> printed;
    } cases[] = {
        // A success tells nothing: 2 s give the application time enough to have ended.
        {"exit 0", {"Started"}},
        {"exit 3", {"Started", "told: the program for it ended with status 3"}},
        {"kill -TERM $$", {"Started", "told: the program for it was ended by signal 15"}},
    };
    const fs::path notes = document("notes.txt");
    writeFile(notes, "plain text\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // Talks on both streams, as a player that cannot open a file does; none of it may reach ours.
        installTextApplication(
            std::string("#!/bin/bash\n"
                        "for i in 1 2 3; do echo \"tried $i\"; echo \"no $i\" >&2; done\n") +
            c.end + "\n");
        const int seconds = c.printed.size() > 1 ? 20 : 2;
        EXPECT_EQ(openAsReelkilnDoes(notes.parent_path(), notes.string(), seconds), c.printed);
    }
}

TEST_F(ShellDesktopTest, WhatTheDesktopCannotOpenIsToldWhyAtOnce)
{
    const fs::path data = document("capture.qtx");
    writeFile(data, std::string("\x00\x01\x02\x03\xfe\xff binary", 13));
    const fs::path missing = document("missing.txt");
    const struct {
        const char* what;
        fs::path file;
        std::vector<std::string> printed;
    } cases[] = {
        {"no application for its type",
         data,
         {"NoAssociation: no program on this desktop opens files of type application/octet-stream"}},
        {"no such file",
         missing,
         {"Failed: Error when getting information for file “" + missing.string() +
          "”: No such file or directory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openAsReelkilnDoes(c.file.parent_path(), c.file.string(), 0), c.printed);
    }
}

// --- The application chooser over a private session bus ------------------------------------------------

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
