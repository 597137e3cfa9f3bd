#pragma once
#include <string>

namespace library {

// Where the editor shows what one line of a bank comparison names.
struct DiffTarget {
  enum class Page { None, BoxConfig, Encoders, Buttons };
  Page page = Page::None;
  int number = 0;      // encoder 0..127, button 0..63, LED pattern 0..3
  int entry = 0;       // LED pattern entry 0..31
  std::string field;   // as the line names it: "Max", "Bank name", "DOUT SR #3", "LED Pattern"
};

// Reads a line of DiffBanks ("Encoder 2.5 Max: 7F -> 40", "Byte 0x205: ...") back into the page,
// the entry and the field it is about; raw bytes go to the entry that holds them.
DiffTarget TargetOfDiffLine(const std::string& line);

}  // namespace library
