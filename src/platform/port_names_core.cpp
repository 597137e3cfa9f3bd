#include "port_names_core.h"

#include <cctype>

namespace ports {

std::string StableName(const std::string& fullName) {
  // Look for " <digits>:<digits>" at the very end.
  size_t i = fullName.size();
  auto digitsBack = [&](size_t& pos) {
    size_t start = pos;
    while (pos > 0 && std::isdigit(static_cast<unsigned char>(fullName[pos - 1]))) --pos;
    return pos < start;
  };
  if (!digitsBack(i) || i == 0 || fullName[i - 1] != ':') return fullName;
  --i;
  if (!digitsBack(i) || i == 0 || fullName[i - 1] != ' ') return fullName;
  return fullName.substr(0, i - 1);
}

int FindByStableName(const std::vector<std::string>& fullNames, const std::string& stable) {
  if (stable.empty()) return -1;
  for (size_t k = 0; k < fullNames.size(); ++k) {
    if (StableName(fullNames[k]) == stable) return static_cast<int>(k);
  }
  return -1;
}

int FindByQuery(const std::vector<std::string>& fullNames, const std::string& query,
                std::vector<std::string>* candidates) {
  if (query.empty()) return -1;
  for (size_t k = 0; k < fullNames.size(); ++k) {
    if (fullNames[k] == query) return static_cast<int>(k);
  }
  const int stable = FindByStableName(fullNames, query);
  if (stable >= 0) return stable;
  int found = -1;
  for (size_t k = 0; k < fullNames.size(); ++k) {
    if (fullNames[k].find(query) == std::string::npos) continue;
    if (candidates) candidates->push_back(fullNames[k]);
    found = found == -1 ? static_cast<int>(k) : -2;
  }
  return found;
}

}  // namespace ports
