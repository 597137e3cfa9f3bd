#pragma once
#include <string>
#include <vector>

#include "bank_image.h"

namespace bank {

// The fields in which bank `b` differs from bank `a`, one line each in the editor's terms
// ("Encoder 2.5 Max: 7F -> 40", "Bank name: "Sample Bank" -> "Live""): box-wide settings first,
// then encoders, buttons and LED patterns. Differing bytes that no shown field explains (reserved
// bytes, bits the editor does not show) follow as raw bytes, so the list is empty exactly when the
// two images are equal.
std::vector<std::string> DiffBanks(const BankImage& a, const BankImage& b);

}  // namespace bank
