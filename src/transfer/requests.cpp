/*
 * Builds the bank change and dump requests as whole F0..F7 messages, and the log lines that go
 * with them.
 */
#include "requests.h"

#include "bank/device_type.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"

namespace transfer {

std::array<uint8_t, 8> BankChangeRequest(int deviceType, int deviceId, int bank) {
  using namespace sysex;
  // The masks keep both values below 0x80; a higher byte would be a status byte inside the
  // message.
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], static_cast<uint8_t>(deviceType & 0x7F),
          CommandByte(deviceId, kBankChange), static_cast<uint8_t>(bank & 0x7F), kEnd};
}

std::array<uint8_t, 7> DumpRequest(int deviceId) {
  using namespace sysex;
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], CommandByte(deviceId, kDumpRequest), kEnd};
}

std::string BankChangeLogText(int deviceType, int deviceId, int bank) {
  // Banks count from 0 in the request and from 1 in the log: 5 is shown as #6.
  return bank::Format("Requested %s Bank Change to #%d from Device ID %02X", bank::DeviceTypeName(deviceType), bank + 1,
                      deviceId & 7);
}

std::string DumpRequestLogText(int deviceId) {
  return bank::Format("Requested Knobrig64E Bank from Device ID %02X", deviceId & 7);
}

}  // namespace transfer
