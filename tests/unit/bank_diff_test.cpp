/*
 * Checks the text lines that describe how two bank images differ. A table gives for each case a
 * change and the lines it must produce; one loop applies the change to a fresh default bank and
 * compares it with the untouched default.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bank/bank_diff.h"
#include "bank/default_bank.h"

using bank::BankImage;

namespace {

// `lines` is the complete expected result in order, not a selection.
struct DiffCase {
  const char* name;
  std::function<void(BankImage&)> change;
  std::vector<std::string> lines;
};

}  // namespace

TEST(BankDiff, EqualBanksGiveNoLines) {
  EXPECT_TRUE(bank::DiffBanks(bank::DefaultBankImage(), bank::DefaultBankImage()).empty());
}

TEST(BankDiff, OneLinePerChangedField) {
  // Indexes count from 0 but the lines count from 1, with 16 encoders to a group: encoder 20 is 16
  // + 4 and reads 2.5, and encoder 127 is 7 * 16 + 15 and reads 8.16.
  const std::vector<DiffCase> cases = {
      {"encoder range", [](BankImage& im) { im.encoder(20, bank::kEncMax) = 0x40; }, {"Encoder 2.5 Max: 7F -> 40"}},
      {"bank name", [](BankImage& im) { im.setBankName("Live Set"); }, {"Bank name: \"Sample Bank\" -> \"Live Set\""}},
      {"merger bits in two bytes give one line",
       [](BankImage& im) { im.setMergerMode(3); },
       {"MIDI Merger: MIDI Merger off -> Knobrig Link FP"}},
      {"encoder options and label",
       [](BankImage& im) {
         im.setEncSpeed(0, 1);
         im.setLedMode(0, 2);
         im.setLabelText(0, "Cutoff");
         im.labelFormat(0) = 0x41;
       },
       {"Encoder 1.1 Enc Speed: Normal -> Fast", "Encoder 1.1 Led Ring: Pattern #1 -> Pattern #3",
        "Encoder 1.1 Label: \"CC #  0\" -> \"Cutoff\"", "Encoder 1.1 Label Mode: DEC| -> +-HEX"}},
      {"value beyond the editor's items", [](BankImage& im) { im.setEncMode(127, 9); },
       {"Encoder 8.16 Enc Mode: send absolute value -> no item (9)"}},
      {"button, pattern and box options",
       [](BankImage& im) {
         // The stored 0x10 is expected to be shown as 90.
         im.button(16, bank::kButtByte0) = 0x10;
         im.button(63, bank::kButtMode) = 2;
         // LEDs count from 1, so LED 16 is mask bit 15: 07FF with 8000 added gives 87FF.
         im.setLedBit(3, 31, 16, true);
         // This single byte holds both snapshot options, so one write gives two lines.
         im.at(bank::kSnapshotFlags) = 0x01;
         im.setNibblePair(bank::SroutMapOffset(8), 0);
       },
       {"SnapShot at PowerOn: off -> on", "Auto Snapshot: on -> off", "DOUT SR #8: DIN SR #8 (Button ID #56-63) -> Default Setting",
        "Button 17 Byte 0: FF -> 90", "Button 64 Mode: ON/OFF -> TOGGLE", "LED Pattern #4 Entry #32: 07FF -> 87FF"}},
      {"bytes no field shows",
       [](BankImage& im) {
         im.at(0x680) = 0x00;
         im.at(bank::kFormatMarker0) = 0x00;
         im.at(bank::EncoderLabelOffset(5) + 15) = 0x00;  // a zero where a blank was: the shown label stays
       },
       {"Reserved byte 0x680: 0F -> 00", "Byte 0x690: 58 -> 00", "Byte 0x85F: 20 -> 00"}},
  };
  // Every case starts from a new default bank, so changes do not add up. The lines follow the
  // order of the fields, not of the writes: the button case writes its buttons first, yet the
  // snapshot lines come first.
  for (const DiffCase& c : cases) {
    BankImage changed = bank::DefaultBankImage();
    c.change(changed);
    EXPECT_EQ(bank::DiffBanks(bank::DefaultBankImage(), changed), c.lines) << c.name;
  }
}
