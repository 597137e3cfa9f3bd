#pragma once
#include <string>
#include <vector>

#include "bank/bank_image.h"

namespace library {

// One .syx file of a library folder, as far as its bytes tell.
struct LibraryEntry {
  std::string fileName;   // without the folder
  int bank = 0;           // from the file name ("07 - Live.syx"), 0 when it gives none
  long long size = 0;     // bytes in the file
  bool valid = false;     // the file holds a bank the editor takes over
  bank::BankImage image{};  // that bank, when valid
  std::string bankName;   // its name, when valid
  int blocks = 0;         // 16 for the numbered form, 1 for the single-block form
  std::string deviceType; // of the file's first message
  std::string problem;    // why it is not valid: the decoder's first error line
};

// Reads one file (at most the bytes a SysEx file may hold) and decodes it without touching
// anything else.
LibraryEntry ReadLibraryEntry(const std::string& folder, const std::string& fileName);

// The .syx files (any case of the extension) of a folder, numbered ones first by bank, then the
// others by name. An unreadable folder gives none.
std::vector<LibraryEntry> ListLibraryFolder(const std::string& folder);

// One line about an entry: "Bank 7 "Live Set": 16 blocks, 4240 bytes, Knobrig64E format".
std::string EntrySummary(const LibraryEntry& entry);

}  // namespace library
