#pragma once
#include <string>

namespace text {

// `s` as it may be written to a terminal: control characters (C0, DEL and C1) and bytes that are
// not UTF-8 become "\xHH" ("\t", "\n", "\r" for those three), so that a bank name or a port name
// cannot move the cursor, recolour the screen or retitle the window. Everything else stays.
std::string ForTerminal(const std::string& s);

}  // namespace text
