// The dump decoder on any input: no crash, and a rejected input leaves the image as it was.
#include <cstdint>
#include <cstring>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bank::BankImage start = bank::DefaultBankImage();
  bank::BankImage image = start;
  const bank::DecodeResult r = bank::DecodeDump(data, size, image);
  if (!r.accepted) {
    if (std::memcmp(image.bytes.data(), start.bytes.data(), start.bytes.size()) != 0) __builtin_trap();
    if (r.log.empty()) __builtin_trap();  // a rejection always says why
  } else {
    for (uint8_t b : image.bytes)
      if (b > 0x7F) __builtin_trap();
  }
  return 0;
}
