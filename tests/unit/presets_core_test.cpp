/*
 * Checks the two steps that make a preset file usable: splitting INI text into the entries of one
 * section, and reading their keys as hexadecimal codes and their values as labels. The earlier
 * tests feed hand-written strings to each step alone. The last one runs both over the INI file in
 * the source tree, so a malformed key in that data fails here. The tests share no state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bank/preset_codes.h"
#include "platform/ini_reader_core.h"

TEST(IniReader, KeysInFileOrderWithItsRules) {
  const std::string text =
      "; comment\r\n"
      "[other]\r\nB0000000=not mine\r\n"
      "[PotPresets]\r\n"
      "  b007007f =  CC 7: Volume  \r\n"
      "# another comment\r\n"
      "B001007F=\"CC 1: Modulation\"\r\n"
      "no equals sign here\r\n"
      "B0070000=Second\r\n"
      "[BUTTONPRESETS]\r\n903C7F=Note\r\n"
      "[POTPRESETS]\r\nB0FF=Later run\r\n";
  // Section names match in either case, and a section that occurs twice is read as one: four
  // entries come from [PotPresets], the bare line included, and B0FF from the later [POTPRESETS].
  // Comment lines do not count.
  const auto e = ini::ReadSection(text, "POTPRESETS");
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].key, "b007007f");
  EXPECT_EQ(e[0].value, "CC 7: Volume");
  EXPECT_EQ(e[1].value, "CC 1: Modulation");
  EXPECT_EQ(e[2].key, "no equals sign here");
  EXPECT_FALSE(e[2].hasValue);
  EXPECT_EQ(e[3].key, "B0070000");
  EXPECT_EQ(e[4].value, "Later run");
  EXPECT_EQ(ini::ReadSection(text, "BUTTONPRESETS").size(), 1u);
  EXPECT_TRUE(ini::ReadSection(text, "MISSING").empty());
  EXPECT_TRUE(ini::ReadSection("", "POTPRESETS").empty());
}

// Saved "UTF-8 with BOM": the mark before line 1 must not hide the first section.
TEST(IniReader, SkipsALeadingByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& eol : {std::string("\n"), std::string("\r\n")}) {
    const std::string text = bom + "[POTPRESETS]" + eol + "B007007F=CC 7: Volume" + eol + "[BUTTONPRESETS]" + eol +
                             "903C7F=Note" + eol;
    const auto pots = ini::ReadSection(text, "POTPRESETS");
    ASSERT_EQ(pots.size(), 1u);
    EXPECT_EQ(pots[0].key, "B007007F");
    EXPECT_EQ(pots[0].value, "CC 7: Volume");
    EXPECT_EQ(ini::ReadSection(text, "BUTTONPRESETS").size(), 1u);
  }
  EXPECT_TRUE(ini::ReadSection(bom, "POTPRESETS").empty());
  // Only a mark at the very start is one: further on, the bytes belong to the line.
  EXPECT_TRUE(ini::ReadSection("[BUTTONPRESETS]\n" + bom + "[POTPRESETS]\nB0=x\n", "POTPRESETS").empty());
}

TEST(PresetCodes, HexReadAsAnUnsignedNumber) {
  struct Case { const char* code; std::optional<uint32_t> value; };
  // Reading stops at the first character that is no hex digit, but text that does not begin with a
  // number gives no value. Of nine digits the low 32 bits stay, so 123456789 becomes 0x23456789.
  const Case cases[] = {
      {"B007007F", 0xB007007F}, {"b007007f", 0xB007007F}, {"  0xB007007F", 0xB007007F},
      {"00000000", 0u},         {"B007007F ; trailing comment", 0xB007007F},
      {"903C7F", 0x903C7F},     {"", std::nullopt}, {"zz", std::nullopt}, {"-1", std::nullopt},
      {"0x", 0u},               {"123456789", 0x23456789},
  };
  for (const Case& c : cases) EXPECT_EQ(bank::ParsePresetCode(c.code), c.value) << c.code;
}

TEST(PresetCodes, LabelFromName) {
  // Text up to the first colon and space is dropped, then the rest is cut to 15 characters. Later
  // separators stay in the label.
  EXPECT_EQ(bank::PresetLabelFromName("CC 7: Volume"), "Volume");
  EXPECT_EQ(bank::PresetLabelFromName("Filter Cutoff Control"), "Filter Cutoff C");  // 21 chars, first 15
  EXPECT_EQ(bank::PresetLabelFromName("X: abcdefghijklmnopqrst"), "abcdefghijklmno");
  EXPECT_EQ(bank::PresetLabelFromName("a: b: c"), "b: c");
}

TEST(PresetCodes, KeysMatchRegardlessOfCase) {
  EXPECT_TRUE(bank::PresetKeyMatches("b007007f", "B007007F"));
  EXPECT_FALSE(bank::PresetKeyMatches("B007007F;", "B007007F"));
  EXPECT_FALSE(bank::PresetKeyMatches("B07007F", "B007007F"));
}

TEST(PresetCodes, FirstMatchingKey) {
  const std::vector<std::string> keys = {"B007007Fx", "b007007f", "B007007F"};
  // The whole key must match, so the entry with a trailing x is passed over; of the two that
  // match, the lower index wins.
  EXPECT_EQ(bank::FindPresetKey(keys, "B007007F"), 1);
  EXPECT_EQ(bank::FindPresetKey(keys, "B007007E"), -1);
  EXPECT_EQ(bank::FindPresetKey({}, "B007007F"), -1);
}

TEST(ShippedPresets, EveryEntryIsAWellFormedCode) {
  std::ifstream f(KNOBRIG_SOURCE_DIR "/data/vkr64epresets.ini");
  std::stringstream ss;
  ss << f.rdbuf();
  const auto pots = ini::ReadSection(ss.str(), "POTPRESETS");
  const auto butts = ini::ReadSection(ss.str(), "BUTTONPRESETS");
  // A file that cannot be opened leaves the text empty; these minimum counts then fail, where the
  // loops below would pass over nothing.
  EXPECT_GE(pots.size(), 40u);
  EXPECT_GE(butts.size(), 60u);
  for (const auto& e : pots) {
    EXPECT_EQ(e.key.size(), 8u) << e.key;
    EXPECT_TRUE(bank::ParsePresetCode(e.key)) << e.key;
    EXPECT_GE(bank::ParsePresetCode(e.key).value() >> 24, 0x90u) << e.key;
  }
  for (const auto& e : butts) EXPECT_EQ(e.key.size(), 6u) << e.key;
}
