/*
 * Turns knob moves, button presses and releases into short messages built from the bank's entries.
 * Bit 7 is or-ed into a status read from the image, so the message starts with a status byte
 * whatever the entry holds. The on/off state of a button belongs to the caller, who must pass the
 * same variable to ButtonPress and ButtonRelease.
 */
#include "control_messages.h"

#include "layout.h"

namespace emulation {

int KnobEncoder(int group, int i) {
  if (i < 0 || i >= MaxKnobs) return -1;
  // Groups count from 1 and encoders from 0: group 1, knob 5 gives encoder 5.
  const int n = bank::kEncodersPerGroup * (group - 1) + i;
  return n >= 0 && n < bank::kEncoderCount ? n : -1;
}

ShortMessage KnobMessage(int status, int data1, int encMode, int oldValue, int newValue) {
  const bool up = newValue > oldValue;
  switch (encMode) {
    case 1:
    case 3:
      // One step around the centre 0x40; the distance between the values is not sent.
      return {status, data1, up ? 0x41 : 0x3F};
    case 2:
    case 4:
      // One step in 7-bit two's complement: 0x7F stands for -1.
      return {status, data1, up ? 0x01 : 0x7F};
    case 5:  // data increment / data decrement controllers, the entry's number as value
      return {status, up ? 0x60 : 0x61, data1};
    default:
      return {status, data1, newValue};
  }
}

ShortMessage KnobMessage(const bank::BankImage& image, int n, int oldValue, int newValue) {
  return KnobMessage(image.encoder(n, bank::kEncByte0) | 0x80, image.encoder(n, bank::kEncByte1), image.encMode(n),
                     oldValue, newValue);
}

namespace {
constexpr int kOnOnly = 1;
constexpr int kToggle = 2;
}  // namespace

ShortMessage ButtonPress(const bank::BankImage& image, int b, int& state) {
  const int status = image.button(b, bank::kButtByte0) | 0x80;
  const int data1 = image.button(b, bank::kButtByte1);
  const int data2 = image.button(b, bank::kButtByte2);
  if (image.button(b, bank::kButtMode) == kToggle) {
    // Starting from 0, the first press sends data2 and the second sends 0.
    state = state ? 0 : 1;
    return {status, data1, state ? data2 : 0};
  }
  state = 1;
  return {status, data1, data2};
}

std::optional<ShortMessage> ButtonRelease(const bank::BankImage& image, int b, int& state) {
  const int mode = image.button(b, bank::kButtMode);
  // These buttons keep their state on release: the press has already settled it.
  if (mode == kOnOnly || mode == kToggle) return std::nullopt;
  state = 0;
  return ShortMessage{image.button(b, bank::kButtByte0) | 0x80, image.button(b, bank::kButtByte1), 0};
}

int StepGroup(int group, int buttonTag) {
  if (buttonTag == GroupPlusTag) return group < bank::kGroupCount ? group + 1 : bank::kGroupCount;
  if (buttonTag == GroupMinusTag) return group > 1 ? group - 1 : 1;
  return group;
}

}  // namespace emulation
