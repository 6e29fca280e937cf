// The main window's controls table: every control made in its place, with its caption, font and
// tab order, and wired to its handler. The behaviour behind them is in frmCapTest.cpp.

#include "ArtPictures.h"
#include "window/HotspotLabel.h"
#include "window/PictureButton.h"
#include "window/PreviewArea.h"
#include "window/StatusPanel.h"
#include "window/frmCapTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <exception>

namespace quintarn {

namespace {

// Built afresh on each call; makeFaceLabel gives every face caption this font, so changing it here
// changes all of them together.
QFont labelFont()
{
    // Arial 9 pt bold; on Linux fontconfig resolves Arial to its metric clone, Liberation Sans, so
    // the captions take the widths the layout was made for.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

// Places a caption at an absolute rect over the skin. The caller picks only the horizontal
// alignment, and vertical centring is always added, so a 16-pixel-high label keeps its text on the
// middle of its row.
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

// No layout: the rect is absolute in the window's own coordinates, and shown only sets the
// button's visibility flag.
QPushButton* makeCommandButton(const QString& objectName, const QRect& place, const QString& caption,
                               bool shown, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(place);
    button->setVisible(shown);
    return button;
}

// The starting tick is set with setChecked, which does not emit clicked, so it never reaches the
// click handlers wired in connectHandlers.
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

// Turns the loaded art image into a pixmap for a picture button; createFaceControls calls it once
// for each face.
QPixmap picture(art::Picture which)
{
    return QPixmap::fromImage(art::loadPicture(which));
}

}  // namespace

// Makes the skin's controls at fixed window pixels: seven picture buttons, the captions and the
// hotspot label, then the preview area and the status panel.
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
    // Command4 (decrease) sits to the left of Command3 (increase), both on the row at y 354, so
    // the creation order above does not follow the member numbers.
    cmdSaveDIB_->setGeometry(47, 115, 47, 48);
    Command1_->setGeometry(7, 172, 63, 63);
    Command2_->setGeometry(77, 172, 63, 63);
    Command4_->setGeometry(18, 354, 36, 36);
    Command3_->setGeometry(93, 354, 36, 36);
    cmdFormatDlg_->setGeometry(9, 429, 126, 48);
    cmdSourceDlg_->setGeometry(9, 489, 126, 48);
    // Every picture button starts hidden once its place is set.
    for (PictureButton* button :
         {cmdSaveDIB_, Command1_, Command2_, Command4_, Command3_, cmdFormatDlg_, cmdSourceDlg_}) {
        button->hide();
    }

    // Label2 starts empty. Label1 and Label7 read as one figure split at the slash: the
    // right-aligned "1" ends at x 105 (75 + 30), where the left-aligned "/250" begins.
    Label2_ = makeFaceLabel(QStringLiteral("Label2"), QRect(52, 258, 90, 20), QString(), Qt::AlignLeft, this);
    Label1_ = makeFaceLabel(QStringLiteral("Label1"), QRect(75, 288, 30, 16), QStringLiteral("1"),
                            Qt::AlignRight, this);
    Label7_ = makeFaceLabel(QStringLiteral("Label7"), QRect(105, 288, 35, 16), QStringLiteral("/250"),
                            Qt::AlignLeft, this);
    // The same split: the right-aligned "5" ends at x 86 (61 + 25), where the left-aligned " Secs"
    // begins.
    Label4_ = makeFaceLabel(QStringLiteral("Label4"), QRect(61, 322, 25, 16), QStringLiteral("5"),
                            Qt::AlignRight, this);
    Label5_ = makeFaceLabel(QStringLiteral("Label5"), QRect(86, 322, 35, 16), QStringLiteral(" Secs"),
                            Qt::AlignLeft, this);

    // Not made by makeFaceLabel: it does not get labelFont here and is not made transparent to the
    // pointer, since its clicked signal is wired to Label3_Click.
    Label3_ = new HotspotLabel(QStringLiteral("Label3"), this);
    Label3_->setGeometry(6, 573, 138, 20);

