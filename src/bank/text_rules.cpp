/*
 * Writes bank texts in a form that stays on one line, reads that form back, and cuts stored texts
 * at a zero byte or trailing white space. Escaping turns a zero byte into \x00, which reading
 * refuses, so a text must be cut at its zero first to survive the round trip.
 */
#include "text_rules.h"

#include "format.h"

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

std::string EscapeQuotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte above 7F is negative and would count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7F) out += Format("\\x%02X", byte);
    else out += c;
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool UnescapeQuotedText(std::string_view s, std::string& text, std::string& error, size_t& errorAt) {
  text.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      text += s[i];
      continue;
    }
    const char kind = s[i + 1];
    if (kind == '\\' || kind == 'r' || kind == 'n' || kind == 't') {
      text += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind == 't' ? '\t' : '\\';
      ++i;
      continue;
    }
    // Checks that both digits exist before reading them; any failure leaves lo at -1, so one test
    // covers all.
    const int hi = kind == 'x' && i + 3 < s.size() ? HexDigit(s[i + 2]) : -1;
    const int lo = hi >= 0 ? HexDigit(s[i + 3]) : -1;
    if (lo < 0) {
      text += s[i];  // no escape: the backslash itself
      continue;
    }
    const int byte = hi * 16 + lo;
    // \x7F gives 7 * 16 + 15 = 127 and passes; \x80 gives 128 and fails, leaving text partly
    // filled.
    if (byte == 0 || byte > 0x7F) {
      error = Format("\\x%c%c is not a character of a bank text (01..7F)", s[i + 2], s[i + 3]);
      errorAt = i;
      return false;
    }
    text += static_cast<char>(byte);
    i += 3;
  }
  return true;
}

}  // namespace bank
