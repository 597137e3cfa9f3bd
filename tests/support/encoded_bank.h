#pragma once
// A bank's dump as the editor encodes it: 16 numbered blocks with device ID 0. Without Qt, so that
// the core tests share it with the window tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "bank/dump_codec.h"
#include "bank/sysex_buffer.h"

// In a buffer of its own, as an upload or the decoder takes it.
inline std::unique_ptr<bank::SysexBuffer> EncodedBuffer(const bank::BankImage& image) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(image, *buf, log);
  return buf;
}

// As its 4240 bytes.
inline std::vector<uint8_t> EncodedDump(const bank::BankImage& image) {
  const auto buf = EncodedBuffer(image);
  return std::vector<uint8_t>(buf->data.begin(), buf->data.begin() + buf->byteCount);
}
