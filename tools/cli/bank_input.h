#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "bank/bank_image.h"

namespace cli {

// A bank read from a .syx file or a text export.
struct LoadedBank {
  bool accepted = false;
  bank::BankImage image;
  // For a .syx file the lines the window logs when it opens the file; for a text the faults,
  // each "FILE:LINE: message".
  std::vector<std::string> lines;
  bool cutShort = false;  // a .syx longer than the SysEx buffer: only its first part was read
};

// Decodes a .syx file's bytes exactly as the window's "Open Sysex File" does.
LoadedBank DecodeSysexFile(const std::string& path, const std::string& bytes);

// Reads a text export back into a bank.
LoadedBank ImportTextFile(const std::string& path, const std::string& bytes);

// The most a bank text may hold; an export is about 20 KB.
constexpr size_t kBankTextLimit = 1 << 20;

// Loads a bank file's bytes, read up to kBankTextLimit (`truncated`: more followed) or, for a
// ".syx" name, up to the SysEx buffer's capacity. Rules as LoadBankFile.
bool LoadBankBytes(const std::string& path, std::string bytes, bool truncated, LoadedBank& bank, std::string& error);

// Reads and loads a bank file: ".ini" names are texts, ".syx" names SysEx; any other name is taken
// as SysEx when it starts with F0, else as text. False with `error` when the file cannot be read.
bool LoadBankFile(const std::string& path, LoadedBank& bank, std::string& error);

// Reads a file as the window reads a .syx file: at most 256000 bytes, the rest ignored
// (`cutShort` tells whether there was more).
bool ReadSysexBytes(const std::string& path, std::string& bytes, bool& cutShort, std::string& error);

// Reads a text export; longer texts than any export are refused.
bool ReadTextBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace cli
