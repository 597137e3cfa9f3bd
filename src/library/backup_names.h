#pragma once
#include <string>

namespace library {

constexpr int kBankCount = 64;

// The bank name as part of a file name: no '/', no control characters, nothing that FAT file
// systems (USB sticks) refuse, no leading dot, blank or dash, no trailing blank or dot; "Unnamed" when
// nothing is left.
std::string FileNamePart(const std::string& bankName);

// "NN - <bank name>.syx" for bank 1..64, NN with two digits.
std::string BackupFileName(int bank, const std::string& bankName);

// The bank a file name stands for: two digits 01..64 at its start, not followed by a further
// digit, and the extension ".syx" (any case). 0 when the name gives none.
int BankOfFileName(const std::string& fileName);

}  // namespace library
