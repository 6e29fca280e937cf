#include "window/frmCapTest.h"

#include "ArtPictures.h"
#include "capture/CaptureStatusCode.h"
#include "window/HotspotLabel.h"
#include "window/PictureButton.h"
#include "window/PreviewArea.h"
#include "window/StatusPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <exception>

namespace quintarn {

namespace {

constexpr const char* kPreRollQuestion =
    "Using precise capture controls.\r\nPreRoll complete - Click OK to start capture immediately.";

}  // namespace

frmCapTest::frmCapTest(WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)), ezVidCap1_(services_.ezVidCap1),
      skin_(QPixmap::fromImage(art::loadPicture(art::Picture::Skin)))
{
    setObjectName(QStringLiteral("frmCapTest"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(art::loadPicture(art::Picture::Icon))));
    setFixedSize(kClientWidth, kClientHeight);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    background.setColor(QPalette::WindowText, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    // The hover buttons light up on plain pointer moves, with no mouse button held.
    setMouseTracking(true);

    // The keyboard reaches only the device controls; they are made first so that the focus
    // chain starts with them.
    createControlsBelowClientArea();
    createFaceControls();
    setTabOrderOfDeviceControls();

    Label1Cell_ = std::make_unique<LabelTextCell>(*Label1_);
    Label2Cell_ = std::make_unique<LabelTextCell>(*Label2_);
    Label4Cell_ = std::make_unique<LabelTextCell>(*Label4_);
    Label5Cell_ = std::make_unique<LabelTextCell>(*Label5_);
    Label6Cell_ = std::make_unique<LabelTextCell>(*Label6_);
    Label7Cell_ = std::make_unique<LabelTextCell>(*Label7_);
    engine_ = std::make_unique<TimeLapseEngine>(
        RunStateCells{*Label1Cell_, *Label2Cell_, *Label4Cell_, *Label5Cell_, *Label6Cell_, *Label7Cell_},
        services_.timers, ezVidCap1_, services_.messages, services_.launcher, services_.programFolder);
    engine_->setFrameLossReport(picStatus_);
    hoverButtons_.emplace(std::vector<QWidget*>{cmdSaveDIB_, Command1_, Command2_, Command3_, Command4_,
                                                cmdFormatDlg_, cmdSourceDlg_});

    connectHandlers();
    ezVidCap1_.setEventSink(this);
    ezVidCap1_.setPreviewSink(ezVidCap1Area_);
}

frmCapTest::~frmCapTest()
{
    // The control may outlive the window: it must neither raise events into it nor draw into
    // its preview once it is gone.
    ezVidCap1_.setPreviewSink(nullptr);
    ezVidCap1_.setEventSink(nullptr);
}
// --- Start-up -------------------------------------------------------------------------------

void frmCapTest::Form_Load()
{
    UpdateDeviceButtons();

    centreOnScreen();
    show();
    // Now that the window system has put a frame around it, the whole window is centred.
    centreOnScreen();
    repaint();
    services_.saveCommands.setOwnerWindow(static_cast<WindowHandle>(winId()));

    fillDriverList();

    picStatus_->setCodeText(QStringLiteral("Status Panel"));
    picStatus_->setStatusText(QString::fromStdString(ezVidCap1_.InfoText()));

    readSizeBoxes();
    readSettingsBoxes();

    Label2Cell_->setText("Timer Stopped");
    engine_->disableAllTimers();
    // The preview area takes its place for the device's size: read last, so the window was built
    // and shown while the control was still starting.
    ezVidCap1Area_->followControl();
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

void frmCapTest::UpdateDeviceButtons()
{
    for (QWidget* button : {static_cast<QWidget*>(cmdAudioDlg_), static_cast<QWidget*>(cmdFormatDlg_),
                            static_cast<QWidget*>(cmdDisplayDlg_), static_cast<QWidget*>(cmdSourceDlg_),
                            static_cast<QWidget*>(cmdCapture_), static_cast<QWidget*>(cmdCompDlg_)}) {
        button->setEnabled(false);
    }
    if (ezVidCap1_.DriverCount() > 0) {
        cmdCapture_->setEnabled(true);
        cmdCompDlg_->setEnabled(true);
    }
    if (ezVidCap1_.HasAudio()) {
        cmdAudioDlg_->setEnabled(true);
    }
    if (ezVidCap1_.HasFormatDialog()) {
        cmdFormatDlg_->setEnabled(true);
    }
    if (ezVidCap1_.HasDisplayDialog()) {
        cmdDisplayDlg_->setEnabled(true);
    }
    if (ezVidCap1_.HasSourceDialog()) {
        cmdSourceDlg_->setEnabled(true);
    }
}

void frmCapTest::fillDriverList()
{
    if (ezVidCap1_.DriverCount() < 1) {
        cbDriver_->addItem(QStringLiteral("<none>"));
        cbDriver_->setCurrentIndex(0);
        showInformation("No Video Capture Device!");
        return;
    }
    const int count = ezVidCap1_.DriverCount();
    for (int index = 0; index < count; ++index) {
        cbDriver_->addItem(QString::fromStdString(ezVidCap1_.DriverName(index)));
    }
    // An index outside the list (no driver connected) selects nothing rather than a wrong name.
    const int connected = ezVidCap1_.DriverIndex();
    cbDriver_->setCurrentIndex(connected >= 0 && connected < count ? connected : -1);
}

void frmCapTest::readSizeBoxes()
{
    txtWidth_->setText(QString::number(ezVidCap1_.Width()));
    txtHeight_->setText(QString::number(ezVidCap1_.Height()));
}

void frmCapTest::readSettingsBoxes()
{
    // Setting a box in code runs no click handler, so no setting of the control is written.
    chkAutoSize_->setChecked(ezVidCap1_.AutoSize());
    chkCenter_->setChecked(ezVidCap1_.AutoCenter());
    chkStretch_->setChecked(ezVidCap1_.StretchPreview());
    chkAudio_->setChecked(ezVidCap1_.CaptureAudio());
    chkPreRoll_->setChecked(ezVidCap1_.PreciseCaptureControl());
    chkUserConfirm_->setChecked(ezVidCap1_.ConfirmCapture());
    chkPreview_->setChecked(ezVidCap1_.PreviewEnabled());
    chkFrameCallback_->setChecked(ezVidCap1_.FrameEventsEnabled());
}

// --- The window's own events ------------------------------------------------------------------

void frmCapTest::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, skin_);
    if (ezVidCap1Area_->shownImage()) {
        // A picture is on show: the field's "No picture" must not peek out beside a picture
        // smaller than the field, so the field is painted plain.
        painter.fillRect(kPictureField.adjusted(-art::kFieldMargin, -art::kFieldMargin, art::kFieldMargin,
                                                art::kFieldMargin),
                         QColor::fromRgb(art::kFieldColour));
    }
}

