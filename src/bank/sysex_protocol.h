#pragma once
#include <cstdint>

#include "device_type.h"

// The frame of every message the box speaks: F0 00 00 7E, the device type, a command byte with the
// device ID in bits 4..6 and the command in bits 0..3, the command's data bytes, F7.
namespace sysex {

constexpr uint8_t kStart = 0xF0;
constexpr uint8_t kEnd = 0xF7;
constexpr int kHeaderSize = 5;
constexpr uint8_t kHeader[kHeaderSize] = {kStart, 0x00, 0x00, 0x7E, bank::kDeviceTypeKnobrig64E};
constexpr int kDeviceTypeIndex = 4;
constexpr int kCommandIndex = 5;
// The first byte after the command byte: a block's number, a bank change's bank, the command that
// a reply answers (followed by the reply's code).
constexpr int kDataIndex = 6;
constexpr int kBlockNumberIndex = kDataIndex;
constexpr int kDumpBlocks = 16;       // numbered 0..15

// The low nibble of the command byte.
enum Command : uint8_t {
  kSingleDump = 0x2,    // the whole bank in one message
  kNumberedDump = 0x4,  // one of 16 blocks: block number, 256 data bytes, checksum
  kDumpRequest = 0x5,
  kUninterpreted = 0x6,  // kept like a dump block; the decoder skips it
  kBankChange = 0x8,
  kErrorReply = 0xE,
  kAcknowledge = 0xF,
};

constexpr uint8_t CommandByte(int deviceId, int command) {
  return static_cast<uint8_t>(((deviceId & 7) << 4) | (command & 0x0F));
}
constexpr int CommandOf(uint8_t commandByte) { return commandByte & 0x0F; }
constexpr int DeviceIdOf(uint8_t commandByte) { return (commandByte >> 4) & 7; }
// The same command addressed to another device.
constexpr uint8_t WithDeviceId(uint8_t commandByte, int deviceId) { return CommandByte(deviceId, CommandOf(commandByte)); }

// MIDI lets clock and other real-time bytes (F8..FF) appear anywhere, inside SysEx too.
constexpr bool IsRealTime(uint8_t b) { return b >= 0xF8; }

}  // namespace sysex
