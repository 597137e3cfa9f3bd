/*
 * Fills the simulated box's banks before it starts, either with numbered names or with the bank
 * files of a folder.
 */
#include "bank_setup.h"

#include <filesystem>

#include "bank/format.h"
#include "library/library_entry.h"

namespace boxsim {

void NameBanks(Box& box, const std::string& prefix) {
  // The three characters kept free hold the blank and the two digits.
  const std::string cut = prefix.substr(0, bank::kBankNameLength - 3);
  for (int i = 0; i < Box::kBanks; ++i) {
    bank::BankImage image = box.Bank(i);
    image.setBankName(bank::Format("%s %02d", cut.c_str(), i + 1));
    box.SetBank(i, image);
  }
}

bool LoadBankFolder(Box& box, const std::string& folder, std::string& error) {
  std::error_code ec;
  // The error code overload reports an unreadable path as false instead of throwing.
  if (!std::filesystem::is_directory(folder, ec)) {
    error = folder + " is not a folder";
    return false;
  }
  int loaded = 0;
  // Zero can match no entry, as entries with bank 0 are skipped first.
  int previous = 0;
  for (const library::LibraryEntry& e : library::ListLibraryFolder(folder)) {
    if (e.bank == 0) continue;
    if (!e.valid) {
      error = folder + "/" + e.fileName + " holds no valid bank";
      return false;
    }
    if (e.bank == previous) {  // sorted by bank: a second file for the same bank follows the first
      error = bank::Format("%s holds two files for bank %d", folder.c_str(), e.bank);
      return false;
    }
    previous = e.bank;
    // Banks stored before a later file fails stay in the box.
    box.SetBank(e.bank - 1, e.image);
    ++loaded;
  }
  if (loaded == 0) {
    error = folder + " holds no \"NN ...syx\" bank files";
    return false;
  }
  return true;
}

}  // namespace boxsim
