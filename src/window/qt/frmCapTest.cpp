#include "window/qt/frmCapTest.h"

#include "ArtPictures.h"
#include "platform/ApplicationTitle.h"
#include "window/qt/PreviewArea.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quintarn {

frmCapTest::frmCapTest(WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ezVidCap1_(services.ezVidCap1), skin_(QPixmap::fromImage(art::loadPicture(art::Picture::Skin)))
{
    setObjectName(QStringLiteral("frmCapTest"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(art::loadPicture(art::Picture::Icon))));
    setFixedSize(MainWindowControls::kClientSize.width, MainWindowControls::kClientSize.height);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    background.setColor(QPalette::WindowText, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    // The hover buttons light up on plain pointer moves, with no mouse button held.
    setMouseTracking(true);

    createControls();
    setTabOrderOfControls();
    logic_ = std::make_unique<MainWindowLogic>(*this, numbers_, std::move(services));
    connectControls();
    ezVidCap1_.setPreviewSink(previewArea_);
}

frmCapTest::~frmCapTest()
{
    // The control may outlive the window: it must neither draw into its preview nor raise events
    // into its logic once they are gone.
    ezVidCap1_.setPreviewSink(nullptr);
    logic_.reset();
}

// --- The window's own events ------------------------------------------------------------------

void frmCapTest::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, skin_);
    if (previewArea_->shownImage()) {
        const PixelRect& plain = art::kPlainFieldWhilePictureShows;
        painter.fillRect(QRect(plain.left, plain.top, plain.width, plain.height),
                         QColor::fromRgb(art::kFieldColour));
    }
}

void frmCapTest::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (logic_) {
        logic_->Form_Resize();
    }
}

void frmCapTest::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves over the window's own surface come here: a shown button or another control under
    // the pointer takes them itself.
    const QPointF at = event->position();
    logic_->Form_MouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void frmCapTest::leaveEvent(QEvent* event)
{
    // The window hears this only when the pointer leaves it, not when it goes onto a control
    // inside it (which hears an Enter of its own).
    QWidget::leaveEvent(event);
    logic_->pointerLeftWindow();
}

bool frmCapTest::event(QEvent* event)
{
    if (logic_) {
        if (event->type() == QEvent::WindowBlocked) {
            // A dialog of ours took the pointer: the window hears nothing of it until it closes.
            logic_->pointerLeftWindow();
        } else if (event->type() == QEvent::WindowUnblocked) {
            passPointerPlace();
        }
    }
    return QWidget::event(event);
}

bool frmCapTest::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && logic_) {
        if (const auto control = controlOf(qobject_cast<QWidget*>(watched))) {
            logic_->pointerOverControl(*control);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCapTest::passPointerPlace()
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (!isVisible() || !rect().contains(at)) {
        logic_->pointerLeftWindow();
        return;
    }
    // childAt passes over the captions that let the pointer through, as the pointer's moves do.
    if (const auto control = controlOf(childAt(at))) {
        logic_->pointerOverControl(*control);
    } else {
        logic_->Form_MouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
}

std::optional<ControlId> frmCapTest::controlOf(const QWidget* widget) const
{
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        for (const ControlDesign& control : MainWindowControls::all()) {
            if (this->widget(control.id) == widget) {
                return control.id;
            }
        }
    }
    return std::nullopt;
}

void frmCapTest::closeEvent(QCloseEvent* event)
{
    logic_->windowClosing();
    event->accept();
}

// --- The window as the logic's view -------------------------------------------------------------

PixelSize frmCapTest::clientSize() const
{
    return {width(), height()};
}

void frmCapTest::placePreview(const PixelRect& area, const PreviewDrawing& drawing)
{
    previewArea_->showAt(QRect(area.left, area.top, area.width, area.height), drawing);
}

void frmCapTest::showCentredAndPaint()
{
    centreOnScreen();
    show();
    // Now that the window system has put a frame around it, the whole window is centred.
    centreOnScreen();
    repaint();
}

void frmCapTest::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(available.topLeft() +
         QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2));
}

WindowHandle frmCapTest::nativeWindowHandle()
{
    return static_cast<WindowHandle>(winId());
}

void frmCapTest::runPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace quintarn
