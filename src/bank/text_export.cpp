#include "text_export.h"

#include <algorithm>

#include "format.h"

namespace bank {

const char* const kLabelFormatTexts[8] = {"HEX", "+-HEX", "DEC", "+-DEC", "HEX|", "+-HEX|", "DEC|", "+-DEC|"};

const char* const kEncModeNames[6] = {"ENC_MODE_ABSOLUTE", "ENC_MODE_40SPEED ", "ENC_MODE_00SPEED ",
                                      "ENC_MODE_40_1    ", "ENC_MODE_00_1    ", "ENC_MODE_INCDEC  "};
const char* const kEncSpeedNames[3] = {"NORMAL", "FAST  ", "SLOW  "};
const char* const kLedPatternNames[4] = {"LED_PATTERN_0", "LED_PATTERN_1", "LED_PATTERN_2", "LED_PATTERN_3"};
const char* const kButtonModeNames[3] = {"@OnOff", "@OnOnly", "@Toggle"};
const char* const kMergerNames[4] = {"disabled", "enabled", "krlink_ep", "krlink_fp"};

namespace {

// A value without a name (the editor shows no selection for it) is written as its number, padded
// like the names, so banktool reports it instead of the export silently changing the bank.
template <size_t N>
std::string Name(const char* const (&names)[N], int value, int width) {
  if (value >= 0 && value < static_cast<int>(N)) return names[value];
  return Format("%-*d", width, value);
}

const char* Enabled(bool on) { return on ? "enabled" : "disabled"; }

std::string LedBits(uint16_t mask) {
  std::string bits(16, '0');
  for (int led = 16; led >= 1; --led) {
    if ((mask >> (led - 1)) & 1) bits[static_cast<size_t>(16 - led)] = '1';
  }
  return bits;
}

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

}  // namespace

std::string FormatTextExport(const ExportValues& v) {
  std::string out;
  out.reserve(24 * 1024);
  const GlobalOptions& g = v.globals;
  out += Format("# Export from vKnobrig64E : %s\r\n", v.release.c_str());
  out += Format("# Data Generated on : %s\r\n", v.generatedOn.c_str());
  out += "# Bank description for the Knobrig64E in the input format of banktool\r\n";
  out += "# Sections and values are described in the banktool documentation\r\n\r\n";
  out += "[TYPE]\r\n   knobrig64e\r\n\r\n";
  out += Format("[BANKNAME]\r\n   \"%-16s\"\r\n\r\n", v.bankName.c_str());
  out += Format("[GLOBAL_MIDI_CHANNEL]\r\n   %d\r\n\r\n", g.globalMidiChannel);
  out += Format("[MORPH_BANK]\r\n   %d\r\n\r\n", g.morphBank);
  out += Format("[SNAPSHOT_AT_POWERON]\r\n   %s\r\n\r\n", Enabled(g.snapShotAtPowerOn));
  out += Format("[AUTO_SNAPSHOT]\r\n   %s\r\n\r\n", Enabled(g.autoSnapshot));
  out += Format("[MIDI_MERGER]\r\n   %s\r\n\r\n", Name(kMergerNames, g.mergerMode, 1).c_str());
  out += Format("[SEND_PC_ON_BANKCHANGE]\r\n   %s\r\n\r\n", Enabled(g.sendPCOnBankChange));
  out += Format("[RECEIVE_PC_FOR_BANKCHANGE]\r\n   %s\r\n\r\n", Enabled(g.receivePCForBankChange));
  out += Format("[TOUCHSENSOR_SENSITIVITY]\r\n   %d\r\n\r\n", g.touchsensorSensitivity);
  out += Format("[TOUCHSENSOR_MODE]\r\n   %d\r\n\r\n", g.touchsensorMode);
  out += "[LED_MAP]\r\n";
  for (int j = 0; j < kSroutCount; ++j) out += Format("   LED_SR%d = %d\r\n", j + 1, v.ledMap[j]);
  out += "\r\n[ENCS]\r\n";
  for (int n = 0; n < kEncoderCount; ++n) {
    const ExportEncoder& e = v.encoders[n];
    out += Format("   %-3d = %s %s [%s-%s:%02x]   %s&%s   %s   \"%s\" %s\r\n", n + 1, Hex2(e.status).c_str(),
                  Hex2(e.byte1).c_str(), Hex2(e.min).c_str(), Hex2(e.max).c_str(), e.value & 0xFF,
                  Name(kEncModeNames, e.mode, 17).c_str(), Name(kEncSpeedNames, e.speed, 6).c_str(),
                  Name(kLedPatternNames, e.ledPattern, 13).c_str(), e.label.c_str(),
                  kLabelFormatTexts[Clamp(e.labelFormat, 0, 7)]);
  }
  out += "\r\n[BUTTONS]\r\n";
  for (int b = 0; b < kButtonCount; ++b) {
    const ExportButton& x = v.buttons[b];
    out += Format("   %d = %s %s %s %s\r\n", b + 1, Hex2(x.status).c_str(), Hex2(x.byte1).c_str(),
                  Hex2(x.byte2).c_str(), Name(kButtonModeNames, x.mode, 1).c_str());
  }
  out += "\r\n[LED_PATTERNS]\r\n";
  for (int p = 0; p < kPatternCount; ++p) {
    for (int e = 0; e < kPatternEntryCount; ++e) {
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
  GlobalOptions& g = v.globals;
  g.mergerMode = im.mergerMode();
  g.touchsensorMode = Clamp(im.touchsensorMode(), 0, 2);
  g.sendPCOnBankChange = (im.at(kBankChangeFlags) & 1) != 0;
  g.receivePCForBankChange = (im.at(kBankChangeFlags) & 2) != 0;
  g.snapShotAtPowerOn = (im.at(kSnapshotFlags) & 1) != 0;
  g.autoSnapshot = (im.at(kSnapshotFlags) & 4) != 0;
  g.globalMidiChannel = Clamp(im.globalMidiChannel(), 0, 16);
  g.touchsensorSensitivity = Clamp(im.touchsensorSensitivity(), 1, 32);
  g.morphBank = Clamp(im.morphBank(), 1, 64);
  for (int j = 1; j <= kSroutCount; ++j) v.ledMap[j - 1] = im.sroutMap(j);
  for (int n = 0; n < kEncoderCount; ++n) {
    ExportEncoder& e = v.encoders[n];
    e.status = Clamp(im.encoder(n, kEncByte0) | 0x80, 0x90, 0xFF);
    e.byte1 = Clamp(im.encoder(n, kEncByte1), 0, 127);
    e.min = Clamp(im.encoder(n, kEncMin), 0, 127);
    e.max = Clamp(im.encoder(n, kEncMax), 0, 127);
    e.value = im.encoderValue(n);
    e.mode = im.encMode(n);
    e.speed = im.encSpeed(n);
    e.ledPattern = im.ledMode(n);
    e.label = im.labelText(n);
    e.labelFormat = LabelFormatIndex(im.labelFormat(n));
  }
  for (int b = 0; b < kButtonCount; ++b) {
    ExportButton& x = v.buttons[b];
    x.status = Clamp(im.button(b, kButtByte0) | 0x80, 0x90, 0xFF);
    x.byte1 = Clamp(im.button(b, kButtByte1), 0, 127);
    x.byte2 = Clamp(im.button(b, kButtByte2), 0, 127);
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
  if (localtime_r(&when, &t) == nullptr) return "";
  return Format("%s %s %2d %02d:%02d:%02d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec, t.tm_year + 1900);
}

}  // namespace bank
