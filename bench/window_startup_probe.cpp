// The start-up benchmark's subject: the real program (the same parts main() builds) that prints
// the wall-clock time (CLOCK_REALTIME, nanoseconds) when the preview first painted a frame of the
// device, then quits.

#include "window/PreviewArea.h"
#include "window/QuintarnProgram.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

long long realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    quintarn::QuintarnProgram program;
    QObject::connect(&program.window().previewArea(), &quintarn::PreviewArea::firstFramePainted, &application,
                     [] {
                         std::printf("first-paint-ns %lld\n", realtimeNs());
                         std::fflush(stdout);
                         QTimer::singleShot(0, qApp, &QApplication::quit);
                     });
    program.start();
    return QApplication::exec();
}
