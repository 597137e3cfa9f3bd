/*
 * Walks the text once, line by line, and copies out the entries of one section. A flag, set anew
 * at each line that starts with '[', decides whether the lines after it count. Until an entry is
 * stored, the pieces are views into the caller's text, so that text must outlive the call.
 */
#include "ini_reader_core.h"

#include <cctype>

namespace ini {

namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::vector<Entry> ReadSection(std::string_view text, std::string_view section) {
  std::vector<Entry> entries;
  bool inside = false;
  // Editors that save "UTF-8 with BOM" put EF BB BF before the first section name.
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    // After a last line without a newline this is size + 1, which ends the loop as well.
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // A heading without ']' ends the current section too. For "[ midi ]" close is 7, and the 6
      // characters between trim to "midi".
      inside = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inside) continue;
    Entry e;
    // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      e.key = std::string(line);
    } else {
      e.key = std::string(Trim(line.substr(0, eq)));
      std::string_view v = Trim(line.substr(eq + 1));
      // The size test keeps a lone quote from counting as both ends.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      e.value = std::string(v);
      e.hasValue = true;
    }
    if (!e.key.empty()) entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace ini
