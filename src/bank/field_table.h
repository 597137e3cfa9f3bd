#pragma once
#include <span>
#include <string_view>

#include "bank_image.h"

// The bank's fields as the editor shows them, in one place: the items of every list, the range of
// every field, the sections and words of the text export, and the name and place of every field.
// The editor pages, the text export and import and the bank diff all read them from here.
namespace bank {

struct Range {
  int lo;
  int hi;
  constexpr int count() const { return hi - lo + 1; }
  constexpr bool holds(int v) const { return v >= lo && v <= hi; }
  constexpr int clamp(int v) const { return v < lo ? lo : v > hi ? hi : v; }
};

// Ranges of the entry fields' spin fields.
inline constexpr Range kStatusRange{0x90, 0xFF};  // Note On and above; Byte 0 is stored without bit 7
inline constexpr Range kDataRange{0, 127};
inline constexpr Range kChannelRange{1, 16};  // MIDI channel, or the meta ID of a meta event

// The sections of the text export, in the order it writes them.
enum TextSection {
  kTypeSection,
  kBankNameSection,
  kGlobalMidiChannelSection,
  kMorphBankSection,
  kSnapshotAtPowerOnSection,
  kAutoSnapshotSection,
  kMidiMergerSection,
  kSendPcSection,
  kReceivePcSection,
  kTouchsensorSensitivitySection,
  kTouchsensorModeSection,
  kLedMapSection,
  kEncsSection,
  kButtonsSection,
  kLedPatternsSection,
  kSectionCount
};

inline constexpr std::string_view kSectionNames[kSectionCount] = {
    "TYPE",
    "BANKNAME",
    "GLOBAL_MIDI_CHANNEL",
    "MORPH_BANK",
    "SNAPSHOT_AT_POWERON",
    "AUTO_SNAPSHOT",
    "MIDI_MERGER",
    "SEND_PC_ON_BANKCHANGE",
    "RECEIVE_PC_FOR_BANKCHANGE",
    "TOUCHSENSOR_SENSITIVITY",
    "TOUCHSENSOR_MODE",
    "LED_MAP",
    "ENCS",
    "BUTTONS",
    "LED_PATTERNS",
};

inline constexpr std::string_view kDeviceTypeWord = "knobrig64e";  // the [TYPE] section's value
inline constexpr std::string_view kLedMapKey = "LED_SR";           // [LED_MAP] keys LED_SR1 .. LED_SR8

// One item of a drop-down list: the text the list shows and the name the text export writes for
// it, padded as it is written (empty where the text has no name for it).
struct ListItem {
  std::string_view text;
  std::string_view exportName = {};
};

inline constexpr ListItem kEventTypeItems[] = {
    {"9 : Note On "},       {"A : Poly Aftertouch "}, {"B : Controller "}, {"C : Program Change "},
    {"D : Channel Aftertouch "}, {"E : Pitch Bender "},   {"F : Meta Event "},
};
inline constexpr ListItem kEncModeItems[] = {
    {"send absolute value", "ENC_MODE_ABSOLUTE"}, {"send 40 +/- <speed>", "ENC_MODE_40SPEED "},
    {"send 00 +/- <speed>", "ENC_MODE_00SPEED "}, {"send 40 +/- 1", "ENC_MODE_40_1    "},
    {"send 00 +/- 1", "ENC_MODE_00_1    "},       {"send CC Inc/Dec", "ENC_MODE_INCDEC  "},
};
inline constexpr ListItem kEncSpeedItems[] = {{"Normal", "NORMAL"}, {"Fast", "FAST  "}, {"Slow", "SLOW  "}};
inline constexpr ListItem kLedModeItems[] = {
    {"Pattern #1", "LED_PATTERN_0"}, {"Pattern #2", "LED_PATTERN_1"},
    {"Pattern #3", "LED_PATTERN_2"}, {"Pattern #4", "LED_PATTERN_3"},
};
// By the label format index; the letters are kLabelFormatLetters.
inline constexpr ListItem kLabelModeItems[] = {
    {"HEX", "HEX"},   {"+-HEX", "+-HEX"},   {"DEC", "DEC"},   {"+-DEC", "+-DEC"},
    {"HEX|", "HEX|"}, {"+-HEX|", "+-HEX|"}, {"DEC|", "DEC|"}, {"+-DEC|", "+-DEC|"},
};
inline constexpr ListItem kButtonModeItems[] = {{"ON/OFF", "@OnOff"}, {"ON ONLY", "@OnOnly"}, {"TOGGLE", "@Toggle"}};
inline constexpr ListItem kMergerModeItems[] = {
    {"MIDI Merger off", "disabled"}, {"MIDI Merger on", "enabled"},
    {"Knobrig Link EP", "krlink_ep"}, {"Knobrig Link FP", "krlink_fp"},
};
inline constexpr ListItem kSroutFunctionItems[] = {
    {"Default Setting"},
    {"DIN SR #1 (Button ID #0-7)"},
    {"DIN SR #2 (Button ID #8-15)"},
    {"DIN SR #3 (Button ID #16-23)"},
    {"DIN SR #4 (Button ID #24-31)"},
    {"DIN SR #5 (Button ID #32-39)"},
    {"DIN SR #6 (Button ID #40-47)"},
    {"DIN SR #7 (Button ID #48-55)"},
    {"DIN SR #8 (Button ID #56-63)"},
    {"Group Number (1 of 8)"},
    {"Bank Number (1 of 8)"},
    {"reserved"},
    {"reserved"},
    {"reserved"},
    {"reserved"},
    {"reserved"},
    {"MIDI Status rec. for Entry #0-7"},
    {"MIDI Status rec. for Entry #8-15"},
    {"MIDI Status rec. for Entry #16-23"},
    {"MIDI Status rec. for Entry #24-31"},
    {"MIDI Status rec. for Entry #32-39"},
    {"MIDI Status rec. for Entry #40-47"},
    {"MIDI Status rec. for Entry #48-55"},
    {"MIDI Status rec. for Entry #56-63"},
};

// A field that a drop-down list shows, item k standing for value k. A stored value beyond the
// items shows no selection; the text export then writes its number padded to `numberWidth`, and
// the import takes numbers up to `storedMax`, the most the field's bits hold.
struct ListField {
  std::string_view name;  // the page's caption without the colon
  std::span<const ListItem> items;
  Range range;  // the values the box defines
  int storedMax;
  int numberWidth;

