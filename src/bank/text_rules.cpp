/*
 * Shortens text from the end or at a zero character, handing back a new string; text with nothing
 * to cut comes back whole.
 */
#include "text_rules.h"

namespace bank {

std::string TrimTrailingSpace(const std::string& text) {
  size_t end = text.size();
  while (end > 0) {
    char c = text[end - 1];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      --end;
    } else {
      break;
    }
  }
  return text.substr(0, end);
}

std::string CutAtZero(const std::string& text) {
  size_t zero = text.find('\0');
  return zero == std::string::npos ? text : text.substr(0, zero);
}

}  // namespace bank
