/*
 * Pins down how the settings of a bank are packed into its bytes: nibble pairs, flag bits,
 * seven-bit LED masks, padded texts and MIDI status bytes. Most tests write through a setter,
 * check the raw bytes and read back through the getter, so both directions must agree on the
 * layout. Several fill neighbouring bits or bytes beforehand to show that a setter leaves them
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bank/bank_image.h"
#include "bank/text_rules.h"

using bank::BankImage;

TEST(NibblePair, StoresLowNibbleFirst) {
  // The value is lo + 16 * hi: 31 is 0x1F, stored as 0x0F and then 0x01.
  struct Case { int offset; int value; uint8_t lo, hi; };
  const std::vector<Case> cases = {
      {bank::kTouchsensorSensitivityAt, 0, 0x00, 0x00},   // sensitivity 1
      {bank::kTouchsensorSensitivityAt, 31, 0x0F, 0x01},  // sensitivity 32
      {bank::kGlobalMidiChannelAt, 16, 0x00, 0x01},
      {bank::kMorphBankAt, 64, 0x00, 0x04},
  };
  for (const Case& c : cases) {
    BankImage im;
    im.setNibblePair(c.offset, c.value);
    EXPECT_EQ(im.at(c.offset), c.lo) << c.value;
    EXPECT_EQ(im.at(c.offset + 1), c.hi) << c.value;
    EXPECT_EQ(im.nibblePair(c.offset), c.value);
  }
  BankImage im;
  // The low nibbles F and 1 make 31, and the sensitivity is one more than the stored value, hence
  // 32.
  im.at(bank::kTouchsensorSensitivityAt) = 0x7F;  // only the low nibbles count
  im.at(bank::kTouchsensorSensitivityAt + 1) = 0x71;
  EXPECT_EQ(im.touchsensorSensitivity(), 32);
}

TEST(MergerMode, RoundTripsThroughTwoBits) {
  struct Case { int mode; int mergerOff; int link; };
  // Bit 1 of the mode is the link flag, and bit 0 is stored inverted as the merger-off flag: mode
  // 2 gives off 1 and link 1.
  for (const Case& c : std::vector<Case>{{0, 1, 0}, {1, 0, 0}, {2, 1, 1}, {3, 0, 1}}) {
    BankImage im;
    im.at(bank::kMergerTouchFlags) = 0x04;  // touch sensor mode bits stay
    im.setMergerMode(c.mode);
    EXPECT_EQ(im.at(bank::kMergerTouchFlags) & 1, c.mergerOff);
    EXPECT_EQ((im.at(bank::kBankChangeFlags) >> 2) & 1, c.link);
    EXPECT_EQ(im.at(bank::kMergerTouchFlags) & 0x0C, 0x04);
    EXPECT_EQ(im.mergerMode(), c.mode);
  }
}

TEST(LedMask, StoredSevenBitsAtATime) {
  struct Case { uint16_t mask; uint8_t b0, b1, b2, b3; };
  // The first byte holds mask bits 8 to 14, the second bit 15, the third bits 0 to 6 and the
  // fourth bit 7. So 0x07FF gives 0x07, 0x00, 0x7F, 0x01, and 0x8000 sets only the second byte.
  for (const Case& c : std::vector<Case>{{0x07FF, 0x07, 0x00, 0x7F, 0x01}, {0x8000, 0x00, 0x01, 0x00, 0x00},
                                         {0xFFFF, 0x7F, 0x01, 0x7F, 0x01}}) {
    BankImage im;
    im.setLedMask(1, 4, c.mask);
    const int o = bank::LedPatternEntryOffset(1, 4);
    EXPECT_EQ(im.at(o), c.b0);
    EXPECT_EQ(im.at(o + 1), c.b1);
    EXPECT_EQ(im.at(o + 2), c.b2);
    EXPECT_EQ(im.at(o + 3), c.b3);
    EXPECT_EQ(im.ledMask(1, 4), c.mask);
    for (int led = 1; led <= 16; ++led) EXPECT_EQ(im.ledBit(1, 4, led), ((c.mask >> (led - 1)) & 1) != 0);
  }
  BankImage im;
  im.at(0x490) = 0x7E;
  im.setLedBit(1, 4, 9, true);  // pattern 2, entry 5, LED 9: bit 0 of 0x490
  EXPECT_EQ(im.at(0x490), 0x7F);
  // LED 8 is mask bit 7, which sits alone in the entry's fourth byte.
  im.at(0x493) = 1;
  im.setLedBit(1, 4, 8, false);
  EXPECT_EQ(im.at(0x493), 0);
}

TEST(LabelFormat, LettersAndIndexes) {
  // The letters form two runs of four, so index 3 is 0x43 but index 4 jumps to 0x60.
  const uint8_t letters[8] = {0x40, 0x41, 0x42, 0x43, 0x60, 0x61, 0x62, 0x63};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bank::LabelFormatIndex(letters[i]), i);
    EXPECT_EQ(bank::LabelFormatLetter(i), letters[i]);
  }
  // An unknown letter falls back to index 0, and an index out of range to the first letter.
  EXPECT_EQ(bank::LabelFormatIndex(0x20), 0);
  EXPECT_EQ(bank::LabelFormatLetter(-1), 0x40);
}

TEST(TextRules, BankNameAndLabel) {
  BankImage im;
  // Short names are filled with blanks to 16 bytes, and reading takes the blanks off again.
  im.setBankName("abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&im.at(bank::kBankNameAt)), 16), "abc             ");
  EXPECT_EQ(im.bankName(), "abc");
  im.setBankName("abcdefgh");
  // A zero ends the name although "fgh" still follows it in the bytes.
  im.at(bank::kBankNameAt + 4) = 0;
  EXPECT_EQ(im.bankName(), "abcd");
  // 0xC1 without its top bit is 0x41.
  im.setBankName(std::string("\xC1xy"));  // every character masked to 7 bits
  EXPECT_EQ(im.at(bank::kBankNameAt), 0x41);

  im.labelFormat(3) = 0x62;
  // A label takes 16 bytes, the format letter first and then 15 of text, which is why the text is
  // read from offset + 1.
  im.setLabelText(3, "Vol");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&im.at(bank::EncoderLabelOffset(3) + 1)), 15),
            "Vol            ");
  EXPECT_EQ(im.labelFormat(3), 0x62);  // the format letter is left alone
  EXPECT_EQ(im.labelText(3), "Vol");
  im.setLabelText(3, "");
  EXPECT_EQ(im.labelText(3), "");
  im.setLabelText(3, "abc def");
  // Offset + 4 is the fourth text character, here the blank after "abc", so both readings stop
  // there.
  im.at(bank::EncoderLabelOffset(3) + 4) = 0;
  EXPECT_EQ(im.labelText(3), "abc");
  EXPECT_EQ(im.labelRaw(3), "abc");
}

TEST(TextRules, TrimTrailingSpace) {
  EXPECT_EQ(bank::TrimTrailingSpace("ab \t\r\n\v\f"), "ab");
  EXPECT_EQ(bank::TrimTrailingSpace("   "), "");
  EXPECT_EQ(bank::TrimTrailingSpace(""), "");
  // Blanks at the front and inside the text stay.
  EXPECT_EQ(bank::TrimTrailingSpace(" a b "), " a b");
}

TEST(EncoderOptions, ModeAndSpeedKeptApart) {
  BankImage im;
  im.setEncMode(7, 3);
  im.setEncSpeed(7, 2);
  // The speed is in the high nibble and the mode in the low one: 2 * 16 + 3 is 0x23. Setting
  // either must keep the other.
  EXPECT_EQ(im.optionsByte0(7), 0x23);
  im.setEncMode(7, 5);
  EXPECT_EQ(im.optionsByte0(7), 0x25);
  EXPECT_EQ(im.encSpeed(7), 2);
}

TEST(GlobalSettings, RewriteFromOptions) {
  BankImage im;
  // Filling with 0x7F shows both old bits that the rewrite fails to clear and bytes that it should
  // not touch.
  im.bytes.fill(0x7F);
  bank::GlobalOptions o;
  o.mergerMode = 3;
  o.touchsensorMode = 3;  // bits 2..3 both set, as the box may store it
  o.sendPCOnBankChange = true;
  o.autoSnapshot = true;
  o.globalMidiChannel = 16;
  o.touchsensorSensitivity = 32;
  o.morphBank = 64;
  bank::RewriteGlobalSettings(im, o);
  const std::vector<uint8_t> head(im.bytes.begin() + 0x690, im.bytes.begin() + 0x696);
  // In 0x0C both touch sensor bits are set and the merger-off bit is clear, as mode 3 asks. The
  // full comparison also proves that no bit of the 0x7F filling is left in these six bytes.
  EXPECT_EQ(head, (std::vector<uint8_t>{0x58, 0x23, 0x0C, 0x00, 0x05, 0x04}));
  EXPECT_EQ(im.globalMidiChannel(), 16);
  EXPECT_EQ(im.touchsensorSensitivity(), 32);
  EXPECT_EQ(im.morphBank(), 64);
  EXPECT_EQ(im.at(bank::kBankNameAt), 0x7F);  // name, map and reserved bytes untouched
  EXPECT_EQ(im.at(bank::kSroutMapAt), 0x7F);
}

TEST(StatusFixUp, NoteOffBecomesNoteOn) {
  BankImage im;
  // Status bytes are stored without their top bit, so a high nibble of 0 means note off and 1 note
  // on. The low nibble, the channel, must survive: 0x05 becomes 0x15 and 0x0F becomes 0x1F, while
  // 0x10 and 0x30 stay as they are.
  im.encoder(5, bank::kEncByte0) = 0x05;
  im.encoder(6, bank::kEncByte0) = 0x10;
  im.button(2, bank::kButtByte0) = 0x0F;
  im.button(3, bank::kButtByte0) = 0x30;
  bank::FixNoteOffStatuses(im);
  EXPECT_EQ(im.encoder(5, bank::kEncByte0), 0x15);
  EXPECT_EQ(im.encoder(6, bank::kEncByte0), 0x10);
  EXPECT_EQ(im.button(2, bank::kButtByte0), 0x1F);
  EXPECT_EQ(im.button(3, bank::kButtByte0), 0x30);
}
