// The text import on any input: no crash; an accepted text gives a 7-bit bank whose own export
// reads back to the same bank, and a rejected one says why.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bank/text_export.h"
#include "bank/text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bank::ImportResult r = bank::ImportText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.accepted) {
    if (r.errors.empty()) __builtin_trap();
    return 0;
  }
  for (uint8_t b : r.image.bytes)
    if (b > 0x7F) __builtin_trap();
  const bank::ImportResult again =
      bank::ImportText(bank::FormatTextExport(bank::ExportValuesFromImage(r.image, "Release : fuzz", "today")));
  if (!again.accepted || again.image.bytes != r.image.bytes) __builtin_trap();
  return 0;
}
