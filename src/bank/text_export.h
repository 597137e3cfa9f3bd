#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "bank_image.h"

namespace bank {

// One encoder line, as the encoder page shows the entry. A list that shows no selection (a stored
// value beyond its items) is given by the stored value.
struct ExportEncoder {
  int status = 0x90;     // status byte, 0x90..0xFF
  int byte1 = 0;
  int min = 0;
  int max = 127;
  int value = 0;         // current encoder value
  int mode = 0;          // EncMode
  int speed = 0;         // EncSpeed
  int ledPattern = 0;    // LedMode
  std::string label;     // trailing white space already cut
  int labelFormat = 0;   // index 0..7 of the label format list
};

// One button line, as the button page shows the entry.
struct ExportButton {
  int status = 0x90;
  int byte1 = 0;
  int byte2 = 0;
  int mode = 0;
};

// Everything the text export prints, as the editor shows it.
struct ExportValues {
  std::string release;      // the release label's text
  std::string generatedOn;  // date and time of the export
  std::string bankName;
  GlobalOptions globals;
  std::array<int, kSroutCount> ledMap{};  // shift-register functions 1..8
  std::array<ExportEncoder, kEncoderCount> encoders{};
  std::array<ExportButton, kButtonCount> buttons{};
  std::array<std::array<uint16_t, kPatternEntryCount>, kPatternCount> ledMasks{};
};

// The banktool text of a bank: 7-bit text with CR LF line ends.
std::string FormatTextExport(const ExportValues& values);

// The values the text export prints for `image`, as the editor pages show them: spin fields
// clamped to their ranges, a list without a selection (a stored value beyond its items) by the
// stored value. Give it the bank as the editor shows it (BankAsShown).
ExportValues ExportValuesFromImage(const BankImage& image, std::string release, std::string generatedOn);

// Local date and time in the C library's standard form, "Sat Sep 25 14:03:07 2004", whatever the
// locale, so the file stays 7-bit.
std::string ExportDateText(std::time_t when);

}  // namespace bank
