#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ini {

struct Entry {
  std::string key;
  std::string value;
  bool hasValue = false;  // false for a line without '=': its value cannot be read
};

// The entries of one section, in file order. Section names match without regard to case; a
// section that appears twice contributes both runs of entries. Lines starting with ';' or '#' are
// comments; blanks around keys and values are cut; a value in matching double quotes loses them.
// A leading UTF-8 byte-order mark is skipped.
std::vector<Entry> ReadSection(std::string_view text, std::string_view section);

}  // namespace ini