void frmCapTest::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCapTest::Form_Resize()
{
    picStatus_->dockAndLayOut(size());
}

void frmCapTest::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    Form_MouseMove(event->buttons(), event->modifiers(), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void frmCapTest::Form_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    hoverButtons_->pointerMovedTo(x, y);
}

void frmCapTest::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once. A capture running below us would keep its own loop going
    // after the main loop has been told to quit, whether the close came through OnYield or
    // through the control's own event pump; it is ended so the program can leave (with no capture
    // running this does nothing). Nothing else is stopped, saved or started.
    try {
        ezVidCap1_.StopCapture();
    } catch (const std::exception&) {
        // Leaving regardless.
    }
    event->accept();
}

void frmCapTest::Label3_Click()
{
    services_.messages.show(
        {creditsText().toStdString(), kApplicationTitle, MessageIcon::None, MessageButtons::Ok});
}

QString frmCapTest::creditsText()
{
    return QStringLiteral(
        "Quintarn (250 Edition): program code by the Quintarn developers, design by the "
        "Quintarn design team, capture control built on GStreamer by the GStreamer community.");
}

// --- Device connection ------------------------------------------------------------------------

void frmCapTest::cbDriver_Click()
{
    const int oldIndex = ezVidCap1_.DriverIndex();
    try {
        ezVidCap1_.setDriverIndex(cbDriver_->currentIndex());
    } catch (const std::exception&) {
        try {
            ezVidCap1_.setDriverIndex(oldIndex);
        } catch (const std::exception&) {
            // The control keeps whatever it still has; the text below says what happened.
        }
        cbDriver_->setCurrentIndex(oldIndex >= 0 && oldIndex < cbDriver_->count() ? oldIndex : -1);
        picStatus_->setStatusText(QStringLiteral("Could not connect!"));
    }
}

// --- Capture settings -------------------------------------------------------------------------

void frmCapTest::writeSetting(QCheckBox* box, void (CaptureControl::*setter)(bool),
                              bool (CaptureControl::*getter)())
{
    try {
        (ezVidCap1_.*setter)(box->isChecked());
    } catch (const std::exception& failure) {
        showInformation(failure.what());
        box->setChecked((ezVidCap1_.*getter)());
    }
    ezVidCap1Area_->followControl();
}

void frmCapTest::chkAutoSize_Click()
{
    writeSetting(chkAutoSize_, &CaptureControl::setAutoSize, &CaptureControl::AutoSize);
}

void frmCapTest::chkCenter_Click()
{
    writeSetting(chkCenter_, &CaptureControl::setAutoCenter, &CaptureControl::AutoCenter);
}

void frmCapTest::chkStretch_Click()
{
    writeSetting(chkStretch_, &CaptureControl::setStretchPreview, &CaptureControl::StretchPreview);
}

void frmCapTest::chkAudio_Click()
{
    writeSetting(chkAudio_, &CaptureControl::setCaptureAudio, &CaptureControl::CaptureAudio);
}

void frmCapTest::chkPreRoll_Click()
{
    writeSetting(chkPreRoll_, &CaptureControl::setPreciseCaptureControl,
                 &CaptureControl::PreciseCaptureControl);
}

void frmCapTest::chkUserConfirm_Click()
{
    writeSetting(chkUserConfirm_, &CaptureControl::setConfirmCapture, &CaptureControl::ConfirmCapture);
}

