// Reelkiln: turns the frames of the latest time-lapse run into an H.264 video. Started by the
// time-lapse program with no arguments (window), or from scripts with --no-window.
#include <QApplication>
#include <QMetaObject>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stop_token>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "reelkiln/CommandLine.h"
#include "reelkiln/HeadlessEncoding.h"
#include "reelkiln/ProgramFolderLayout.h"
#include "reelkiln/ReelkilnError.h"
#include "reelkiln/ReelkilnWindow.h"
#include "reelkiln/TerminationSignals.h"
#include "reelkiln/XdgDesktopOpener.h"

using namespace quintarn::reelkiln;

namespace {

constexpr int badArgumentsExitCode = 2;
constexpr int failedExitCode = 1;

bool displayAvailable()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// The window that a termination signal closes (which cancels its work), guarded so that the
// signal watcher never reaches a window that is gone.
class WindowToClose {
public:
    void set(QWidget* window)
    {
        const std::lock_guard lock(mutex_);
        window_ = window;
    }
    void close()
    {
        const std::lock_guard lock(mutex_);
        if (window_ != nullptr) {
            QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
        }
    }

private:
    std::mutex mutex_;
    QWidget* window_ = nullptr;
};

int runWindow(int argc, char** argv, const EncodingSettings& settings, WindowToClose& windowToClose)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Reelkiln");
    XdgDesktopOpener opener;
    ReelkilnWindow window(settings, opener);
    windowToClose.set(&window);
    window.show();
    window.start();
    QApplication::exec();
    windowToClose.set(nullptr);
    return window.exitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLineParse parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "Reelkiln: " << parsed.error << "\nTry 'Reelkiln --help'.\n";
        return badArgumentsExitCode;
    }
    const CommandLineOptions& options = *parsed.options;
    if (options.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    // The encoder's own chatter is of no use to the user; its errors come back as error codes.
    av_log_set_level(AV_LOG_ERROR);

    EncodingSettings settings;
    try {
        settings = ProgramFolderLayout::settingsFor(options, ProgramFolderLayout::programFolder());
    } catch (const ReelkilnError& error) {
        std::cerr << "Reelkiln: " << error.what() << '\n';
        return failedExitCode;
    }

    // Before any other thread starts: Ctrl+C or a SIGTERM cancels the video instead of leaving
    // an unfinished file.
    std::stop_source stop;
    WindowToClose windowToClose;
    TerminationSignals terminationSignals([&](int) {
        stop.request_stop();
        windowToClose.close();
    });

    bool withWindow = !options.noWindow;
    if (withWindow && !displayAvailable()) {
        std::cerr << "Reelkiln: no display to show a window on; working without one\n";
        withWindow = false;
    }
    int exitCode = 0;
    if (withWindow) {
        exitCode = runWindow(argc, argv, settings, windowToClose);
    } else {
        const auto style = ::isatty(STDERR_FILENO) != 0 ? StreamProgressReporter::Style::RewrittenLine
                                                        : StreamProgressReporter::Style::Lines;
        exitCode = HeadlessEncoding::run(settings, std::cerr, std::cout, style, stop.get_token()).exitCode();
    }
    if (terminationSignals.received() != 0 && exitCode != 0) {
        return 128 + terminationSignals.received();
    }
    return exitCode;
}