  constexpr int count() const { return static_cast<int>(items.size()); }
  constexpr bool named(int v) const { return v >= 0 && v < count(); }
  constexpr std::string_view text(int v) const { return named(v) ? items[v].text : std::string_view(); }
  constexpr std::string_view exportName(int v) const { return named(v) ? items[v].exportName : std::string_view(); }

  // The value whose export name is `word`, compared without the name's padding, or -1.
  constexpr int valueOfName(std::string_view word) const {
    for (int v = 0; v < count(); ++v) {
      const std::string_view name = items[v].exportName;
      if (!name.empty() && name.substr(0, name.find_last_not_of(' ') + 1) == word) return v;
    }
    return -1;
  }
};

// A check box, off and on: the diff's words and the text's.
inline constexpr ListItem kSwitchItems[] = {{"off", "disabled"}, {"on", "enabled"}};
inline constexpr ListField kSwitchList{"", kSwitchItems, {0, 1}, 1, 0};

inline constexpr ListField kEventTypeList{"Event Type", kEventTypeItems, {0, 6}, 6, 0};  // type nibble 9..F
inline constexpr ListField kEncModeList{"Enc Mode", kEncModeItems, {0, 5}, 0x0F, 17};
inline constexpr ListField kEncSpeedList{"Enc Speed", kEncSpeedItems, {0, 2}, 0x07, 6};
inline constexpr ListField kLedModeList{"Led Ring", kLedModeItems, {0, 3}, 0x7F, 13};
inline constexpr ListField kLabelModeList{"Label Mode", kLabelModeItems, {0, 7}, 7, 0};
inline constexpr ListField kButtonModeList{"Mode", kButtonModeItems, {0, 2}, 0x7F, 1};
inline constexpr ListField kMergerModeList{"MIDI Merger", kMergerModeItems, {0, 3}, 3, 1};
inline constexpr ListField kSroutFunctionList{"DOUT SR", kSroutFunctionItems, {0, kSroutFunctionCount - 1}, 0xFF, 0};

// A box-wide setting of the "Box Config" page: its name (the page's caption without the colon),
// its section in the text, the bytes it is stored in and, for a switch, its bit.
struct BoxSetting {
  std::string_view name;
  TextSection section;
  int at;
  int length;
  Range range;
  int bit = -1;
  // A switch's bit as the page's check box shows it.
  bool on(const BankImage& image) const { return (image.at(at) >> bit) & 1; }
};

// Its range is the name's length.
inline constexpr BoxSetting kBankNameSetting{"Bank name", kBankNameSection, kBankNameAt, kBankNameLength, {0, kBankNameLength}};
// Its link bit is kept in the bank change flags.
inline constexpr BoxSetting kMergerSetting{"MIDI Merger", kMidiMergerSection, kMergerTouchFlags, 1, kMergerModeList.range};
inline constexpr BoxSetting kSnapShotAtPowerOnSetting{"SnapShot at PowerOn", kSnapshotAtPowerOnSection, kSnapshotFlags, 1, {0, 1}, 0};
inline constexpr BoxSetting kAutoSnapshotSetting{"Auto Snapshot", kAutoSnapshotSection, kSnapshotFlags, 1, {0, 1}, 2};
inline constexpr BoxSetting kSendPcSetting{"Send PC On Bank Change", kSendPcSection, kBankChangeFlags, 1, {0, 1}, 0};
inline constexpr BoxSetting kReceivePcSetting{"Receive PC For Bank Change", kReceivePcSection, kBankChangeFlags, 1, {0, 1}, 1};
inline constexpr BoxSetting kGlobalMidiChannelSetting{"Global MIDI Channel", kGlobalMidiChannelSection, kGlobalMidiChannelAt, 2, {0, 16}};
inline constexpr BoxSetting kTouchsensorSensitivitySetting{"Touchsensor Sensitivity", kTouchsensorSensitivitySection,
                                                           kTouchsensorSensitivityAt, 2, {1, 32}};
inline constexpr BoxSetting kTouchsensorModeSetting{"Touchsensor Mode", kTouchsensorModeSection, kMergerTouchFlags, 1, {0, 2}};
inline constexpr BoxSetting kMorphBankSetting{"Morph Bank", kMorphBankSection, kMorphBankAt, 2, {1, 64}};

// The four switches in the order the page lists them.
inline constexpr const BoxSetting* kSwitchSettings[] = {&kSnapShotAtPowerOnSetting, &kAutoSnapshotSetting,
                                                        &kSendPcSetting, &kReceivePcSetting};

// A field of an encoder or button entry: its name (the page's caption without the colon) and where
// entry n keeps it.
struct EntryField {
  std::string_view name;
  int regionAt;
  int recordSize;
  int byte;  // within the record
  int length = 1;