    // Made after the captions; Qt stacks later siblings above earlier ones where they overlap.
    ezVidCap1Area_ = new PreviewArea(ezVidCap1_, kPictureField, this);
    picStatus_ = new StatusPanel(this);
}

// Each control keeps the shown flag set here even though it stays out of sight, so isHidden still
// reports that flag.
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
    // Plain line edits holding the starting height 120 and width 160; no validator is set, so any
    // text can be typed.
    txtHeight_ = new QLineEdit(QStringLiteral("120"), this);
    txtHeight_->setObjectName(QStringLiteral("txtHeight"));
    txtHeight_->setGeometry(73, 680, 41, 19);
    cmdWidth_ = makeCommandButton(QStringLiteral("cmdWidth"), QRect(11, 658, 63, 20),
                                  QStringLiteral("Set Width"), true, this);
    txtWidth_ = new QLineEdit(QStringLiteral("160"), this);
    txtWidth_->setObjectName(QStringLiteral("txtWidth"));
    txtWidth_->setGeometry(74, 659, 41, 19);
    // Not editable, so only listed entries can be chosen; the list has no items when it is made
    // here.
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
    // Auto-fill paints the label's own background; its text "0" is the starting index.
    Label6_->setAutoFillBackground(true);
    Label6_->hide();
}

// Links the widgets in pairs: for these 18 widgets there are 17 setTabOrder calls, each putting
// order[i] right after order[i-1], so i = 1 puts cmdDisplayDlg after cmdCapture. The list follows
// the creation order in createControlsBelowClientArea, so keep the two in step when a control is
// added.
void frmCapTest::setTabOrderOfDeviceControls()
{
    const QWidget* const order[] = {
        cmdCapture_, cmdDisplayDlg_, cmdCompDlg_,     cmdAudioDlg_, chkAudio_,   chkAutoSize_,
        chkCenter_,  chkStretch_,    cmdHeight_,      txtHeight_,   cmdWidth_,   txtWidth_,
        cbDriver_,   cmdSaveAs_,     chkUserConfirm_, chkPreRoll_,  chkPreview_, chkFrameCallback_};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // setTabOrder takes non-const pointers, hence the const_cast; the widgets themselves are
        // not const.
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    }
}

void frmCapTest::connectHandlers()
{
    // The lambdas capture the raw engine pointer, so the engine has to outlive these buttons.
    // Because this window is the context object, the connections end when the window is destroyed.
    TimeLapseEngine* engine = engine_.get();
    connect(Command1_, &QAbstractButton::clicked, this, [engine] { engine->Command1_Click(); });
    connect(Command2_, &QAbstractButton::clicked, this, [engine] { engine->Command2_Click(); });
    connect(Command3_, &QAbstractButton::clicked, this, [engine] { engine->Command3_Click(); });
    connect(Command4_, &QAbstractButton::clicked, this, [engine] { engine->Command4_Click(); });
    // The save commands work the same way: a pointer into services_ captured by value.
    SaveCommands* saveCommands = &services_.saveCommands;
    connect(cmdSaveDIB_, &QAbstractButton::clicked, this,
            [saveCommands] { saveCommands->cmdSaveDIB_Click(); });
    connect(cmdSaveAs_, &QAbstractButton::clicked, this, [saveCommands] { saveCommands->cmdSaveAs_Click(); });

    // A choice of the user's only (mouse or keyboard): the start-up's own selection is not one.
    connect(cbDriver_, &QComboBox::activated, this, &frmCapTest::cbDriver_Click);

    // The handlers are wired to clicked, not toggled, so only a click, by the user or through
    // click(), runs them; setChecked from code does not re-enter them.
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
    // The picture buttons connect through QAbstractButton::clicked and the push buttons through
    // QPushButton::clicked; both name the same inherited signal.
    connect(cmdSourceDlg_, &QAbstractButton::clicked, this, &frmCapTest::cmdSourceDlg_Click);
    connect(cmdFormatDlg_, &QAbstractButton::clicked, this, &frmCapTest::cmdFormatDlg_Click);
    connect(cmdDisplayDlg_, &QPushButton::clicked, this, &frmCapTest::cmdDisplayDlg_Click);
    connect(cmdCompDlg_, &QPushButton::clicked, this, &frmCapTest::cmdCompDlg_Click);
    connect(cmdAudioDlg_, &QPushButton::clicked, this, &frmCapTest::cmdAudioDlg_Click);
    connect(cmdCapture_, &QPushButton::clicked, this, &frmCapTest::cmdCapture_Click);

    // HotspotLabel's own clicked signal, because a QLabel has none.
    connect(Label3_, &HotspotLabel::clicked, this, &frmCapTest::Label3_Click);
}

}  // namespace quintarn
