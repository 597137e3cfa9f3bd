#include "requests.h"

#include "bank/device_type.h"
#include "bank/format.h"

namespace transfer {

std::array<uint8_t, 8> BankChangeRequest(int deviceType, int deviceId, int bank) {
  return {0xF0, 0x00, 0x00, 0x7E, static_cast<uint8_t>(deviceType & 0x7F),
          static_cast<uint8_t>(((deviceId & 7) << 4) | 0x08), static_cast<uint8_t>(bank & 0x7F), 0xF7};
}

std::array<uint8_t, 7> DumpRequest(int deviceId) {
  return {0xF0, 0x00, 0x00, 0x7E, bank::kDeviceTypeKnobrig64E, static_cast<uint8_t>(((deviceId & 7) << 4) | 0x05), 0xF7};
}

std::string BankChangeLogText(int deviceType, int deviceId, int bank) {
  return bank::Format("Requested %s Bank Change to #%d from Device ID %02X", bank::DeviceTypeName(deviceType), bank + 1,
                      deviceId & 7);
}

std::string DumpRequestLogText(int deviceId) {
  return bank::Format("Requested Knobrig64E Bank from Device ID %02X", deviceId & 7);
}

}  // namespace transfer
