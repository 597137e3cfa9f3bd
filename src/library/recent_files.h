#pragma once
#include <string>
#include <vector>

namespace library {

constexpr int kRecentFileCount = 10;

// The recent-files list after `path` was opened or stored: it goes first, an older mention of it
// goes, and the list keeps the last ten.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);

}  // namespace library