void frmCapTest::chkPreview_Click()
{
    writeSetting(chkPreview_, &CaptureControl::setPreviewEnabled, &CaptureControl::PreviewEnabled);
}

void frmCapTest::chkFrameCallback_Click()
{
    writeSetting(chkFrameCallback_, &CaptureControl::setFrameEventsEnabled,
                 &CaptureControl::FrameEventsEnabled);
}

void frmCapTest::applyPreviewSize(QLineEdit* box, void (CaptureControl::*setter)(int),
                                  int (CaptureControl::*getter)())
{
    bool isNumber = false;
    const float asked = QLocale().toFloat(box->text(), &isNumber);
    if (isNumber && std::isfinite(asked)) {
        // Whole pixels; a number beyond any screen is clamped and then refused by the control.
        const float clamped = std::clamp(asked, -1.0e6f, 1.0e6f);
        const int pixels = static_cast<int>(std::lround(clamped));
        try {
            (ezVidCap1_.*setter)(pixels);
        } catch (const std::exception& failure) {
            showInformation(failure.what());
        }
    }
    // Text that is no number changes nothing on the control; either way the box shows the size
    // the control really has.
    box->setText(QString::number((ezVidCap1_.*getter)()));
    ezVidCap1Area_->followControl();
}

void frmCapTest::cmdWidth_Click()
{
    applyPreviewSize(txtWidth_, &CaptureControl::setWidth, &CaptureControl::Width);
}

void frmCapTest::cmdHeight_Click()
{
    applyPreviewSize(txtHeight_, &CaptureControl::setHeight, &CaptureControl::Height);
}

// --- Driver dialogs and capture -----------------------------------------------------------------

void frmCapTest::cmdSourceDlg_Click()
{
    runReportingFailure([this] { ezVidCap1_.ShowSourceDialog(); });
}

void frmCapTest::cmdFormatDlg_Click()
{
    runReportingFailure([this] { ezVidCap1_.ShowFormatDialog(); });
    // A new format can change the picture's size, and with AutoSize the area's.
    ezVidCap1Area_->followControl();
}

void frmCapTest::cmdDisplayDlg_Click()
{
    runReportingFailure([this] { ezVidCap1_.ShowDisplayDialog(); });
    // The display options include how the preview is drawn.
    ezVidCap1Area_->followControl();
}

void frmCapTest::cmdCompDlg_Click()
{
    runReportingFailure([this] { ezVidCap1_.ShowCompressionDialog(); });
}

void frmCapTest::cmdAudioDlg_Click()
{
    runReportingFailure([this] { ezVidCap1_.ShowAudioDialog(); });
}

void frmCapTest::cmdCapture_Click()
{
    runReportingFailure([this] { ezVidCap1_.StartCapture(); });
}

void frmCapTest::runReportingFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        showInformation(failure.what());
    }
}

void frmCapTest::showInformation(const std::string& text)
{
    services_.messages.show({text, kApplicationTitle, MessageIcon::Information, MessageButtons::Ok});
}

// --- The capture control's events ---------------------------------------------------------------

void frmCapTest::OnStatus(std::int32_t code, const std::string& text)
{
    picStatus_->showStatus(code, text);
    if (code == CaptureStatusCode::kDeviceListChanged) {
        refreshDriverList();
    }
}

void frmCapTest::refreshDriverList()
{
    // Entries keep their places: new devices come at the end, one that went keeps its entry
    // (its name says it is gone), and the selection stays where the user put it.
    const int count = ezVidCap1_.DriverCount();
    if (count < 1) {
        return;
    }
    const bool onlyPlaceholder = cbDriver_->count() == 1 && ezVidCap1_.DriverIndex() < 0 &&
                                 cbDriver_->itemText(0) == QStringLiteral("<none>");
    if (onlyPlaceholder) {
        cbDriver_->clear();
    }
    for (int index = 0; index < count; ++index) {
        const QString name = QString::fromStdString(ezVidCap1_.DriverName(index));
        if (index < cbDriver_->count()) {
            cbDriver_->setItemText(index, name);
        } else {
            cbDriver_->addItem(name);
        }
    }
    const int connected = ezVidCap1_.DriverIndex();
    cbDriver_->setCurrentIndex(connected >= 0 && connected < count ? connected : -1);
}

void frmCapTest::OnError(std::int32_t code, const std::string& text)
{
    picStatus_->showError(code, text);
}

void frmCapTest::OnYield()
{
    if (yieldDepth_ >= kMostNestedYields) {
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } nested(yieldDepth_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void frmCapTest::OnFrame(const VideoHeader&) {}

void frmCapTest::OnVideoStream(const BufferHeader&) {}

void frmCapTest::OnWaveStream(const BufferHeader&) {}

void frmCapTest::OnCaptureControl()
{
    const MessageAnswer answer = services_.messages.show(
        {kPreRollQuestion, kApplicationTitle, MessageIcon::None, MessageButtons::OkCancel});
    runReportingFailure([&] {
        if (answer == MessageAnswer::Ok) {
            ezVidCap1_.ProceedCapture();
        } else {
            ezVidCap1_.AbortCapture();
        }
    });
}

}  // namespace quintarn
