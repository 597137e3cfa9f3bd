/*
 * Composes the four LCD lines from bank values, button states and fixed wording. EventScreen
 * chooses by display mode first and then, from the event number, between the knob and the button
 * screen. The builders may leave lines shorter than the display; FitLcdLine and LcdLine bring a
 * line to its exact width.
 */
#include "lcd_screens.h"

#include <charconv>

#include "bank/format.h"

namespace emulation {

namespace {
const char* const kCreditLine = " Knobrig Editor ";

// The number right-aligned in `width` places with leading blanks, as "%<width>d" writes it.
std::string& AppendNumber(std::string& s, int n, int width = 0) {
  // Room for "-2147483648", 11 characters; to_chars writes no terminating zero, so the length
  // comes from the returned end.
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  if (end - digits < width) s.append(static_cast<size_t>(width - (end - digits)), ' ');
  return s.append(digits, static_cast<size_t>(end - digits));
}

// Shown on every knob move, also for each message of a flood: built without a format parser.
Screen KnobScreen(const bank::BankImage& image, int n) {
  Screen s{"Encoder Moved  ", image.labelRaw(n), "Knob Nr : ", "Value   :  "};
  // Group and knob both count from 1: encoder 0 reads "1. 1 ", the knob padded to two places.
  AppendNumber(s[2], n / bank::kEncodersPerGroup + 1).push_back('.');
  AppendNumber(s[2], n % bank::kEncodersPerGroup + 1, 2).push_back(' ');
  AppendNumber(s[3], image.encoderValue(n), 3).push_back(' ');
  return s;
}

Screen ButtonScreen(const bank::BankImage& image, const int* buttonState, int b) {
  // Only the value 1 counts as on; otherwise the third byte shows as 00, as in the message that
  // turns the button off.
  const bool on = buttonState[b] == 1;
  return {on ? "Button Pushed   " : "Button Released ",
          bank::Format("   %02X %02X %02X    ", image.button(b, bank::kButtByte0) | 0x80, image.button(b, bank::kButtByte1),
                       on ? image.button(b, bank::kButtByte2) : 0),
          bank::Format("Button ID : %d ", b + 1), "--------------- "};
}

// Encoders 1..15 of groups 1..4, one group per line.
Screen BarScreen(const bank::BankImage& image) {
  Screen s;
  for (int k = 0; k < LcdLines; ++k) {
    // Value 0 gives code 1 and 127 gives (127 + 7) / 9 + 1 = 15. No code in this range is 0, which
    // FitLcdLine would take as the end of the line.
    for (int j = 0; j < LcdColumns - 1; ++j) s[k].push_back(static_cast<char>(BarCode(image.encoderValue(16 * k + j))));
  }
  return s;
}
}  // namespace

void FitLcdLine(std::string& line) {
  if (line.size() > LcdColumns) line.resize(LcdColumns);
  // Cut at the zero before filling up: "AB", a zero and "CD" become "AB" and 14 blanks.
  if (const size_t zero = line.find('\0'); zero != std::string::npos) line.resize(zero);
  line.resize(LcdColumns, ' ');
}

std::string LcdLine(const std::string& text) {
  std::string line = text.substr(0, LcdColumns);
  FitLcdLine(line);
  return line;
}

Screen EventScreen(const bank::BankImage& image, const int* buttonState, int displayMode, int event) {
  switch (displayMode) {
    case 2:
      return BarScreen(image);
    case 3:
      return {" Display Mode 3 ", "Not Implemented ", "   Yet !!!!!!   ", std::string(LcdColumns, ' ')};
    default:
      // The mask keeps the index within the 64 button states: event 1005 is button 5, and 1064
      // wraps round to button 0.
      if (event >= ButtonEventBase) return ButtonScreen(image, buttonState, (event - ButtonEventBase) & 63);
      return KnobScreen(image, event & 127);
  }
}

Screen InitializingScreen() { return {"  Initializing  ", "    Virtual     ", "   Knobrig64E   ", kCreditLine}; }

Screen InitializedScreen() { return {"  Initialized   ", "    Virtual     ", "   Knobrig64E   ", kCreditLine}; }

Screen GroupScreen(int group) {
  return {std::string(LcdColumns, ' '), bank::Format(" Group Nr %d ", group), " Selected       ",
          std::string(LcdColumns, ' ')};
}

std::string PlainPanelText(const std::string& line) {
  std::string text = line;
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // blanked as control codes.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

}  // namespace emulation
