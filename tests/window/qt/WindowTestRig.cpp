#include "WindowTestRig.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace quintarn::testing {

void ensureApplication()
{
    if (QApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "quintarn-window-test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends; tests run one per process.
    new QApplication(argc, argv);
}

WindowTestRig::WindowTestRig()
{
    ensureApplication();
}

WindowTestRig::~WindowTestRig()
{
    window_.reset();
    processEvents();
}

frmCapTest& WindowTestRig::build()
{
    window_ = std::make_unique<frmCapTest>(
        WindowServices{control, clock, messages, shell, saveCommands, folder.path(), folderCheck});
    control.clearCalls();
    return *window_;
}

frmCapTest& WindowTestRig::open()
{
    build();
    window_->Form_Load();
    processEvents();
    // Every rig starts with the pointer resting on the title band, over no button: a move to
    // where an earlier rig's pointer already was would otherwise not count as a move at all.
    QTest::mouseMove(window_->windowHandle(), QPoint(790, 5));
    processEvents();
    return *window_;
}

QLabel* WindowTestRig::label(const char* objectName) const
{
    return child<QLabel>(objectName);
}

void WindowTestRig::movePointerTo(QPoint clientPosition)
{
    QTest::mouseMove(window_->windowHandle(), clientPosition);
    processEvents();
}

void WindowTestRig::warpPointerTo(QPoint clientPosition)
{
    QCursor::setPos(window_->mapToGlobal(clientPosition));
    processEvents();
}

void WindowTestRig::clickAt(QPoint clientPosition)
{
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier, clientPosition);
    processEvents();
}

std::vector<std::string> WindowTestRig::litButtons() const
{
    std::vector<std::string> lit;
    for (const auto& name : kHoverButtonNames) {
        if (!child<QWidget>(name.c_str())->isHidden()) {
            lit.push_back(name);
        }
    }
    return lit;
}

void WindowTestRig::processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace quintarn::testing

// Fontconfig keeps a cache of its own for the life of the process, which LeakSanitizer reports
// when the process ends (sanitizer builds only; otherwise this function is never called).
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
