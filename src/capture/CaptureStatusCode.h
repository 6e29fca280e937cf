#pragma once

#include <cstdint>

namespace quintarn {

// Codes of the control's OnStatus and OnError events. None is 0: the status panel ignores code 0.
namespace CaptureStatusCode {
inline constexpr std::int32_t kConnected = 1;
inline constexpr std::int32_t kFormatChanged = 2;
inline constexpr std::int32_t kCaptureStarted = 3;
inline constexpr std::int32_t kCaptureEnded = 4;
inline constexpr std::int32_t kPrerollComplete = 5;
inline constexpr std::int32_t kCaptureAborted = 6;
inline constexpr std::int32_t kDeviceListChanged = 7;  // a device was plugged in, went or came back
inline constexpr std::int32_t kRestarting = 8;         // the connected device is started again
}  // namespace CaptureStatusCode

namespace CaptureErrorCode {
inline constexpr std::int32_t kDeviceFailed = 1;   // an error the running pipeline reported
inline constexpr std::int32_t kConnectFailed = 2;  // a device could not be connected
inline constexpr std::int32_t kFormatRefused = 3;  // a format could not be set
inline constexpr std::int32_t kCaptureFailed = 4;  // a capture could not start or finish
}  // namespace CaptureErrorCode

}  // namespace quintarn
