/*
 * Walks a string one character at a time and copies it, replacing control characters and malformed
 * UTF-8 by printable escapes.
 */
#include "terminal_text_core.h"

#include <cstdint>
#include <cstdio>

namespace text {

namespace {

void Escape(std::string& out, uint8_t byte) {
  switch (byte) {
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: {
      // Four characters and the terminator: byte 0x1B becomes \x1B.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
}

// Length of the well-formed UTF-8 sequence at `s[i]` (2..4), or 0.
size_t SequenceLength(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = b(i);
  size_t n = 0;
  uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  // The shift leaves the lead byte's payload bits, four of them for n = 3: E2 82 AC gives 0x2,
  // then 0x82, then 0x20AC.
  uint32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the end of Unicode: E0 80 80 decodes to 0,
  // below its minimum of 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string ForTerminal(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const uint8_t byte = static_cast<uint8_t>(s[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) Escape(out, byte);
      else out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const size_t n = SequenceLength(s, i);
    // C1 controls (U+0080..U+009F, "C2 80".."C2 9F") act as escapes on many terminals.
    if (n == 0 || (n == 2 && byte == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0)) {
      // A malformed sequence gives up one byte and decoding resumes at the next; a C1 control has
      // both its bytes escaped.
      for (size_t k = 0; k < (n ? n : 1); ++k) Escape(out, static_cast<uint8_t>(s[i + k]));
      i += n ? n : 1;
      continue;
    }
    out.append(s, i, n);
    i += n;
  }
  return out;
}

}  // namespace text
