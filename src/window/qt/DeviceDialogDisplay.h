#pragma once

#include "capture/DeviceDialogPort.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace quintarn {

// "Display Options": how the live picture is shown (on or off, stretched to the area, centred)
// and how often it is refreshed at most.
class DeviceDialogDisplay final : public QDialog {
    Q_OBJECT

public:
    explicit DeviceDialogDisplay(const DisplayOptions& current, QWidget* parent = nullptr);
    DisplayOptions chosenOptions() const;

    QCheckBox* previewBox() const { return preview_; }
    QCheckBox* stretchBox() const { return stretch_; }
    QCheckBox* centreBox() const { return centre_; }
    QSpinBox* rateBox() const { return rate_; }

private:
    QCheckBox* preview_ = nullptr;
    QCheckBox* stretch_ = nullptr;
    QCheckBox* centre_ = nullptr;
    QSpinBox* rate_ = nullptr;
};

}  // namespace quintarn
