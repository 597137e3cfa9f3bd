#pragma once
#include <array>
#include <cstdint>

namespace bank {

constexpr int kSysexBufferCapacity = 256000;

// A raw SysEx byte stream with the counters of whoever works on it.
struct SysexBuffer {
  int32_t byteCount = 0;
  int32_t blockCount = 0;
  int32_t blocksToSend = 0;
  int32_t sendOffset = 0;
  int32_t rxState = 0;
  int32_t rxDeviceType = 0;
  int32_t rxDeviceId = 0;
  int32_t rxCommand = 0;
  int32_t rxBlockNumber = 0;
  std::array<uint8_t, kSysexBufferCapacity> data{};

  // byteCount held within the buffer's capacity, whatever was stored in it.
  int validBytes() const {
    return byteCount < 0 ? 0 : (byteCount > kSysexBufferCapacity ? kSysexBufferCapacity : byteCount);
  }
};

}  // namespace bank
