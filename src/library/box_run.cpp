/*
 * Builds the list of the box's banks and writes bank lists as short text.
 */
#include "box_run.h"

#include <algorithm>

#include "backup_names.h"

namespace library {

std::string BankListText(std::vector<int> banks) {
  std::sort(banks.begin(), banks.end());
  std::string out;
  for (size_t i = 0; i < banks.size();) {
    // From i, j runs to the end of consecutive numbers: 1, 2, 3, 6 gives "1-3, 6".
    size_t j = i;
    while (j + 1 < banks.size() && banks[j + 1] == banks[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(banks[i]);
    if (j > i) out += "-" + std::to_string(banks[j]);
    i = j + 1;
  }
  return out;
}

std::vector<int> AllBanks() {
  std::vector<int> all;
  for (int b = 1; b <= kBankCount; ++b) all.push_back(b);
  return all;
}

}  // namespace library
