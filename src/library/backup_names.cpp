/*
 * Builds a backup's file name from bank number and bank name, and reads the number back from such
 * a name. BankOfFileName relies on the two leading digits and the extension that BackupFileName
 * writes, so the two must change together.
 */
#include "backup_names.h"

#include <cstdio>
#include <cstring>

namespace library {

namespace {

bool Refused(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

bool EndsWithSyx(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string ext = name.substr(name.size() - 4);
  // Or-ing 0x20 folds capital letters to small ones, so ".SYX" passes too.
  return ext[0] == '.' && (ext[1] | 0x20) == 's' && (ext[2] | 0x20) == 'y' && (ext[3] | 0x20) == 'x';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FileNamePart(const std::string& bankName) {
  std::string out;
  for (char c : bankName) {
    if (c == '\0') break;  // what follows a zero byte is not part of the name
    out += Refused(static_cast<unsigned char>(c)) ? '-' : c;
  }
  const size_t first = out.find_first_not_of(" .-");
  if (first == std::string::npos) return "Unnamed";
  const size_t last = out.find_last_not_of(" .");
  // " .My/Bank. " ends up as "My-Bank". A character other than blank or dot exists at first, so
  // last cannot lie before it.
  return out.substr(first, last - first + 1);
}

std::string BackupFileName(int bank, const std::string& bankName) {
  char number[8];
  // Clamped to two digits: 0 becomes "01" and 70 becomes "64".
  std::snprintf(number, sizeof number, "%02d", bank < 1 ? 1 : (bank > kBankCount ? kBankCount : bank));
  return std::string(number) + " - " + FileNamePart(bankName) + ".syx";
}

int BankOfFileName(const std::string& fileName) {
  if (fileName.size() < 6 || !EndsWithSyx(fileName)) return 0;  // "NN.syx" at the shortest
  // "07 - Live.syx" gives 7, while "012.syx" fails on its third digit.
  if (!IsDigit(fileName[0]) || !IsDigit(fileName[1]) || IsDigit(fileName[2])) return 0;
  const int bank = (fileName[0] - '0') * 10 + (fileName[1] - '0');
  return bank >= 1 && bank <= kBankCount ? bank : 0;
}

}  // namespace library
