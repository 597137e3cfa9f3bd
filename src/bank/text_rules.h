#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bank {

// Cuts blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns from the end.
std::string TrimTrailingSpace(const std::string& text);

// Cuts a text at its first zero character (a zero byte ends a stored text).
std::string CutAtZero(const std::string& text);

// A bank name or label as the text export writes it between double quotes, so that any 7-bit
// byte a dump may hold keeps the line whole: CR, LF and tab as \r, \n and \t, the other control
// characters (1..31 and 127) as \x and two upper-case hexadecimal digits, a backslash as \\;
// everything else, double quotes included, as it is.
std::string EscapeQuotedText(std::string_view text);

// Reads a quoted text back: the forms above in either case of hexadecimal digits; a backslash
// that starts none of them stands for itself. A \x form for zero or for a byte above 7F is a
// fault: false, with `error` and the place of the backslash in `errorAt`.
bool UnescapeQuotedText(std::string_view written, std::string& text, std::string& error, size_t& errorAt);

}  // namespace bank
