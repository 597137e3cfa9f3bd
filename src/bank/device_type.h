/*
 * Gives the name of a device type byte, or "unknown".
 */
#pragma once
#include <cstdint>

namespace bank {

constexpr uint8_t kDeviceTypeKnobrig64E = 0x45;

inline const char* DeviceTypeName(int deviceType) {
  return deviceType == kDeviceTypeKnobrig64E ? "Knobrig64E" : "unknown";
}

}  // namespace bank
