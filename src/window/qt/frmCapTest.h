#pragma once

#include "adapters/qt/QtLocaleNumberReader.h"
#include "face/MainWindowControls.h"
#include "face/MainWindowLogic.h"
#include "face/WindowServices.h"
#include "face/WindowView.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace quintarn {

class PreviewArea;

// The program's one window on Qt: a fixed 800 x 600 client area covered by the skin, with the
// controls of MainWindowControls made as Qt widgets. It is a view: it draws, passes the window's
// and its controls' events on to MainWindowLogic, which holds every rule, and does what the logic
// asks of it through the WindowView.
//
// Build it, then call Form_Load(), which shows it. Closing it ends the program: nothing is asked,
// saved or stopped on the way, and the companion program is not started.
class frmCapTest final : public QWidget, public WindowView {
    Q_OBJECT

public:
    static constexpr QRect kPictureField{
        MainWindowControls::kPictureField.left, MainWindowControls::kPictureField.top,
        MainWindowControls::kPictureField.width, MainWindowControls::kPictureField.height};

    explicit frmCapTest(WindowServices services, QWidget* parent = nullptr);
    ~frmCapTest() override;
    frmCapTest(const frmCapTest&) = delete;
    frmCapTest& operator=(const frmCapTest&) = delete;

    // Start-up (MainWindowLogic::Form_Load); shows the window.
    void Form_Load() { logic_->Form_Load(); }
    // Lays out the status panel's labels.
    void Form_Resize() { logic_->Form_Resize(); }

    MainWindowLogic& logic() { return *logic_; }
    TimeLapseEngine& engine() { return logic_->engine(); }
    PreviewArea& previewArea() { return *previewArea_; }

    // WindowView.
    std::string text(ControlId control) const override;
    void setText(ControlId control, const std::string& text) override;
    void repaintNow(ControlId control) override;
    bool isShown(ControlId control) const override;
    void setShown(ControlId control, bool shown) override;
    void setEnabled(ControlId control, bool enabled) override;
    bool isTicked(ControlId checkBox) const override;
    void setTicked(ControlId checkBox, bool ticked) override;
    int listCount(ControlId list) const override;
    std::string listEntry(ControlId list, int index) const override;
    void addListEntry(ControlId list, const std::string& text) override;
    void setListEntry(ControlId list, int index, const std::string& text) override;
    void clearList(ControlId list) override;
    int listSelection(ControlId list) const override;
    void setListSelection(ControlId list, int index) override;
    PixelRect place(ControlId control) const override;
    void setPlace(ControlId control, const PixelRect& place) override;
    PixelSize clientSize() const override;
    void placePreview(const PixelRect& area, const PreviewDrawing& drawing) override;
    void showCentredAndPaint() override;
    WindowHandle nativeWindowHandle() override;
    void runPendingEvents() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Makes every control of the table as its widget, in the table's order, in its place.
    void createControls();
    QWidget* createControl(const ControlDesign& control);
    void setTabOrderOfControls();
    // Passes each control's user events on to the logic.
    void connectControls();
    void centreOnScreen();
    // Tells the logic where the pointer is now (the window's surface, one of its controls or
    // elsewhere), found from the pointer's place on the screen: after a dialog, when no move of
    // the pointer reached the window.
    void passPointerPlace();
    // The control that a widget is, or lies in; none for the window itself.
    std::optional<ControlId> controlOf(const QWidget* widget) const;

    QWidget* widget(ControlId control) const { return widgets_[static_cast<std::size_t>(control)]; }
    // The control's widget as the kind the caller needs; a control of another kind is a fault of
    // the program's, not of the user's.
    template <typename Widget> Widget* widgetAs(ControlId control) const
    {
        auto* made = qobject_cast<Widget*>(widget(control));
        if (made == nullptr) {
            throw std::logic_error(std::string("control ") + MainWindowControls::of(control).name +
                                   " is not a " + Widget::staticMetaObject.className());
        }
        return made;
    }

    CaptureControl& ezVidCap1_;
    QPixmap skin_;
    QtLocaleNumberReader numbers_;
    std::array<QWidget*, kControlCount> widgets_{};
    PreviewArea* previewArea_ = nullptr;
    std::unique_ptr<MainWindowLogic> logic_;
};

}  // namespace quintarn
