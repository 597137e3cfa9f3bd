/*
 * Packs and unpacks the values of a bank image laid out for seven-bit bytes. Wider quantities are
 * split: nibble pairs for numbers, four bytes for a 16-bit LED mask. The setters for encoder mode,
 * merger mode and single LEDs keep the other bits of their bytes, whereas RewriteGlobalSettings()
 * assigns whole bytes from the options. Encoder, pattern and entry numbers are masked into range,
 * not rejected.
 */
#include "bank_image.h"

#include "field_table.h"
#include "text_rules.h"

namespace bank {

// Not one run: index 3 is 0x43 but index 4 is 0x60, so index and letter are matched through the
// table.
const uint8_t kLabelFormatLetters[8] = {0x40, 0x41, 0x42, 0x43, 0x60, 0x61, 0x62, 0x63};

int LabelFormatIndex(uint8_t letter) {
  for (int i = 0; i < 8; ++i) {
    if (kLabelFormatLetters[i] == letter) return i;
  }
  return 0;
}

uint8_t LabelFormatLetter(int index) {
  return index >= 0 && index < 8 ? kLabelFormatLetters[index] : 0x40;
}

void BankImage::setEncMode(int n, int mode) {
  uint8_t& b = optionsByte0(n);
  b = static_cast<uint8_t>((b & 0xF0) | (mode & 0x0F));
}

void BankImage::setEncSpeed(int n, int speed) {
  uint8_t& b = optionsByte0(n);
  // The last mask clears bit 7, which a data byte in a dump may not have, so speed keeps three
  // bits: 9 becomes 0x90, then 0x10, and reads back as 1.
  b = static_cast<uint8_t>(((b & 0x0F) | (speed << 4)) & 0x7F);
}

void BankImage::setLedMode(int n, int mode) { optionsByte1(n) = static_cast<uint8_t>(mode & 0x7F); }

uint16_t BankImage::ledMask(int p, int e) const {
  // Bytes 12 01 34 01 give 0x1200 | 0x8000 | 0x34 | 0x80 = 0x92B4: bytes 1 and 3 carry the top bit
  // that bytes 0 and 2 have no room for.
  int o = LedPatternEntryOffset(p & 3, e & 31);
  return static_cast<uint16_t>(((at(o) & 0x7F) << 8) | ((at(o + 1) & 1) << 15) | (at(o + 2) & 0x7F) |
                               ((at(o + 3) & 1) << 7));
}

void BankImage::setLedMask(int p, int e, uint16_t m) {
  int o = LedPatternEntryOffset(p & 3, e & 31);
  at(o) = static_cast<uint8_t>((m >> 8) & 0x7F);
  at(o + 1) = static_cast<uint8_t>(m >> 15);
  at(o + 2) = static_cast<uint8_t>(m & 0x7F);
  at(o + 3) = static_cast<uint8_t>((m >> 7) & 1);
}

namespace {
// Where LED k (1..16) of an entry lives: byte within the entry and bit within the byte.
void LedPlace(int led, int& byte, int& bit) {
  // Follows the layout of ledMask(), where LED k is mask bit k - 1: LED 10 is mask bit 9, which is
  // bit 1 of byte 0.
  if (led <= 7) { byte = 2; bit = led - 1; }
  else if (led == 8) { byte = 3; bit = 0; }
  else if (led <= 15) { byte = 0; bit = led - 9; }
  else { byte = 1; bit = 0; }
}
}  // namespace

bool BankImage::ledBit(int p, int e, int led) const {
  int byte, bit;
  LedPlace(led, byte, bit);
  return (at(LedPatternEntryOffset(p & 3, e & 31) + byte) >> bit) & 1;
}

void BankImage::setLedBit(int p, int e, int led, bool on) {
  int byte, bit;
  LedPlace(led, byte, bit);
  uint8_t& b = at(LedPatternEntryOffset(p & 3, e & 31) + byte);
  b = static_cast<uint8_t>(on ? (b | (1 << bit)) : (b & ~(1 << bit)));
}

std::string BankImage::labelRaw(int n) const {
  std::string text;
  int o = EncoderLabelOffset(n & 127);
  for (int i = 1; i <= kLabelTextLength; ++i) {
    char c = static_cast<char>(at(o + i));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::string BankImage::labelText(int n) const { return TrimTrailingSpace(labelRaw(n)); }

void BankImage::setLabelText(int n, const std::string& text) {
  int o = EncoderLabelOffset(n & 127);
  for (int i = 0; i < kLabelTextLength; ++i) {
    at(o + 1 + i) = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i] & 0x7F) : 0x20;
  }
}

std::string BankImage::bankName() const {
  std::string name(kBankNameLength, ' ');
  for (int i = 0; i < kBankNameLength; ++i) {
    char c = static_cast<char>(at(kBankNameAt + i));
    if (c == 0) break;
    name[i] = c;
  }
  return TrimTrailingSpace(name);
}

void BankImage::setBankName(const std::string& name) {
  for (int i = 0; i < kBankNameLength; ++i) {
    at(kBankNameAt + i) = i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i] & 0x7F) : 0x20;
  }
}

