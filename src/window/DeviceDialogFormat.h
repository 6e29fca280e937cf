#pragma once

#include "capture/VideoFormat.h"

#include <QDialog>
#include <vector>

class QComboBox;

namespace quintarn {

// "Video Format": the device's pixel formats, then the sizes of the chosen pixel format, then the
// frame rates of the chosen size, as the device offers them. Opens on the current format.
class DeviceDialogFormat final : public QDialog {
    Q_OBJECT

public:
    DeviceDialogFormat(const QString& deviceName, std::vector<VideoFormat> offered,
                       const VideoFormat& current, QWidget* parent = nullptr);

    VideoFormat chosenFormat() const;
    QComboBox* pixelFormatBox() const { return pixelFormat_; }
    QComboBox* sizeBox() const { return size_; }
    QComboBox* rateBox() const { return rate_; }

    // What the user reads for a pixel format ("YUY2" -> "YUYV 4:2:2 (YUY2)").
    static QString describePixelFormat(const std::string& pixelFormat);

private:
    void fillSizes(const VideoFormat& preferred);
    void fillRates(const VideoFormat& preferred);

    std::vector<VideoFormat> offered_;
    QComboBox* pixelFormat_ = nullptr;
    QComboBox* size_ = nullptr;
    QComboBox* rate_ = nullptr;
};

}  // namespace quintarn
