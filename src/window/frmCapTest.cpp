#include "window/frmCapTest.h"

#include "ArtPictures.h"
#include "capture/CaptureError.h"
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

QFont labelFont()
{
    // Arial 9 pt bold; on Linux fontconfig resolves Arial to its metric clone, Liberation Sans, so
    // the captions take the widths the layout was made for.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

QLabel* makeFaceLabel(const QString& objectName, const QRect& place, const QString& caption,
                      Qt::Alignment horizontalAlignment, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setGeometry(place);
    label->setFont(labelFont());
    label->setAlignment(horizontalAlignment | Qt::AlignVCenter);
    // Transparent: the skin shows around the text, and the pointer's moves reach the window, so a
    // lit button goes dark as soon as the pointer leaves it over a caption.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton* makeCommandButton(const QString& objectName, const QRect& place, const QString& caption,
                               bool shown, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(place);
    button->setVisible(shown);
    return button;
}

QCheckBox* makeCheckBox(const QString& objectName, const QRect& place, const QString& caption, bool ticked,
                        bool shown, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setGeometry(place);
    box->setChecked(ticked);
    box->setVisible(shown);
    return box;
}

QPixmap picture(art::Picture which)
{
    return QPixmap::fromImage(art::loadPicture(which));
}

}  // namespace

