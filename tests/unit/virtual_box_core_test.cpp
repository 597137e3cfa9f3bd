/*
 * Checks the parts of the simulated controller that need no window or MIDI port: the messages
 * knobs and buttons send, the text and bar codes of the four-line display, the glyphs drawn for
 * those codes, and the placing of controls. Most tests walk a table of cases and append the case
 * to the failure text, since one assertion serves many rows. Bank images are either the default
 * bank or an empty one with a few bytes set, so each expected message can be traced to the entry
 * it came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "emulation/control_messages.h"
#include "emulation/layout.h"
#include "emulation/lcd_screens.h"
#include "platform/hd44780_font.h"

using emulation::ShortMessage;

namespace {
// Apply this after LcdLine, not before: the dot takes two bytes in UTF-8, so a line dotted first
// would no longer count 16 characters.
std::string Dots(const std::string& s) {  // the screen tables use a middle dot for a blank
  std::string out;
  for (char c : s) out += c == ' ' ? "\xC2\xB7" : std::string(1, c);
  return out;
}
}  // namespace

// The last two arguments are the previous and the new value. An unchanged value (63 to 63) is
// expected to give the same message as a step down, in the relative modes too.
TEST(KnobMessage, EachEncoderModeUpDownAndEqual) {
  struct Case { int mode; ShortMessage up, down, equal; };
  const int s = 0xB0, d = 0x07;
  // Modes 1 and 3 send the step as an offset from 0x40 (0x41 up, 0x3F down), modes 2 and 4 as a
  // seven-bit signed number (0x01, 0x7F). Mode 5 moves the controller number to the third byte and
  // puts 0x60 or 0x61, MIDI's data increment and decrement, in the second. Modes 9 and 15 stand
  // for numbers without a meaning of their own, which fall back to the absolute value of mode 0.
  const std::vector<Case> cases = {
      {0, {s, d, 64}, {s, d, 63}, {s, d, 63}},
      {1, {s, d, 0x41}, {s, d, 0x3F}, {s, d, 0x3F}},
      {2, {s, d, 0x01}, {s, d, 0x7F}, {s, d, 0x7F}},
      {3, {s, d, 0x41}, {s, d, 0x3F}, {s, d, 0x3F}},
      {4, {s, d, 0x01}, {s, d, 0x7F}, {s, d, 0x7F}},
      {5, {s, 0x60, d}, {s, 0x61, d}, {s, 0x61, d}},
      {9, {s, d, 64}, {s, d, 63}, {s, d, 63}},
      {15, {s, d, 64}, {s, d, 63}, {s, d, 63}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emulation::KnobMessage(s, d, c.mode, 63, 64), c.up) << "mode " << c.mode;
    EXPECT_EQ(emulation::KnobMessage(s, d, c.mode, 64, 63), c.down) << "mode " << c.mode;
    EXPECT_EQ(emulation::KnobMessage(s, d, c.mode, 63, 63), c.equal) << "mode " << c.mode;
  }
  // A jump of many steps still sends one step.
  EXPECT_EQ(emulation::KnobMessage(s, d, 1, 10, 20), (ShortMessage{s, d, 0x41}));
}

TEST(KnobMessage, ReadsTheEntryOfTheEncoder) {
  bank::BankImage im = bank::DefaultBankImage();
  EXPECT_EQ(emulation::KnobMessage(im, 3, 0, 64), (ShortMessage{0xB0, 0x03, 0x40}));
  // The stored 0x30 lacks the top bit of a status byte; the message is expected to go out with it
  // set, as 0xB0.
  im.encoder(16, bank::kEncByte0) = 0x30;
  im.encoder(16, bank::kEncByte1) = 0x07;
  im.setEncMode(16, 5);
  EXPECT_EQ(emulation::KnobMessage(im, 16, 1, 2), (ShortMessage{0xB0, 0x60, 0x07}));
  EXPECT_EQ(emulation::KnobMessage(im, 16, 2, 1), (ShortMessage{0xB0, 0x61, 0x07}));
}

// The state is passed by reference and carried from step to step, which mode 2 depends on: its
// first press sends 0x64 and sets 1, its second sends 0 and clears it, and releases send nothing.
// Mode 1 sends the same press each time and never a release. Modes 3 and 127 behave as mode 0.
TEST(ButtonMessages, PressAndReleaseByMode) {
  struct Step { bool press; std::optional<ShortMessage> sent; int state; };
  struct Case { int mode; std::vector<Step> steps; };
  const std::vector<Case> cases = {
      {0, {{true, ShortMessage{0x91, 0x24, 0x64}, 1}, {false, ShortMessage{0x91, 0x24, 0}, 0}}},
      {1, {{true, ShortMessage{0x91, 0x24, 0x64}, 1}, {false, std::nullopt, 1}, {true, ShortMessage{0x91, 0x24, 0x64}, 1}}},
      {2, {{true, ShortMessage{0x91, 0x24, 0x64}, 1}, {false, std::nullopt, 1},
           {true, ShortMessage{0x91, 0x24, 0}, 0}, {false, std::nullopt, 0}}},
      {3, {{true, ShortMessage{0x91, 0x24, 0x64}, 1}, {false, ShortMessage{0x91, 0x24, 0}, 0}}},
      {127, {{true, ShortMessage{0x91, 0x24, 0x64}, 1}, {false, ShortMessage{0x91, 0x24, 0}, 0}}},
  };
  for (const Case& c : cases) {
    bank::BankImage im;
    im.button(5, bank::kButtByte0) = 0x11;
    im.button(5, bank::kButtByte1) = 0x24;
    im.button(5, bank::kButtByte2) = 0x64;
    im.button(5, bank::kButtMode) = static_cast<uint8_t>(c.mode);
    int state = 0;
    int k = 0;
    for (const Step& st : c.steps) {
      // ButtonPress returns a plain message and ButtonRelease an optional one, so the press is
      // wrapped to give both branches one type.
      const std::optional<ShortMessage> sent =
          st.press ? std::optional(emulation::ButtonPress(im, 5, state)) : emulation::ButtonRelease(im, 5, state);
      EXPECT_EQ(sent, st.sent) << "mode " << c.mode << " step " << k;
      EXPECT_EQ(state, st.state) << "mode " << c.mode << " step " << k;
      ++k;
    }
  }
}

TEST(ButtonMessages, DefaultBank) {
  const bank::BankImage im = bank::DefaultBankImage();
  int state = 0;
  EXPECT_EQ(emulation::ButtonPress(im, 0, state), (ShortMessage{0x90, 0x18, 0x7F}));
  EXPECT_EQ(emulation::ButtonRelease(im, 0, state), (ShortMessage{0x90, 0x18, 0x00}));
  // A press builds a message even when its status cannot be sent, so the caller has to ask
  // IsSendableStatus first. The limit lies between 0xEF, the last channel status, and 0xF0, where
  // system messages begin.
  for (int b = 16; b <= 19; ++b) EXPECT_FALSE(emulation::IsSendableStatus(emulation::ButtonPress(im, b, state).status));
  EXPECT_TRUE(emulation::IsSendableStatus(0xEF));
  EXPECT_FALSE(emulation::IsSendableStatus(0xF0));
}

// The expected encoder is (group - 1) * 16 + knob: group 4, knob 5 gives 48 + 5 = 53. A knob
// number may run past 15 into later groups, until the sum reaches 128 (group 6, knob 48), which
// gives -1 as a negative knob does.
TEST(KnobEncoder, GroupsAndTheLastEncoder) {
  struct Case { int group, knob, encoder; };
  for (const Case& c : std::vector<Case>{{1, 0, 0}, {1, 15, 15}, {3, 0, 32}, {4, 5, 53}, {8, 15, 127}, {5, 63, 127},
                                         {6, 47, 127}, {6, 48, -1}, {7, 32, -1}, {8, 16, -1}, {1, -1, -1}, {1, 256, -1}}) {
    EXPECT_EQ(emulation::KnobEncoder(c.group, c.knob), c.encoder) << c.group << "/" << c.knob;
  }
}

TEST(StepGroup, StopsAtTheEnds) {
  int g = 1;
  // Seven steps lead from group 1 to 8; the eighth must leave it there.
  for (int k = 0; k < 8; ++k) g = emulation::StepGroup(g, emulation::GroupPlusTag);
  EXPECT_EQ(g, 8);
  EXPECT_EQ(emulation::StepGroup(1, emulation::GroupMinusTag), 1);
  EXPECT_EQ(emulation::StepGroup(5, emulation::GroupMinusTag), 4);
}

// The explicit lengths keep the zero bytes inside the strings, where a plain literal would end.
// The line stops at a zero byte and is then filled with blanks, so \"cd\" must not show up.
TEST(LcdLine, SixteenCharacters) {
  struct Case { std::string in, out; };
  for (const Case& c : std::vector<Case>{{"", std::string(16, ' ')},
                                         {"abc", "abc             "},
                                         {"0123456789abcdefXYZ", "0123456789abcdef"},
                                         {std::string("ab\0cd", 5), "ab              "},
                                         {std::string("0123456789abcdef\0", 17), "0123456789abcdef"}}) {
    EXPECT_EQ(emulation::LcdLine(c.in), c.out);
  }
}

TEST(LcdScreens, EventScreensOfTheDefaultBank) {
  bank::BankImage im = bank::DefaultBankImage();
  int buttons[64] = {};
  // Event numbers below 1000 name an encoder in these cases, and 1000 stands for button 0. The
  // lambda reads im and buttons by reference, so changes made between calls show in the next
  // screen.
  auto screen = [&](int mode, int e) {
    emulation::Screen s = emulation::EventScreen(im, buttons, mode, e);
    for (std::string& line : s) line = Dots(emulation::LcdLine(line));
    return s;
  };
  using S = emulation::Screen;
  im.encoderValue(3) = 64;
  EXPECT_EQ(screen(1, 3), (S{"Encoder·Moved···", "CC·#··3·········", "Knob·Nr·:·1.·4··", "Value···:···64··"}));
  EXPECT_EQ(screen(0, 3), screen(1, 3));
  im.encoderValue(127) = 127;
  // Encoder 127 shows as 8.16 because both parts count from 1: 127 / 16 = 7 and 127 % 16 = 15.
  EXPECT_EQ(screen(1, 127), (S{"Encoder·Moved···", "CC·#127·········", "Knob·Nr·:·8.16··", "Value···:··127··"}));
  buttons[0] = 1;
  EXPECT_EQ(screen(1, 1000), (S{"Button·Pushed···", "···90·18·7F·····", "Button·ID·:·1···", "---------------·"}));
  buttons[0] = 0;
  EXPECT_EQ(screen(1, 1000), (S{"Button·Released·", "···90·18·00·····", "Button·ID·:·1···", "---------------·"}));
  EXPECT_EQ(screen(3, 5), (S{"·Display·Mode·3·", "Not·Implemented·", "···Yet·!!!!!!···", "················"}));

  // A label of three characters, a zero byte and blanks.
  im.setLabelText(9, "abc");
  im.at(bank::EncoderLabelOffset(9) + 4) = 0;
  EXPECT_EQ(screen(1, 9)[1], "abc·············");
}

TEST(LcdScreens, BarDisplayAndFixedScreens) {
  bank::BankImage im;
  int buttons[64] = {};
  emulation::Screen s = emulation::EventScreen(im, buttons, 2, 0);
  for (const std::string& line : s) EXPECT_EQ(emulation::LcdLine(line), std::string(15, '\x01') + ' ');
  struct Case { int value, code; };
  // The rows fit 1 + (value + 7) / 9 in whole numbers: 10 gives 1 + 17 / 9 = 2, 11 gives 1 + 18 /
  // 9 = 3 and 127 gives 1 + 134 / 9 = 15.
  for (const Case& c : std::vector<Case>{{0, 1}, {1, 1}, {2, 2}, {10, 2}, {11, 3}, {118, 14}, {119, 15}, {127, 15}}) {
    EXPECT_EQ(emulation::BarCode(c.value), c.code) << c.value;
  }
  im.encoderValue(16 * 2 + 14) = 127;  // group 3, encoder 15
  im.encoderValue(15) = 127;           // encoder 16 of group 1 is not shown
  s = emulation::EventScreen(im, buttons, 2, 0);
  EXPECT_EQ(s[2][14], '\x0F');
  EXPECT_EQ(s[0], std::string(15, '\x01'));

  auto lines = [](const emulation::Screen& sc) {
    std::vector<std::string> v;
    for (const std::string& l : sc) v.push_back(Dots(emulation::LcdLine(l)));
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(lines(emulation::GroupScreen(3)), (V{"················", "·Group·Nr·3·····", "·Selected·······", "················"}));
  const V init = lines(emulation::InitializingScreen());
  // The fourth line is left out of this comparison; below it only has to be 16 characters wide and
  // the same on both screens.
  EXPECT_EQ(V(init.begin(), init.begin() + 3), (V{"··Initializing··", "····Virtual·····", "···Knobrig64E···"}));
  const V done = lines(emulation::InitializedScreen());
  EXPECT_EQ(done[0], "··Initialized···");
  EXPECT_EQ(done[3], init[3]);
  EXPECT_EQ(emulation::InitializingScreen()[3].size(), 16u);
}

TEST(PlainPanelText, ControlCodesShowAsBlanks) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, \"ab\"
  // would become part of \\x0F.
  EXPECT_EQ(emulation::PlainPanelText(std::string("\x01\x0F" "ab\x7F", 5)), "  ab ");
}

// Each code adds half a row. Code 8 has (8 - 1) / 2 = 3 full rows from the bottom and, as 7 is
// odd, a dotted row 0x0A above them; code 1 is blank.
TEST(Hd44780Glyphs, BarGlyphsFillFromTheBottom) {
  for (int c = 1; c <= 15; ++c) {
    const uint8_t* g = Hd44780Glyph(static_cast<unsigned>(c));
    const int full = (c - 1) / 2;
    for (int row = 0; row < kGlyphRows; ++row) {
      const int fromBottom = kGlyphRows - 1 - row;
      const uint8_t want = fromBottom < full ? 0x1F : (fromBottom == full && (c - 1) % 2 ? 0x0A : 0x00);
      EXPECT_EQ(g[row], want) << "code " << c << " row " << row;
    }
  }
  // A few characters of ROM A00, and blanks where the chip has no glyph.
  const uint8_t A[] = {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11};
  EXPECT_TRUE(std::equal(A, A + 7, Hd44780Glyph('A')));
  const uint8_t yen[] = {0x11, 0x0A, 0x1F, 0x04, 0x1F, 0x04, 0x04};
  EXPECT_TRUE(std::equal(yen, yen + 7, Hd44780Glyph(0x5C)));
  // 0x263A must not wrap to its low byte 0x3A, which is a character with a glyph.
  for (unsigned code : {0u, 0x10u, 0x1Fu, 0x20u, 0x80u, 0xFFu, 0x263Au}) {
    for (int row = 0; row < kGlyphRows; ++row) EXPECT_EQ(Hd44780Glyph(code)[row], 0) << code;
  }
  for (unsigned code = 0x21; code < 0x80; ++code) {
    int lit = 0;
    for (int row = 0; row < kGlyphRows; ++row) lit |= Hd44780Glyph(code)[row];
    EXPECT_NE(lit, 0) << "code " << code << " has no glyph";
    EXPECT_EQ(lit & ~0x1F, 0) << code;
  }
}

// Columns are 50 apart and knob rows 60, with 16 knobs to a row: knob 48 starts row 3 at y = 120 +
// 3 * 60 = 300. Button rows are 30 apart below the given top, so button 63 lands at 380 + 3 * 30 =
// 470.
TEST(Layout, PlacesOfTheGeneratedControls) {
  using emulation::Rect;
  EXPECT_EQ(emulation::WindowWidth(), 860);
  EXPECT_EQ(emulation::KnobAreaHeight(16), 200);
  EXPECT_EQ(emulation::KnobAreaHeight(64), 380);
  EXPECT_EQ(emulation::KnobRect(15), (Rect{780, 120, 40, 40}));
  EXPECT_EQ(emulation::KnobRect(48), (Rect{30, 300, 40, 40}));
  EXPECT_EQ(emulation::ValueLabelRect(17), (Rect{80, 220, 40, 20}));
  EXPECT_EQ(emulation::ButtonRect(0, 200), (Rect{38, 200, 25, 25}));
  EXPECT_EQ(emulation::ButtonRect(63, 380), (Rect{788, 470, 25, 25}));
}
