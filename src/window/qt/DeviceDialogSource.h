#pragma once

#include "capture/CameraSettingsSession.h"
#include "capture/DeviceControlSet.h"

#include <QDialog>
#include <QString>
#include <map>

class QLabel;
class QSlider;
class QWidget;

namespace quintarn {

// "Camera Settings": the device's own controls (brightness, contrast, exposure, white balance,
// focus...), each with its range and default. A change applies to the running device at once;
// Defaults puts every control back to its default; Cancel restores the values found on opening
// (automatic controls before their manual partners: see ControlRestoreOrder).
// A value the device refuses is shown as an error and the control shows the device's value again.
// A view in Qt over CameraSettingsSession, which holds every rule.
class DeviceDialogSource final : public QDialog {
    Q_OBJECT

public:
    DeviceDialogSource(const QString& deviceName, DeviceControlSet& controls, QWidget* parent = nullptr);

    // The editor of control `id` (a QSpinBox, QCheckBox, QComboBox or QPushButton), for tests.
    QWidget* editorFor(std::uint32_t id) const;
    QString errorText() const;
    // Applies `value` to control `id` as the editor does.
    void apply(std::uint32_t id, std::int32_t value);
    void restoreDefaults();

    void reject() override;

private:
    // Shows every control's value, range, menu and whether it may change now, as last read, and
    // the device's latest refusal.
    void showSession();

    CameraSettingsSession session_;
    std::map<std::uint32_t, QWidget*> editors_;
    std::map<std::uint32_t, QSlider*> sliders_;
    QLabel* error_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace quintarn
