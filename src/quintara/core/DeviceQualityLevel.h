#pragma once

namespace quintara {

// How capable the device is judged to be; `Poor` with `DisableSDKOnLowMemory` stops the SDK's ad work.
enum class DeviceQualityLevel { Poor = 1, Low = 2, Medium = 3, High = 4, UltraHigh = 5, UnDefined = 6 };

}  // namespace quintara
