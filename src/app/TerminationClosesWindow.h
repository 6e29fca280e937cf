#pragma once

#include "base/TerminationSignals.h"

#include <QPointer>
#include <QWidget>
#include <mutex>

namespace quintarn {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, a terminal closed, Ctrl+C) end the program as
// closing its window does: the window is closed on the GUI thread, between two of its events, so a
// frame being saved is saved whole (or not at all, its temporary removed) first, and the program
// exits with 0. Make it first in main(), before any other thread starts (see TerminationSignals);
// a signal that comes before the window is there closes it as soon as it is.
class TerminationClosesWindow {
public:
    TerminationClosesWindow();

    // The window to close; from now on a signal closes it.
    void closeOnSignal(QWidget* window);
    // A signal came.
    bool received() const { return signals_.received() != 0; }

private:
    void requestClose();

    std::mutex mutex_;
    QPointer<QWidget> window_;    // guarded by mutex_
    TerminationSignals signals_;  // last: its thread stops before the rest goes
};

}  // namespace quintarn