frmCapTest::frmCapTest(WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)), ezVidCap1_(services_.ezVidCap1), skin_(picture(art::Picture::Skin))
{
    setObjectName(QStringLiteral("frmCapTest"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(QIcon(picture(art::Picture::Icon)));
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

void frmCapTest::createFaceControls()
{
    cmdSaveDIB_ = new PictureButton(QStringLiteral("cmdSaveDIB"), picture(art::Picture::SaveImageFace),
                                    QStringLiteral("Save a single image"), this);
    Command1_ = new PictureButton(QStringLiteral("Command1"), picture(art::Picture::StartFace),
                                  QStringLiteral("Start Time-Lapse"), this);
    Command2_ = new PictureButton(QStringLiteral("Command2"), picture(art::Picture::StopFace),
                                  QStringLiteral("Stop Time-Lapse"), this);
    Command4_ = new PictureButton(QStringLiteral("Command4"), picture(art::Picture::DecreaseFace),
                                  QStringLiteral("Decrease time interval"), this);
    Command3_ = new PictureButton(QStringLiteral("Command3"), picture(art::Picture::IncreaseFace),
                                  QStringLiteral("Increase time interval"), this);
    cmdFormatDlg_ = new PictureButton(QStringLiteral("cmdFormatDlg"), picture(art::Picture::VideoFormatFace),
                                      QStringLiteral("Video Format"), this);
    cmdSourceDlg_ =
        new PictureButton(QStringLiteral("cmdSourceDlg"), picture(art::Picture::CameraSettingsFace),
                          QStringLiteral("Camera Settings"), this);
    cmdSaveDIB_->setGeometry(47, 115, 47, 48);
    Command1_->setGeometry(7, 172, 63, 63);
    Command2_->setGeometry(77, 172, 63, 63);
    Command4_->setGeometry(18, 354, 36, 36);
    Command3_->setGeometry(93, 354, 36, 36);
    cmdFormatDlg_->setGeometry(9, 429, 126, 48);
    cmdSourceDlg_->setGeometry(9, 489, 126, 48);
    for (PictureButton* button :
         {cmdSaveDIB_, Command1_, Command2_, Command4_, Command3_, cmdFormatDlg_, cmdSourceDlg_}) {
        button->hide();
    }

    Label2_ = makeFaceLabel(QStringLiteral("Label2"), QRect(52, 258, 90, 20), QString(), Qt::AlignLeft, this);
    Label1_ = makeFaceLabel(QStringLiteral("Label1"), QRect(75, 288, 30, 16), QStringLiteral("1"),
                            Qt::AlignRight, this);
    Label7_ = makeFaceLabel(QStringLiteral("Label7"), QRect(105, 288, 35, 16), QStringLiteral("/250"),
                            Qt::AlignLeft, this);
    Label4_ = makeFaceLabel(QStringLiteral("Label4"), QRect(61, 322, 25, 16), QStringLiteral("5"),
                            Qt::AlignRight, this);
    Label5_ = makeFaceLabel(QStringLiteral("Label5"), QRect(86, 322, 35, 16), QStringLiteral(" Secs"),
                            Qt::AlignLeft, this);

    Label3_ = new HotspotLabel(QStringLiteral("Label3"), this);
    Label3_->setGeometry(6, 573, 138, 20);

    ezVidCap1Area_ = new PreviewArea(ezVidCap1_, kPictureField, this);
    picStatus_ = new StatusPanel(this);
}

void frmCapTest::createControlsBelowClientArea()
{
    // Below the client area (top 601 or more): never seen, whatever their visibility. Made in
    // their keyboard order.
    cmdCapture_ = makeCommandButton(
        QStringLiteral("cmdCapture"), QRect(167, 620, 82, 78),
        QStringLiteral("Capture Video -  To Stop capture click anywhere in view window"), false, this);
    cmdDisplayDlg_ = makeCommandButton(QStringLiteral("cmdDisplayDlg"), QRect(337, 668, 100, 30),
                                       QStringLiteral("Display Options"), true, this);
    cmdCompDlg_ = makeCommandButton(QStringLiteral("cmdCompDlg"), QRect(253, 632, 100, 30),
                                    QStringLiteral("Video Compressor"), false, this);
    cmdAudioDlg_ = makeCommandButton(QStringLiteral("cmdAudioDlg"), QRect(250, 669, 82, 31),
                                     QStringLiteral("Audio"), false, this);
    chkAudio_ = makeCheckBox(QStringLiteral("chkAudio"), QRect(428, 649, 88, 16),
                             QStringLiteral("Capture Audio"), false, false, this);
    chkAutoSize_ = makeCheckBox(QStringLiteral("chkAutoSize"), QRect(413, 622, 109, 16),
                                QStringLiteral("AutoSize"), true, true, this);
    chkCenter_ = makeCheckBox(QStringLiteral("chkCenter"), QRect(450, 685, 109, 16),
                              QStringLiteral("AutoCenter"), true, true, this);
    chkStretch_ = makeCheckBox(QStringLiteral("chkStretch"), QRect(12, 639, 109, 16),
                               QStringLiteral("StretchPreview"), false, true, this);
    cmdHeight_ = makeCommandButton(QStringLiteral("cmdHeight"), QRect(10, 679, 63, 20),
                                   QStringLiteral("Set Height"), true, this);
    txtHeight_ = new QLineEdit(QStringLiteral("120"), this);
    txtHeight_->setObjectName(QStringLiteral("txtHeight"));
    txtHeight_->setGeometry(73, 680, 41, 19);
    cmdWidth_ = makeCommandButton(QStringLiteral("cmdWidth"), QRect(11, 658, 63, 20),
                                  QStringLiteral("Set Width"), true, this);
    txtWidth_ = new QLineEdit(QStringLiteral("160"), this);
    txtWidth_->setObjectName(QStringLiteral("txtWidth"));
    txtWidth_->setGeometry(74, 659, 41, 19);
    cbDriver_ = new QComboBox(this);
    cbDriver_->setObjectName(QStringLiteral("cbDriver"));
    cbDriver_->setGeometry(8, 613, 142, 21);
    cbDriver_->setEditable(false);
    cmdSaveAs_ = makeCommandButton(QStringLiteral("cmdSaveAs"), QRect(539, 601, 82, 20),
                                   QStringLiteral("Save AVI"), false, this);
    chkUserConfirm_ =
        makeCheckBox(QStringLiteral("chkUserConfirm"), QRect(542, 664, 256, 16),
                     QStringLiteral("Show VFW defined user dialog to confirm capture"), false, false, this);
    chkPreRoll_ = makeCheckBox(QStringLiteral("chkPreRoll"), QRect(541, 644, 204, 16),
                               QStringLiteral("Use Precise Capture Controls (Preroll)"), false, false, this);
    chkPreview_ = makeCheckBox(QStringLiteral("chkPreview"), QRect(286, 609, 91, 16),
                               QStringLiteral("Preview video"), false, false, this);
    chkFrameCallback_ = makeCheckBox(QStringLiteral("chkFrameCallback"), QRect(540, 624, 128, 16),
                                     QStringLiteral("Enable FrameCallback"), false, false, this);

    // The interval index: hidden, opaque, never taking the pointer.
    Label6_ = new QLabel(QStringLiteral("0"), this);
    Label6_->setObjectName(QStringLiteral("Label6"));
    Label6_->setGeometry(137, 664, 13, 20);
    Label6_->setAutoFillBackground(true);
    Label6_->hide();
}

void frmCapTest::setTabOrderOfDeviceControls()
{
    const QWidget* const order[] = {
        cmdCapture_, cmdDisplayDlg_, cmdCompDlg_,     cmdAudioDlg_, chkAudio_,   chkAutoSize_,
        chkCenter_,  chkStretch_,    cmdHeight_,      txtHeight_,   cmdWidth_,   txtWidth_,
        cbDriver_,   cmdSaveAs_,     chkUserConfirm_, chkPreRoll_,  chkPreview_, chkFrameCallback_};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    }
}

void frmCapTest::connectHandlers()
{
    TimeLapseEngine* engine = engine_.get();
    connect(Command1_, &QAbstractButton::clicked, this, [engine] { engine->Command1_Click(); });
    connect(Command2_, &QAbstractButton::clicked, this, [engine] { engine->Command2_Click(); });
    connect(Command3_, &QAbstractButton::clicked, this, [engine] { engine->Command3_Click(); });
    connect(Command4_, &QAbstractButton::clicked, this, [engine] { engine->Command4_Click(); });
    SaveCommands* saveCommands = &services_.saveCommands;
    connect(cmdSaveDIB_, &QAbstractButton::clicked, this,
            [saveCommands] { saveCommands->cmdSaveDIB_Click(); });
    connect(cmdSaveAs_, &QAbstractButton::clicked, this, [saveCommands] { saveCommands->cmdSaveAs_Click(); });

    // A choice of the user's only (mouse or keyboard): the start-up's own selection is not one.
    connect(cbDriver_, &QComboBox::activated, this, &frmCapTest::cbDriver_Click);

    connect(chkAutoSize_, &QCheckBox::clicked, this, &frmCapTest::chkAutoSize_Click);
    connect(chkCenter_, &QCheckBox::clicked, this, &frmCapTest::chkCenter_Click);
    connect(chkStretch_, &QCheckBox::clicked, this, &frmCapTest::chkStretch_Click);
    connect(chkAudio_, &QCheckBox::clicked, this, &frmCapTest::chkAudio_Click);
    connect(chkPreRoll_, &QCheckBox::clicked, this, &frmCapTest::chkPreRoll_Click);
    connect(chkUserConfirm_, &QCheckBox::clicked, this, &frmCapTest::chkUserConfirm_Click);
    connect(chkPreview_, &QCheckBox::clicked, this, &frmCapTest::chkPreview_Click);
    connect(chkFrameCallback_, &QCheckBox::clicked, this, &frmCapTest::chkFrameCallback_Click);

    connect(cmdWidth_, &QPushButton::clicked, this, &frmCapTest::cmdWidth_Click);
    connect(cmdHeight_, &QPushButton::clicked, this, &frmCapTest::cmdHeight_Click);
    connect(cmdSourceDlg_, &QAbstractButton::clicked, this, &frmCapTest::cmdSourceDlg_Click);
    connect(cmdFormatDlg_, &QAbstractButton::clicked, this, &frmCapTest::cmdFormatDlg_Click);
    connect(cmdDisplayDlg_, &QPushButton::clicked, this, &frmCapTest::cmdDisplayDlg_Click);
    connect(cmdCompDlg_, &QPushButton::clicked, this, &frmCapTest::cmdCompDlg_Click);
    connect(cmdAudioDlg_, &QPushButton::clicked, this, &frmCapTest::cmdAudioDlg_Click);
    connect(cmdCapture_, &QPushButton::clicked, this, &frmCapTest::cmdCapture_Click);

    connect(Label3_, &HotspotLabel::clicked, this, &frmCapTest::Label3_Click);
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
