#pragma once

#include "capture/FormatSelection.h"
#include "window/win32/Win32DialogMeasure.h"
#include "window/win32/Win32ModalDialog.h"

#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// "Video Format - <device>" on Win32: three drop-down lists, the device's pixel formats, the sizes
// of the chosen one and the frame rates of the chosen size, opening on the current format; OK
// (only when the device offered something) and Cancel. A view over FormatSelection, which holds
// the lists, their order and labels.
class Win32VideoFormatDialog final : public Win32ModalDialog {
public:
    Win32VideoFormatDialog(const std::string& deviceName, std::vector<VideoFormat> offered,
                           const VideoFormat& current, const Win32DialogMeasure& measure);

    // Shows it modal over `owner`: the format chosen, none when cancelled.
    std::optional<VideoFormat> run(HWND owner);

    // The lists, for tests that work the dialog as a user would.
    static constexpr int kPixelFormatId = 10;
    static constexpr int kSizeId = 11;
    static constexpr int kRateId = 12;

private:
    Win32DialogTemplate dialogTemplate(const std::string& deviceName, const std::vector<VideoFormat>& offered,
                                       const Win32DialogMeasure& measure) const;
    bool onInit() override;
    void onCommand(int id, int notification, HWND control) override;
    void showSizes();
    void showRates();

    FormatSelection selection_;
    Win32DialogTemplate template_;
};

}  // namespace quintarn
