/*
 * Runs ReelkilnWindow in a QApplication on the calling thread and lets other threads close it. run
 * publishes the window under the mutex while it exists. closeFromAnyThread records the request and
 * queues a close to the window if there is one. A request that arrives before the window exists is
 * acted on as soon as run publishes it.
 */
#include "reelkiln/qt/QtProgressWindow.h"

#include "reelkiln/qt/ReelkilnWindow.h"

#include <QApplication>
#include <QMetaObject>
#include <cstdlib>

namespace quintarn::reelkiln {

QtProgressWindow::QtProgressWindow(int& argc, char** argv, DocumentOpener& opener)
    : argc_(argc), argv_(argv), opener_(opener)
{
}

bool QtProgressWindow::canShow() const
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

int QtProgressWindow::run(const EncodingSettings& settings)
{
    QApplication application(argc_, argv_);
    QApplication::setApplicationName("Reelkiln");
    ReelkilnWindow window(settings, opener_);
    {
        const std::lock_guard lock(mutex_);
        shown_ = &window;
        if (closeAsked_) {
            // Queued, so the close runs once exec starts the event loop, after show and start.
            QMetaObject::invokeMethod(&window, "close", Qt::QueuedConnection);
        }
    }
    window.show();
    window.start();
    QApplication::exec();
    {
        const std::lock_guard lock(mutex_);
        // Cleared before the window is destroyed on return, so a late close request finds no
        // window to reach.
        shown_ = nullptr;
    }
    return window.exitCode();
}

void QtProgressWindow::closeFromAnyThread()
{
    const std::lock_guard lock(mutex_);
    closeAsked_ = true;
    if (shown_ != nullptr) {
        QMetaObject::invokeMethod(shown_, "close", Qt::QueuedConnection);
    }
}

}  // namespace quintarn::reelkiln
