#pragma once
#include <string>

namespace bank {

// The editor's item texts for the enumerated fields of a bank. Each lookup gives an empty text for
// a stored value that has no item (the editor then shows no selection).
std::string EncModeItem(int mode);          // "send absolute value" ..
std::string EncSpeedItem(int speed);        // "Normal", "Fast", "Slow"
std::string LedModeItem(int mode);          // "Pattern #1" .. "Pattern #4"
std::string LabelModeItem(int index);       // "HEX" .. "+-DEC|"
std::string ButtonModeItem(int mode);       // "ON/OFF", "ON ONLY", "TOGGLE"
std::string MergerModeItem(int mode);       // "MIDI Merger off" ..
std::string SroutFunctionItem(int value);   // "Default Setting" .. the 24 shift-register functions

// Index of the label mode text "HEX" .. "+-DEC|", or -1.
int LabelModeIndex(const std::string& text);

}  // namespace bank
