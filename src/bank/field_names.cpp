/*
 * Turns the numbers stored in a bank's enumerated fields into the texts of the editor's lists.
 * Each list is an array whose positions are the stored values, and the lookup functions pass their
 * array to one shared bounds-checked helper. The label mode texts also have a reverse search, from
 * text to index. Nothing here keeps state, so calls may come in any order.
 */
#include "field_names.h"

#include <iterator>

#include "text_export.h"

namespace bank {

namespace {

// N is deduced from the array, so a list that gains or loses a text needs no separate count. N is
// cast to int so that a negative index is compared as a signed number and fails the test.
template <size_t N>
std::string Item(const char* const (&items)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? items[index] : "";
}

const char* const kEncModes[] = {"send absolute value", "send 40 +/- <speed>", "send 00 +/- <speed>",
                                 "send 40 +/- 1",       "send 00 +/- 1",       "send CC Inc/Dec"};
const char* const kEncSpeeds[] = {"Normal", "Fast", "Slow"};
const char* const kLedModes[] = {"Pattern #1", "Pattern #2", "Pattern #3", "Pattern #4"};
const char* const kButtonModes[] = {"ON/OFF", "ON ONLY", "TOGGLE"};
const char* const kMergerModes[] = {"MIDI Merger off", "MIDI Merger on", "Knobrig Link EP", "Knobrig Link FP"};
// The position is the stored value, so the five "reserved" texts must stay: they hold 11 to 15 and
// keep value 16 on "Entry #0-7".
const char* const kSroutFunctions[] = {
    "Default Setting",
    "DIN SR #1 (Button ID #0-7)",
    "DIN SR #2 (Button ID #8-15)",
    "DIN SR #3 (Button ID #16-23)",
    "DIN SR #4 (Button ID #24-31)",
    "DIN SR #5 (Button ID #32-39)",
    "DIN SR #6 (Button ID #40-47)",
    "DIN SR #7 (Button ID #48-55)",
    "DIN SR #8 (Button ID #56-63)",
    "Group Number (1 of 8)",
    "Bank Number (1 of 8)",
    "reserved",
    "reserved",
    "reserved",
    "reserved",
    "reserved",
    "MIDI Status rec. for Entry #0-7",
    "MIDI Status rec. for Entry #8-15",
    "MIDI Status rec. for Entry #16-23",
    "MIDI Status rec. for Entry #24-31",
    "MIDI Status rec. for Entry #32-39",
    "MIDI Status rec. for Entry #40-47",
    "MIDI Status rec. for Entry #48-55",
    "MIDI Status rec. for Entry #56-63",
};

}  // namespace

std::string EncModeItem(int mode) { return Item(kEncModes, mode); }
std::string EncSpeedItem(int speed) { return Item(kEncSpeeds, speed); }
std::string LedModeItem(int mode) { return Item(kLedModes, mode); }
std::string LabelModeItem(int index) { return Item(kLabelFormatTexts, index); }
std::string ButtonModeItem(int mode) { return Item(kButtonModes, mode); }
std::string MergerModeItem(int mode) { return Item(kMergerModes, mode); }
std::string SroutFunctionItem(int value) { return Item(kSroutFunctions, value); }

int LabelModeIndex(const std::string& text) {
  for (int i = 0; i < static_cast<int>(std::size(kLabelFormatTexts)); ++i) {
    if (text == kLabelFormatTexts[i]) return i;
  }
  return -1;
}

}  // namespace bank
