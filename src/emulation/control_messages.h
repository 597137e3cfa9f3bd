#pragma once
#include <optional>

#include "bank/bank_image.h"

// What the virtual box's knobs and buttons send, read from the bank.
namespace emulation {

struct ShortMessage {
  int status, data1, data2;
  bool operator==(const ShortMessage&) const = default;
};

// Encoder shown by knob i while group (1..8) is selected, or -1 when it would lie past the last
// encoder: with 64 knobs the upper groups run out of encoders, and such knobs must touch nothing.
int KnobEncoder(int group, int i);

// The one message a knob change sends: status and first data byte of the entry, the value or a
// step by encMode. Up means newValue above oldValue; an unchanged value counts as a step down.
ShortMessage KnobMessage(int status, int data1, int encMode, int oldValue, int newValue);
ShortMessage KnobMessage(const bank::BankImage& image, int n, int oldValue, int newValue);

// A press always sends; a toggle button flips state. A release sends only for on/off buttons
// (mode 0 and the unknown modes), which turn off.
ShortMessage ButtonPress(const bank::BankImage& image, int b, int& state);
std::optional<ShortMessage> ButtonRelease(const bank::BankImage& image, int b, int& state);

// System messages (0xF0 and above) stand for the box's meta events and never leave the program.
constexpr bool IsSendableStatus(int status) { return status >= 0x80 && status < 0xF0; }

// "Group +" and "Group -" step through 1..8 and stop at the ends.
int StepGroup(int group, int buttonTag);

}  // namespace emulation
