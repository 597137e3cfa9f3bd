#pragma once
// Gives encoder `n` values of its own in every field the encoder page shows, so that choosing
// another encoder so set changes every field.
#include <cstdint>
#include <string>

#include "bank/bank_image.h"

inline void GiveEncoderOwnFields(bank::BankImage& im, int n) {
  im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 + n % 0x70);
  im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(127 - n);
  im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(n % 64);
  im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(64 + n % 64);
  im.setEncMode(n, n % 6);
  im.setEncSpeed(n, n % 3);
  im.setLedMode(n, n % 4);
  im.setLabelText(n, "Encoder " + std::to_string(n));
}
