/*
 * Matches MIDI port names by stable name, by what a user typed, and against the program's own
 * client names. FindByQuery ranks each port through MatchRank, which builds on StableName and
 * ClientNames, and keeps the ports that share the lowest rank. ClientNames and IsOwnPort both take
 * the text before the first colon as the client, or the whole name when there is none.
 */
#include "port_names_core.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "own_ports_core.h"

namespace ports {

std::string StableName(const std::string& fullName) {
  // Look for " <digits>:<digits>" at the very end.
  size_t i = fullName.size();
  auto digitsBack = [&](size_t& pos) {
    size_t start = pos;
    while (pos > 0 && std::isdigit(static_cast<unsigned char>(fullName[pos - 1]))) --pos;
    return pos < start;
  };
  // With "Synth 128:0", i goes from 11 to 10, steps over the colon to 9, then back to 6, and the
  // first 5 characters remain.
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

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& end) {
  // Only `s` is lowered, so `end` must be lower case already. The strict size test keeps a name
  // that is nothing but the ending from becoming empty.
  return s.size() > end.size() && Lower(s.substr(s.size() - end.size())) == end;
}

// The client's name, and the same without a last word that says the direction.
std::vector<std::string> ClientNames(const std::string& fullName) {
  const std::string client = fullName.substr(0, fullName.find(':'));
  std::vector<std::string> names{client};
  for (const char* direction : {" in", " out"})
    if (EndsWithNoCase(client, direction)) names.push_back(client.substr(0, client.size() - std::char_traits<char>::length(direction)));
  return names;
}

// How well `fullName` answers `query`: 0 best, INT_MAX not at all.
int MatchRank(const std::string& fullName, const std::string& query, const std::string& lowerQuery) {
  const std::string stable = StableName(fullName);
  if (fullName == query || stable == query) return 0;
  if (Lower(fullName) == lowerQuery || Lower(stable) == lowerQuery) return 1;
  const std::vector<std::string> clients = ClientNames(fullName);
  if (std::find(clients.begin(), clients.end(), query) != clients.end()) return 2;
  for (const std::string& c : clients)
    if (Lower(c) == lowerQuery) return 3;
  if (Lower(fullName).find(lowerQuery) != std::string::npos) return 4;
  return INT_MAX;
}

}  // namespace

int FindByQuery(const std::vector<std::string>& fullNames, const std::string& query,
                std::vector<std::string>* candidates) {
  if (query.empty()) return -1;
  const std::string lowerQuery = Lower(query);
  int best = INT_MAX;
  std::vector<size_t> found;
  for (size_t k = 0; k < fullNames.size(); ++k) {
    const int rank = MatchRank(fullNames[k], query, lowerQuery);
    // Ranks 4, 2, 2 drop the first port and keep the other two, which gives -2. Until something
    // matches, ports of rank INT_MAX are collected too, so `best` must be tested before the size
    // of `found`.
    if (rank > best) continue;
    if (rank < best) found.clear();
    best = rank;
    found.push_back(k);
  }
  if (best == INT_MAX) return -1;
  if (found.size() == 1) return static_cast<int>(found[0]);
  if (candidates)
    for (size_t k : found) candidates->push_back(fullNames[k]);
  return -2;
}

bool IsOwnPort(const std::string& fullName) {
  const std::string client = fullName.substr(0, fullName.find(':'));
  for (const char* own : kOwnClients) {
    const std::string name = own;
    // Sharing a beginning is not enough: "Knobrig64E Editor-01" leaves "-01" and is ours, while
    // "Knobrig64E Editor Two" leaves " Two" and is not.
    if (client.compare(0, name.size(), name) != 0) continue;
    // JACK names a second client of the same name "NAME-01".
    const std::string rest = client.substr(name.size());
    if (rest.empty()) return true;
    // The size test is needed because all_of is true for an empty range, so a lone "-" would pass.
    if (rest.size() >= 2 && rest[0] == '-' &&
        std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return true;
  }
  return false;
}

}  // namespace ports
