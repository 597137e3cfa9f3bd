/*
 * Parses a line of a bank comparison back into the editor page, entry and field it speaks of.
 * TargetOfDiffLine tries the specific line forms first and takes what remains as a box setting,
 * because that last form accepts any text before a colon.
 */
#include "diff_target.h"

#include <cstdio>
#include <cstring>

#include "bank/bank_image.h"

namespace library {

namespace {

using Page = DiffTarget::Page;

DiffTarget Encoder(int n, const std::string& field) { return {Page::Encoders, n, 0, field}; }

// A raw byte of the image goes to the page that shows its region.
DiffTarget OfOffset(int offset) {
  // An offset outside the image gives Page::None.
  if (offset < 0 || offset >= bank::kImageSize) return {};
  if (offset < 0x200) return Encoder(offset / 4, "");
  if (offset < 0x300) return {Page::Buttons, (offset - 0x200) / 4, 0, ""};
  if (offset < 0x400) return Encoder((offset - 0x300) / 2, "");
  // Patterns take 128 bytes of 4-byte entries: 0x485 is 133 past 0x400, so pattern 1, entry 1,
  // both from 0.
  if (offset < 0x600) return {Page::BoxConfig, (offset - 0x400) / 128, (offset - 0x400) % 128 / 4, "LED Pattern"};
  if (offset < 0x680) return Encoder(offset - 0x600, "");
  if (offset < 0x800) return {Page::BoxConfig, 0, 0, ""};
  return Encoder((offset - 0x800) / 16, "");
}

// The field name after "<entry> " and before ": ".
std::string FieldAfter(const std::string& line, size_t start) {
  const size_t colon = line.find(": ", start);
  return colon == std::string::npos ? std::string() : line.substr(start, colon - start);
}

}  // namespace

DiffTarget TargetOfDiffLine(const std::string& line) {
  int a = 0, b = 0, used = 0;
  // sscanf does not count %n in its result, so used is checked separately; it is where the field
  // name starts. "Encoder 2.5 Max: 7F -> 40" gives encoder 16 + 4 = 20, field "Max".
  if (std::sscanf(line.c_str(), "Encoder %d.%d %n", &a, &b, &used) == 2 && used > 0 && a >= 1 && a <= 8 && b >= 1 &&
      b <= 16) {
    return Encoder((a - 1) * 16 + (b - 1), FieldAfter(line, static_cast<size_t>(used)));
  }
  if (std::sscanf(line.c_str(), "Button %d %n", &a, &used) == 1 && used > 0 && a >= 1 && a <= bank::kButtonCount) {
    return {Page::Buttons, a - 1, 0, FieldAfter(line, static_cast<size_t>(used))};
  }
  if (std::sscanf(line.c_str(), "LED Pattern #%d Entry #%d", &a, &b) == 2 && a >= 1 && a <= 4 && b >= 1 && b <= 32) {
    return {Page::BoxConfig, a - 1, b - 1, "LED Pattern"};
  }
  unsigned offset = 0;
  if (std::sscanf(line.c_str(), "Reserved byte 0x%x:", &offset) == 1 || std::sscanf(line.c_str(), "Byte 0x%x:", &offset) == 1) {
    return OfOffset(static_cast<int>(offset));
  }
  const std::string setting = FieldAfter(line, 0);
  if (setting.empty()) return {};
  return {Page::BoxConfig, 0, 0, setting};
}

}  // namespace library
