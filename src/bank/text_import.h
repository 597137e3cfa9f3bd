#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "bank_image.h"

namespace bank {

// One fault in an imported text; line 0 stands for the text as a whole (a missing part).
struct ImportError {
  int line = 0;
  std::string message;
};

struct ImportResult {
  bool accepted = false;
  BankImage image;                   // the bank read; only meaningful when accepted
  std::vector<ImportError> errors;   // in text order, then what is missing
};

// Reads a bank back from the text export (CR LF or LF line ends). Every section and every
// encoder, button, shift-register and LED pattern line must be present and well formed; the
// reserved bytes, which the text does not carry, come from the default bank. Any fault rejects
// the whole text.
ImportResult ImportText(std::string_view text);

}  // namespace bank
