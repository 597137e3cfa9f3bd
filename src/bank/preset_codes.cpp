/*
 * Reads preset codes typed as hexadecimal text, and compares and searches preset keys as plain
 * text. The functions are independent of each other, except that the key search relies on the key
 * comparison.
 */
#include "preset_codes.h"

#include <cctype>

namespace bank {

std::optional<uint32_t> ParsePresetCode(const std::string& code) {
  size_t i = 0;
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  // The prefix is skipped only when a hexadecimal digit follows it; a bare "0x" therefore reads
  // its "0" and gives 0, not an empty result.
  if (i + 1 < code.size() && code[i] == '0' && (code[i + 1] == 'x' || code[i + 1] == 'X') && i + 2 < code.size() &&
      std::isxdigit(static_cast<unsigned char>(code[i + 2]))) {
    i += 2;
  }
  uint32_t v = 0;
  bool any = false;
  for (; i < code.size() && std::isxdigit(static_cast<unsigned char>(code[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    // Each digit pushes the earlier ones up four bits, so "123456789" gives 0x23456789.
    v = (v << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    any = true;
  }
  if (!any) return std::nullopt;
  return v;
}

std::string PresetLabelFromName(const std::string& name) {
  const size_t sep = name.find(": ");
  // The 2 steps over the colon and the blank.
  const std::string label = sep == std::string::npos ? name : name.substr(sep + 2);
  return label.substr(0, 15);
}

bool PresetKeyMatches(const std::string& key, const std::string& digits) {
  // Leading zeros count: "0A" does not match "A".
  if (key.size() != digits.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(key[i])) != std::toupper(static_cast<unsigned char>(digits[i]))) {
      return false;
    }
  }
  return true;
}

int FindPresetKey(const std::vector<std::string>& keys, const std::string& digits) {
  for (size_t k = 0; k < keys.size(); ++k)
    if (PresetKeyMatches(keys[k], digits)) return static_cast<int>(k);
  return -1;
}

}  // namespace bank
