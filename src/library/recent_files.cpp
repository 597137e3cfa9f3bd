/*
 * Moves a path to the front of the recent-files list.
 */
#include "recent_files.h"

#include <algorithm>

namespace library {

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
  if (path.empty()) return list;
  // Removed before the insert, so a reopened file pushes no other off the end.
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > static_cast<size_t>(kRecentFileCount)) list.resize(kRecentFileCount);
  return list;
}

}  // namespace library
