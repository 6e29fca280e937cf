#pragma once

#include "capture/FormatSelection.h"
#include "capture/VideoFormat.h"

#include <QDialog>
#include <vector>

class QComboBox;

namespace quintarn {

// "Video Format": the device's pixel formats, then the sizes of the chosen pixel format, then the
// frame rates of the chosen size, as the device offers them. Opens on the current format. A view in
// Qt over FormatSelection, which holds the lists, their order and labels.
class DeviceDialogFormat final : public QDialog {
    Q_OBJECT

public:
    DeviceDialogFormat(const QString& deviceName, std::vector<VideoFormat> offered,
                       const VideoFormat& current, QWidget* parent = nullptr);

    VideoFormat chosenFormat() const;
    QComboBox* pixelFormatBox() const { return pixelFormat_; }
    QComboBox* sizeBox() const { return size_; }
    QComboBox* rateBox() const { return rate_; }

private:
    // The lists after a choice, as the selection has them now.
    void showSizes();
    void showRates();

    FormatSelection selection_;
    QComboBox* pixelFormat_ = nullptr;
    QComboBox* size_ = nullptr;
    QComboBox* rate_ = nullptr;
};

}  // namespace quintarn
