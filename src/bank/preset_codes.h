#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bank {

// A preset code read as an unsigned hexadecimal number: leading white space skipped, an optional
// 0x prefix, reading stops at the first character that is not a hexadecimal digit. More than eight
// digits keep the last 32 bits; a sign is not a digit, so "-1" reads nothing.
std::optional<uint32_t> ParsePresetCode(const std::string& code);

// The label an encoder preset gives: the text after the first ": " of its name, else the name,
// at most 15 characters either way.
std::string PresetLabelFromName(const std::string& name);

// Case-insensitive comparison of a preset key with the page's hexadecimal digits.
bool PresetKeyMatches(const std::string& key, const std::string& digits);

// Index of the first key that matches the digits, or -1.
int FindPresetKey(const std::vector<std::string>& keys, const std::string& digits);

}  // namespace bank
