#pragma once

#include "capture/CaptureEvents.h"
#include "engine/TimeLapseEngine.h"
#include "window/HoverButtons.h"
#include "window/LabelTextCell.h"
#include "window/WindowServices.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quintarn {

class HotspotLabel;
class PictureButton;
class PreviewArea;
class StatusPanel;

// The program's one window: a fixed 800 x 600 client area covered by the skin, with the run-state
// labels, the seven picture buttons that light up under the pointer, the credits hotspot and the
// capture control's live preview on its face, and the device controls below the visible area
// (reachable with the keyboard only). It owns every event handler: its own, the capture
// control's events, and the engine's handlers that its picture buttons and timers run.
//
// Build it, then call Form_Load(), which shows it. Closing it ends the program: nothing is asked,
// saved or stopped on the way, and the companion program is not started.
class frmCapTest final : public QWidget, public CaptureEvents {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 600;
    // Where the live picture may show, in client pixels: the capture control's place and size in
    // the window's layout, inside the skin's dark field.
    static constexpr QRect kPictureField{149, 110, 640, 480};
    // How deeply OnYield may run pending events one inside the other. A busy control raises it
    // over and over; past this depth it returns at once, so the stack cannot grow without bound.
    static constexpr int kMostNestedYields = 4;

    explicit frmCapTest(WindowServices services, QWidget* parent = nullptr);
    ~frmCapTest() override;
    frmCapTest(const frmCapTest&) = delete;
    frmCapTest& operator=(const frmCapTest&) = delete;

    // Start-up: device buttons, show and paint, driver list, status texts, size and settings
    // boxes, "Timer Stopped", all timers off.
    void Form_Load();
    // Lays out the status panel's labels.
    void Form_Resize();
    // Lights the picture button under the pointer; buttons and modifiers are not used.
    void Form_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);

    // Device connection and capabilities.
    void UpdateDeviceButtons();
    void cbDriver_Click();

    // Settings check boxes: each writes its ticked state into the control's setting.
    void chkAutoSize_Click();
    void chkCenter_Click();
    void chkStretch_Click();
    void chkAudio_Click();
    void chkPreRoll_Click();
    void chkUserConfirm_Click();
    void chkPreview_Click();
    void chkFrameCallback_Click();

    // Preview size boxes.
    void cmdWidth_Click();
    void cmdHeight_Click();

    // The driver's dialogs and the capture.
    void cmdSourceDlg_Click();
    void cmdFormatDlg_Click();
    void cmdDisplayDlg_Click();
    void cmdCompDlg_Click();
    void cmdAudioDlg_Click();
    void cmdCapture_Click();

    // The credits box.
    void Label3_Click();

    // The capture control's events.
    void OnStatus(std::int32_t code, const std::string& text) override;
    void OnError(std::int32_t code, const std::string& text) override;
    void OnYield() override;
    void OnFrame(const VideoHeader& header) override;
    void OnVideoStream(const BufferHeader& header) override;
    void OnWaveStream(const BufferHeader& header) override;
    void OnCaptureControl() override;

    TimeLapseEngine& engine() { return *engine_; }
    PreviewArea& previewArea() { return *ezVidCap1Area_; }
    StatusPanel& statusPanel() { return *picStatus_; }

    // The credits line of Label3_Click.
    static QString creditsText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createFaceControls();
    void createControlsBelowClientArea();
    void setTabOrderOfDeviceControls();
    void connectHandlers();
    void centreOnScreen();
    void fillDriverList();
    void refreshDriverList();
    void readSizeBoxes();
    void readSettingsBoxes();

    // Writes a check box's ticked state into a setting of the control. When the control refuses,
    // the failure is shown and the box shows the setting the control kept.
    void writeSetting(QCheckBox* box, void (CaptureControl::*setter)(bool), bool (CaptureControl::*getter)());
    // Set Width / Set Height: the box's number (by the user's locale) becomes the control's size;
    // then the box shows the size the control really took.
    void applyPreviewSize(QLineEdit* box, void (CaptureControl::*setter)(int),
                          int (CaptureControl::*getter)());
    // Runs a call into the control; a failure shows its description in an information box
    // instead of ending the program.
    void runReportingFailure(const std::function<void()>& call);
    void showInformation(const std::string& text);

    WindowServices services_;
    CaptureControl& ezVidCap1_;
    QPixmap skin_;

    // Picture buttons, in the order in which the pointer-move handler treats them.
    PictureButton* cmdSaveDIB_ = nullptr;
    PictureButton* Command1_ = nullptr;
    PictureButton* Command2_ = nullptr;
    PictureButton* Command3_ = nullptr;
    PictureButton* Command4_ = nullptr;
    PictureButton* cmdFormatDlg_ = nullptr;
    PictureButton* cmdSourceDlg_ = nullptr;

    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    HotspotLabel* Label3_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLabel* Label5_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLabel* Label7_ = nullptr;
    PreviewArea* ezVidCap1Area_ = nullptr;
    StatusPanel* picStatus_ = nullptr;

    QPushButton* cmdSaveAs_ = nullptr;
    QCheckBox* chkPreview_ = nullptr;
    QComboBox* cbDriver_ = nullptr;
    QPushButton* cmdCapture_ = nullptr;
    QCheckBox* chkAutoSize_ = nullptr;
    QCheckBox* chkFrameCallback_ = nullptr;
    QPushButton* cmdCompDlg_ = nullptr;
    QCheckBox* chkStretch_ = nullptr;
    QCheckBox* chkPreRoll_ = nullptr;
    QCheckBox* chkAudio_ = nullptr;
    QPushButton* cmdWidth_ = nullptr;
    QLineEdit* txtWidth_ = nullptr;
    QCheckBox* chkUserConfirm_ = nullptr;
    QPushButton* cmdDisplayDlg_ = nullptr;
    QPushButton* cmdAudioDlg_ = nullptr;
    QPushButton* cmdHeight_ = nullptr;
    QLineEdit* txtHeight_ = nullptr;
    QCheckBox* chkCenter_ = nullptr;

    // The run state is these captions (declared before the engine, which uses them).
    std::unique_ptr<LabelTextCell> Label1Cell_;
    std::unique_ptr<LabelTextCell> Label2Cell_;
    std::unique_ptr<LabelTextCell> Label4Cell_;
    std::unique_ptr<LabelTextCell> Label5Cell_;
    std::unique_ptr<LabelTextCell> Label6Cell_;
    std::unique_ptr<LabelTextCell> Label7Cell_;
    std::unique_ptr<TimeLapseEngine> engine_;
    std::optional<HoverButtons> hoverButtons_;

    int yieldDepth_ = 0;
};

}  // namespace quintarn
