#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace bank {

constexpr int kImageSize = 4096;
constexpr int kEncoderCount = 128;
constexpr int kEncodersPerGroup = 16;
constexpr int kGroupCount = 8;
constexpr int kButtonCount = 64;
constexpr int kPatternCount = 4;
constexpr int kPatternEntryCount = 32;
constexpr int kLabelTextLength = 15;
constexpr int kBankNameLength = 16;
constexpr int kSroutCount = 8;
constexpr int kSroutFunctionCount = 24;

// Region offsets within the image.
constexpr int kEncoderEntriesAt = 0x000;
constexpr int kButtonEntriesAt = 0x200;
constexpr int kEncoderOptionsAt = 0x300;
constexpr int kLedPatternsAt = 0x400;
constexpr int kEncoderValuesAt = 0x600;
constexpr int kGlobalSettingsAt = 0x690;
constexpr int kEncoderLabelsAt = 0x800;

// Global settings fields.
constexpr int kFormatMarker0 = 0x690;
constexpr int kFormatMarker1 = 0x691;
constexpr int kMergerTouchFlags = 0x692;
constexpr int kZeroByte = 0x693;
constexpr int kBankChangeFlags = 0x694;
constexpr int kSnapshotFlags = 0x695;
constexpr int kBankNameAt = 0x696;
constexpr int kTouchsensorSensitivityAt = 0x6B6;
constexpr int kSroutMapAt = 0x6BA;
constexpr int kMorphBankAt = 0x6CC;
constexpr int kGlobalMidiChannelAt = 0x6CE;

// Field numbers inside a 4-byte entry.
enum EncoderField { kEncByte0 = 0, kEncByte1 = 1, kEncMin = 2, kEncMax = 3 };
enum ButtonField { kButtByte0 = 0, kButtByte1 = 1, kButtByte2 = 2, kButtMode = 3 };

constexpr int EncoderEntryOffset(int n) { return kEncoderEntriesAt + 4 * n; }
constexpr int ButtonEntryOffset(int b) { return kButtonEntriesAt + 4 * b; }
constexpr int EncoderOptionsOffset(int n) { return kEncoderOptionsAt + 2 * n; }
constexpr int LedPatternEntryOffset(int p, int e) { return kLedPatternsAt + 128 * p + 4 * e; }
constexpr int EncoderValueOffset(int n) { return kEncoderValuesAt + n; }
constexpr int EncoderLabelOffset(int n) { return kEncoderLabelsAt + 16 * n; }
constexpr int SroutMapOffset(int j) { return kSroutMapAt + 2 * (j - 1); }  // j = 1..8

// The eight label format letters, by the editor's index 0..7.
extern const uint8_t kLabelFormatLetters[8];
int LabelFormatIndex(uint8_t letter);    // unknown letters read as 0 ("HEX")
uint8_t LabelFormatLetter(int index);    // out of range gives 0x40

// The box's 4096-byte bank: a plain value, laid out as the box receives it.
// Every accessor masks its index into its region, so no index can reach outside the image.
struct BankImage {
  std::array<uint8_t, kImageSize> bytes{};

  uint8_t& at(int offset) { return bytes[static_cast<unsigned>(offset) & (kImageSize - 1)]; }
  uint8_t at(int offset) const { return bytes[static_cast<unsigned>(offset) & (kImageSize - 1)]; }

  uint8_t& encoder(int n, EncoderField f) { return at(EncoderEntryOffset(n & 127) + f); }
  uint8_t encoder(int n, EncoderField f) const { return at(EncoderEntryOffset(n & 127) + f); }
  uint8_t& button(int b, ButtonField f) { return at(ButtonEntryOffset(b & 63) + f); }
  uint8_t button(int b, ButtonField f) const { return at(ButtonEntryOffset(b & 63) + f); }
  uint8_t& encoderValue(int n) { return at(EncoderValueOffset(n & 127)); }
  uint8_t encoderValue(int n) const { return at(EncoderValueOffset(n & 127)); }

  // Encoder options: mode bits 0..3 and speed bits 4..6 of byte 0, LED pattern in byte 1.
  uint8_t& optionsByte0(int n) { return at(EncoderOptionsOffset(n & 127)); }
  uint8_t& optionsByte1(int n) { return at(EncoderOptionsOffset(n & 127) + 1); }
  int encMode(int n) const { return at(EncoderOptionsOffset(n & 127)) & 0x0F; }
  int encSpeed(int n) const { return at(EncoderOptionsOffset(n & 127)) >> 4; }
  int ledMode(int n) const { return at(EncoderOptionsOffset(n & 127) + 1); }
  void setEncMode(int n, int mode);
  void setEncSpeed(int n, int speed);
  void setLedMode(int n, int mode);

  // LED ring pattern entry as a 16-bit mask, LED k being bit k-1.
  uint16_t ledMask(int p, int e) const;
  void setLedMask(int p, int e, uint16_t mask);
  bool ledBit(int p, int e, int led) const;         // led = 1..16
  void setLedBit(int p, int e, int led, bool on);   // only that bit changes

  // Labels: byte 0 the format letter, bytes 1..15 the text.
  uint8_t& labelFormat(int n) { return at(EncoderLabelOffset(n & 127)); }
  uint8_t labelFormat(int n) const { return at(EncoderLabelOffset(n & 127)); }
  std::string labelText(int n) const;   // up to a zero byte, trailing white space cut
  std::string labelRaw(int n) const;    // the 15 bytes up to a zero byte, blanks kept
  void setLabelText(int n, const std::string& text);  // masked to 7 bits, padded with blanks

  // Bank name: 16 bytes at 0x696.
  std::string bankName() const;
  void setBankName(const std::string& name);

  // Nibble pair: low four bits first.
  int nibblePair(int offset) const;
  void setNibblePair(int offset, int value);

  // Merger mode 0..3 spread over 0x692 bit 0 (merger off) and 0x694 bit 2 (link).
  int mergerMode() const;
  void setMergerMode(int mode);  // changes only those two bits

  int touchsensorMode() const { return (at(kMergerTouchFlags) >> 2) & 3; }
  int touchsensorSensitivity() const { return nibblePair(kTouchsensorSensitivityAt) + 1; }
  int globalMidiChannel() const { return nibblePair(kGlobalMidiChannelAt); }
  int morphBank() const { return nibblePair(kMorphBankAt); }
  int sroutMap(int j) const { return nibblePair(SroutMapOffset(j)); }

  bool operator==(const BankImage&) const = default;
};

// The box-wide options as the editor shows them; rewritten into the image together before every
// encode and text export.
struct GlobalOptions {
  int mergerMode = 0;
  int touchsensorMode = 0;
  bool sendPCOnBankChange = false;
  bool receivePCForBankChange = false;
  bool snapShotAtPowerOn = false;
  bool autoSnapshot = false;
  int globalMidiChannel = 0;
  int touchsensorSensitivity = 1;
  int morphBank = 1;
};

// Rebuilds 0x690..0x695 from scratch and writes the three nibble pairs; nothing else changes.
void RewriteGlobalSettings(BankImage& image, const GlobalOptions& options);

// A stored Note Off status (below 0x10 without bit 7) becomes the Note On of the same channel.
void FixNoteOffStatuses(BankImage& image);

}  // namespace bank
