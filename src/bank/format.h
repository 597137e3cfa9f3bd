#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

namespace bank {

// printf-style formatting into a std::string; the program's texts are defined as format strings.
inline std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(copy);
    return out;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, copy);
    out.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  return out;
}

// Two upper-case hexadecimal digits, as every HEX field of the editor shows a byte.
inline std::string Hex2(int v) { return Format("%02X", v & 0xFF); }

}  // namespace bank
