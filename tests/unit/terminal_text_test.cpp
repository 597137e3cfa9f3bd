#include <gtest/gtest.h>

#include "platform/terminal_text_core.h"

TEST(TerminalText, ControlCharactersAreShownEscaped) {
  struct Case { std::string in; std::string out; };
  const Case cases[] = {
      {"Live Set 1", "Live Set 1"},
      {"\x1b]0;owned\x07" "Bank", "\\x1B]0;owned\\x07Bank"},  // a title change cannot reach the terminal
      {"\x1b[2J", "\\x1B[2J"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("x\0y", 3), "x\\x00y"},
      {"\x7f", "\\x7F"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},  // UTF-8 stays
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},                  // C1 control (CSI)
      {"\xc2\xa0", "\xc2\xa0"},                           // no-break space is text
      {"bad \xff\xc3", "bad \\xFF\\xC3"},                 // not UTF-8
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                // a surrogate
      {"\xc0\xaf", "\\xC0\\xAF"},                         // an overlong form
  };
  for (const Case& c : cases) EXPECT_EQ(text::ForTerminal(c.in), c.out) << c.out;
}