  constexpr int at(int n) const { return regionAt + recordSize * n + byte; }
};

struct EncoderFields {
  EntryField byte0, byte1, min, max, value, mode, speed, ledRing, label, labelMode;
};
inline constexpr EncoderFields kEncoderFields{
    {"Byte 0", kEncoderEntriesAt, 4, kEncByte0},
    {"Byte 1", kEncoderEntriesAt, 4, kEncByte1},
    {"Min", kEncoderEntriesAt, 4, kEncMin},
    {"Max", kEncoderEntriesAt, 4, kEncMax},
    {"Value", kEncoderValuesAt, 1, 0},
    {kEncModeList.name, kEncoderOptionsAt, 2, 0},  // bits 0..3
    {kEncSpeedList.name, kEncoderOptionsAt, 2, 0},  // bits 4..6
    {kLedModeList.name, kEncoderOptionsAt, 2, 1},
    {"Label", kEncoderLabelsAt, 16, 1, kLabelTextLength},
    {kLabelModeList.name, kEncoderLabelsAt, 16, 0},
};

struct ButtonFields {
  EntryField byte0, byte1, byte2, mode;
};
inline constexpr ButtonFields kButtonFields{
    {"Byte 0", kButtonEntriesAt, 4, kButtByte0},
    {"Byte 1", kButtonEntriesAt, 4, kButtByte1},
    {"Byte 2", kButtonEntriesAt, 4, kButtByte2},
    {kButtonModeList.name, kButtonEntriesAt, 4, kButtMode},
};

// The bytes the program only carries through.
struct Span {
  int at;
  int length;
};
inline constexpr Span kReservedSpans[] = {{0x680, 0x10}, {0x6A6, 0x10}, {0x6B8, 2}, {0x6CA, 2}, {0x6D0, 0x130}};

}  // namespace bank
