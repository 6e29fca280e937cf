// Baseline for the start-up benchmark: a bare Qt program that shows one 800 x 600 widget and
// prints the wall-clock time (CLOCK_REALTIME, nanoseconds) of the widget's first paint, then quits.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

long long realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

class FirstPaintWidget final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        if (!reported_) {
            reported_ = true;
            std::printf("first-paint-ns %lld\n", realtimeNs());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FirstPaintWidget widget;
    widget.resize(800, 600);
    widget.show();
    return QApplication::exec();
}
