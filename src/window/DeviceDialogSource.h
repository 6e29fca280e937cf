#pragma once

#include "capture/DeviceControlSet.h"

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;

namespace quintarn {

// "Camera Settings": the device's own controls (brightness, contrast, exposure, white balance,
// focus...), each with its range and default. A change applies to the running device at once;
// Defaults puts every control back to its default; Cancel restores the values found on opening
// (automatic controls before their manual partners: see ControlRestoreOrder).
// A value the device refuses is shown as an error and the control shows the device's value again.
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
    // Re-reads every control's value, range, menu and whether it may change now.
    void refresh();
    static void refillMenu(QComboBox& combo, const DeviceControl& control);

    DeviceControlSet& controls_;
    std::vector<DeviceControl> opened_;
    std::map<std::uint32_t, QWidget*> editors_;
    QLabel* error_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace quintarn
