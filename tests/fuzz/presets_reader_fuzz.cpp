// The presets file comes from the user's disk: the reader and the code parser take anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bank/preset_codes.h"
#include "platform/ini_reader_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* section : {"POTPRESETS", "BUTTONPRESETS"}) {
    for (const ini::Entry& e : ini::ReadSection(text, section)) {
      bank::ParsePresetCode(e.key);
      const std::string label = bank::PresetLabelFromName(e.value);
      if (label.size() > 15) __builtin_trap();
      bank::PresetKeyMatches(e.key, "B007007F");
    }
  }
  return 0;
}