// Bytes 05 02 give 0x25; the upper four bits of both bytes are ignored.
int BankImage::nibblePair(int offset) const { return ((at(offset + 1) & 0x0F) << 4) | (at(offset) & 0x0F); }

void BankImage::setNibblePair(int offset, int value) {
  at(offset) = static_cast<uint8_t>(value & 0x0F);
  at(offset + 1) = static_cast<uint8_t>((value >> 4) & 0x0F);
}

int BankImage::mergerMode() const {
  // Bit 0 means off, so it counts when clear: that bit clear and the link bit set give 1 + 2 = 3.
  return ((at(kMergerTouchFlags) & 1) == 0 ? 1 : 0) + ((at(kBankChangeFlags) & 4) != 0 ? 2 : 0);
}

void BankImage::setMergerMode(int mode) {
  uint8_t& m = at(kMergerTouchFlags);
  uint8_t& l = at(kBankChangeFlags);
  m = static_cast<uint8_t>(mode % 2 == 0 ? (m | 1) : (m & ~1));
  l = static_cast<uint8_t>((mode & 2) ? (l | 4) : (l & ~4));
}

void RewriteGlobalSettings(BankImage& image, const GlobalOptions& o) {
  image.at(kFormatMarker0) = 0x58;
  image.at(kFormatMarker1) = 0x23;
  int mergerOff = o.mergerMode % 2 == 0 ? 1 : 0;
  // Touch sensor mode 3 splits into 4 * 1 and 4 * 2, bits 2 and 3, where touchsensorMode() reads
  // it; with the merger off the byte is 0x0D.
  image.at(kMergerTouchFlags) =
      static_cast<uint8_t>(mergerOff | 4 * (o.touchsensorMode & 1) | 4 * (o.touchsensorMode & 2));
  image.at(kZeroByte) = 0;
  const auto bit = [](bool on, const BoxSetting& s) { return on ? 1 << s.bit : 0; };
  image.at(kBankChangeFlags) = static_cast<uint8_t>(bit(o.sendPCOnBankChange, kSendPcSetting) |
                                                    bit(o.receivePCForBankChange, kReceivePcSetting) |
                                                    ((o.mergerMode & 2) ? 4 : 0));
  image.at(kSnapshotFlags) = static_cast<uint8_t>(bit(o.snapShotAtPowerOn, kSnapShotAtPowerOnSetting) |
                                                  bit(o.autoSnapshot, kAutoSnapshotSetting));
  image.setNibblePair(kGlobalMidiChannelAt, o.globalMidiChannel);
  // Stored one lower than shown; touchsensorSensitivity() adds the one back.
  image.setNibblePair(kTouchsensorSensitivityAt, o.touchsensorSensitivity - 1);
  image.setNibblePair(kMorphBankAt, o.morphBank);
}

void FixNoteOffStatuses(BankImage& image) {
  for (int n = 0; n < kEncoderCount; ++n) {
    uint8_t& b = image.encoder(n, kEncByte0);
    // Bit 7 is ignored in the test and the channel bits stay: 0x03 becomes 0x13 and 0x83 becomes
    // 0x93, so a second run changes nothing.
    if ((b & 0x7F) < 0x10) b |= 0x10;
  }
  for (int b = 0; b < kButtonCount; ++b) {
    uint8_t& s = image.button(b, kButtByte0);
    if ((s & 0x7F) < 0x10) s |= 0x10;
  }
}

}  // namespace bank
