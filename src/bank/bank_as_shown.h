#pragma once
#include "bank_image.h"

namespace bank {

// The box-wide options the "Box Config" page shows once `image` is taken over: each spin field
// holds its stored value clamped to the field's range.
GlobalOptions ShownGlobalOptions(const BankImage& image);

// The bank as the editor shows it: `image` with the box-wide options written in as the "Box Config"
// page holds them, which is what the next send, store or text export writes. The window passes its
// page's options; a tool without the window takes what the page shows once `image` is taken over.
BankImage BankAsShown(const BankImage& image, const GlobalOptions& page);
BankImage BankAsShown(const BankImage& image);

}  // namespace bank
