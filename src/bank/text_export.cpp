/*
 * Turns a bank into banktool text in two steps. ExportValuesFromImage copies the image's fields
 * into an ExportValues, bringing the spin fields into range, and FormatTextExport prints that
 * struct without looking at the image again. Section names and value words come from the tables in
 * field_table.h, which the import reads too, so a word changed there changes in both directions.
 * The list lines have a fixed layout that the import's line readers follow token by token.
 */
#include "text_export.h"

#include "bank_as_shown.h"
#include "field_table.h"
#include "format.h"
#include "text_rules.h"

namespace bank {

namespace {

// A value without a name (the editor shows no selection for it) is written as its number, padded
// like the names, so banktool reports it instead of the export silently changing the bank.
std::string Name(const ListField& list, int value) {
  if (list.named(value)) return std::string(list.exportName(value));
  // Encoder mode 7, which has no item, becomes a 7 and 16 blanks, as wide as ENC_MODE_ABSOLUTE.
  return Format("%-*d", list.numberWidth, value);
}

std::string Header(TextSection s) { return "[" + std::string(kSectionNames[s]) + "]\r\n"; }

// A section that holds one value, then an empty line.
void Setting(std::string& out, TextSection s, const std::string& value) { out += Header(s) + "   " + value + "\r\n\r\n"; }
void Setting(std::string& out, TextSection s, int value) { Setting(out, s, Format("%d", value)); }
void Switch(std::string& out, TextSection s, bool on) { Setting(out, s, std::string(kSwitchList.exportName(on ? 1 : 0))); }

// A stored text between double quotes, up to a zero byte as the bank keeps it; the bank name is
// padded to its 16 characters first.
std::string Quoted(const std::string& text, size_t width = 0) {
  // The cut comes before the padding and the escaping last, so the width counts the characters of
  // the text and not those the escapes add.
  std::string padded = CutAtZero(text);
  if (padded.size() < width) padded.resize(width, ' ');
  return "\"" + EscapeQuotedText(padded) + "\"";
}

std::string LedBits(uint16_t mask) {
  std::string bits(16, '0');
  for (int led = 16; led >= 1; --led) {
    // LED 1 is bit 0 and stands rightmost: mask 0x0005 gives 0000000000000101.
    if ((mask >> (led - 1)) & 1) bits[static_cast<size_t>(16 - led)] = '1';
  }
  return bits;
}

}  // namespace

std::string FormatTextExport(const ExportValues& v) {
  std::string out;
  out.reserve(24 * 1024);
  const GlobalOptions& g = v.globals;
  // The import skips lines that start with #, so these four are for the human reader only.
  out += Format("# Export from vKnobrig64E : %s\r\n", v.release.c_str());
  out += Format("# Data Generated on : %s\r\n", v.generatedOn.c_str());
  out += "# Bank description for the Knobrig64E in the input format of banktool\r\n";
  out += "# Sections and values are described in the banktool documentation\r\n\r\n";
  Setting(out, kTypeSection, std::string(kDeviceTypeWord));
  Setting(out, kBankNameSection, Quoted(v.bankName, kBankNameLength));
  Setting(out, kGlobalMidiChannelSection, g.globalMidiChannel);
  Setting(out, kMorphBankSection, g.morphBank);
  Switch(out, kSnapshotAtPowerOnSection, g.snapShotAtPowerOn);
  Switch(out, kAutoSnapshotSection, g.autoSnapshot);
  Setting(out, kMidiMergerSection, Name(kMergerModeList, g.mergerMode));
  Switch(out, kSendPcSection, g.sendPCOnBankChange);
  Switch(out, kReceivePcSection, g.receivePCForBankChange);
  Setting(out, kTouchsensorSensitivitySection, g.touchsensorSensitivity);
  Setting(out, kTouchsensorModeSection, g.touchsensorMode);
  out += Header(kLedMapSection);
  const std::string key(kLedMapKey);
  for (int j = 0; j < kSroutCount; ++j) out += Format("   %s%d = %d\r\n", key.c_str(), j + 1, v.ledMap[j]);
  out += "\r\n" + Header(kEncsSection);
  for (int n = 0; n < kEncoderCount; ++n) {
    const ExportEncoder& e = v.encoders[n];
    // This list has no number form, so an index outside 0..7 goes to the nearest end: -1 would be
    // written as HEX.
    const std::string labelFormat(kLabelModeList.exportName(kLabelModeList.range.clamp(e.labelFormat)));
    // The value after the colon is the one field in lower-case digits, 4a for 0x4A; the import
    // takes either case.
    out += Format("   %-3d = %s %s [%s-%s:%02x]   %s&%s   %s   %s %s\r\n", n + 1, Hex2(e.status).c_str(),
                  Hex2(e.byte1).c_str(), Hex2(e.min).c_str(), Hex2(e.max).c_str(), e.value & 0xFF,
                  Name(kEncModeList, e.mode).c_str(), Name(kEncSpeedList, e.speed).c_str(),
                  Name(kLedModeList, e.ledPattern).c_str(), Quoted(e.label).c_str(), labelFormat.c_str());
  }
  out += "\r\n" + Header(kButtonsSection);
  for (int b = 0; b < kButtonCount; ++b) {
    const ExportButton& x = v.buttons[b];
    out += Format("   %d = %s %s %s %s\r\n", b + 1, Hex2(x.status).c_str(), Hex2(x.byte1).c_str(),
                  Hex2(x.byte2).c_str(), Name(kButtonModeList, x.mode).c_str());
  }
  out += "\r\n" + Header(kLedPatternsSection);
  for (int p = 0; p < kPatternCount; ++p) {
    for (int e = 0; e < kPatternEntryCount; ++e) {
      // Patterns count from 0 in decimal, entries in two hexadecimal digits: entry 10 of pattern 1
      // is 1.0A.
      out += Format("   %d.%02X = %s\r\n", p, e, LedBits(v.ledMasks[p][e]).c_str());
    }
  }
  return out;
}

ExportValues ExportValuesFromImage(const BankImage& im, std::string release, std::string generatedOn) {
  ExportValues v;
  v.release = std::move(release);
  v.generatedOn = std::move(generatedOn);
  v.bankName = im.bankName();
  v.globals = ShownGlobalOptions(im);
  // Shift registers are numbered from 1 in the image and from 0 in the array.
  for (int j = 1; j <= kSroutCount; ++j) v.ledMap[j - 1] = im.sroutMap(j);
  for (int n = 0; n < kEncoderCount; ++n) {
    ExportEncoder& e = v.encoders[n];
    // Bit 7 is missing in the stored byte and has to be set before the clamp: 0x30 gives 0xB0,
    // while 0x05 gives 0x85 and is raised to 0x90.
    e.status = kStatusRange.clamp(im.encoder(n, kEncByte0) | 0x80);
    e.byte1 = kDataRange.clamp(im.encoder(n, kEncByte1));
    e.min = kDataRange.clamp(im.encoder(n, kEncMin));
    e.max = kDataRange.clamp(im.encoder(n, kEncMax));
    e.value = im.encoderValue(n);
    // Mode, speed and LED pattern are not clamped, so that Name can still write a value beyond the
    // items as its number.
    e.mode = im.encMode(n);
    e.speed = im.encSpeed(n);
    e.ledPattern = im.ledMode(n);
    e.label = im.labelText(n);
    e.labelFormat = LabelFormatIndex(im.labelFormat(n));
  }
  for (int b = 0; b < kButtonCount; ++b) {
    ExportButton& x = v.buttons[b];
    x.status = kStatusRange.clamp(im.button(b, kButtByte0) | 0x80);
    x.byte1 = kDataRange.clamp(im.button(b, kButtByte1));
    x.byte2 = kDataRange.clamp(im.button(b, kButtByte2));
    x.mode = im.button(b, kButtMode);
  }
  for (int p = 0; p < kPatternCount; ++p) {
    for (int e = 0; e < kPatternEntryCount; ++e) v.ledMasks[p][e] = im.ledMask(p, e);
  }
  return v;
}

std::string ExportDateText(std::time_t when) {
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  // Null means the time has no calendar date that fits; the text is then empty.
  if (localtime_r(&when, &t) == nullptr) return "";
  // The day is padded with a blank to two places, and tm_year counts from 1900, so 104 prints as
  // 2004.
  return Format("%s %s %2d %02d:%02d:%02d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec, t.tm_year + 1900);
}

}  // namespace bank
