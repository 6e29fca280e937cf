// The window benchmarks' subject: the real program (the same parts main() builds).
//
//   window_startup_probe
//       prints the wall-clock time (CLOCK_REALTIME, nanoseconds) when the preview first painted a
//       frame of the device, then quits: "first-paint-ns <ns>".
//   window_startup_probe --count-paints <from ms> <to ms>
//       runs until it is ended, and prints how many pictures the preview painted between those
//       times after start: "painted-frames <count> <seconds>", so a CPU measurement over the
//       same time can say how many frames it paid for.

#include "app/FontCacheWarmUp.h"
#include "app/QuintarnProgram.h"
#include "window/qt/PreviewArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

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
    const bool countPaints = argc == 4 && std::strcmp(argv[1], "--count-paints") == 0;
    const int fromMs = countPaints ? std::atoi(argv[2]) : 0;
    const int toMs = countPaints ? std::atoi(argv[3]) : 0;
    if (argc > 1 && (!countPaints || fromMs < 0 || toMs <= fromMs)) {
        std::fprintf(stderr, "usage: %s [--count-paints <from ms> <to ms>]\n", argv[0]);
        return 2;
    }

    // As main() does.
    auto capture = quintarn::QuintarnProgram::startCapture();
    quintarn::FontCacheWarmUp fonts;
    QApplication application(argc, argv);
    fonts.finish();
    quintarn::QuintarnProgram program(std::move(capture));
    quintarn::PreviewArea& preview = program.window().previewArea();
    if (countPaints) {
        // Precise timers: Qt's default ones may be late by 5 % of their time.
        struct Start {
            int paints = 0;
            QElapsedTimer clock;
        };
        auto start = std::make_shared<Start>();
        QTimer::singleShot(fromMs, Qt::PreciseTimer, &preview, [&preview, start] {
            start->paints = preview.picturePaintCount();
            start->clock.start();
        });
        QTimer::singleShot(toMs, Qt::PreciseTimer, &preview, [&preview, start] {
            std::printf("painted-frames %d %.3f\n", preview.picturePaintCount() - start->paints,
                        start->clock.elapsed() / 1000.0);
            std::fflush(stdout);
        });
    } else {
        QObject::connect(&preview, &quintarn::PreviewArea::firstFramePainted, &application, [] {
            std::printf("first-paint-ns %lld\n", realtimeNs());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        });
    }
    program.start();
    return QApplication::exec();
}
