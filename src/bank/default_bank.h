#pragma once
#include "bank_image.h"

namespace bank {

// The factory bank "Sample Bank", built from its values; the program's embedded default dump is
// exactly this image encoded.
BankImage DefaultBankImage();

}  // namespace bank
