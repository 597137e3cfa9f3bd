#pragma once
#include <array>
#include <string>

#include "bank/bank_image.h"

// The texts of the virtual box's 4 x 16 character LCD.
namespace emulation {

constexpr int LcdLines = 4;
constexpr int LcdColumns = 16;
constexpr int ButtonEventBase = 1000;  // event ids: encoder n, or 1000 + button b

using Screen = std::array<std::string, LcdLines>;

// Exactly 16 characters: longer texts are cut, shorter ones filled with blanks, and a zero
// character blanks itself and everything after it.
std::string LcdLine(const std::string& text);
void FitLcdLine(std::string& line);  // the same, in place

// The screen of an event in display mode 0..3: knob or button event (0 and 1), bar display (2),
// placeholder (3). buttonState holds the 64 on/off states.
Screen EventScreen(const bank::BankImage& image, const int* buttonState, int displayMode, int event);

// Bar glyph code 1..15 of an encoder value for the bar display.
constexpr int BarCode(int value) { return (value + 7) / 9 + 1; }

Screen InitializingScreen();
Screen InitializedScreen();
Screen GroupScreen(int group);

// How the plain panel shows a line: it has no bar glyphs, control codes show as blanks.
std::string PlainPanelText(const std::string& line);

}  // namespace emulation
