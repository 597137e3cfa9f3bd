#pragma once
#include <string>

namespace bank {

// Cuts blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns from the end.
std::string TrimTrailingSpace(const std::string& text);

// Cuts a text at its first zero character (a zero byte ends a stored text).
std::string CutAtZero(const std::string& text);

}  // namespace bank
