/*
 * Checks that the field table, the text export, the text import and BankAsShown agree with each
 * other. The lists are compared with the ranges of their fields, and each section of an exported
 * text must be present for the import to accept it. AtExtreme builds images at the limits of the
 * fields, which must come back unchanged from export and import. A change to a list, a range or a
 * section name therefore has to fit all of these at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bank/bank_as_shown.h"
#include "bank/default_bank.h"
#include "bank/field_table.h"
#include "bank/text_export.h"
#include "bank/text_import.h"

using bank::BankImage;
using bank::ListField;

namespace {

struct NamedList {
  const char* name;
  const ListField& list;
};

const NamedList kLists[] = {
    {"event type", bank::kEventTypeList},   {"enc mode", bank::kEncModeList},
    {"enc speed", bank::kEncSpeedList},     {"led ring", bank::kLedModeList},
    {"label mode", bank::kLabelModeList},   {"button mode", bank::kButtonModeList},
    {"merger", bank::kMergerModeList},      {"shift register", bank::kSroutFunctionList},
    {"switch", bank::kSwitchList},
};

// The fixed release and time strings make the exports of equal banks equal, which the round trip
// test relies on.
std::string Export(const BankImage& im) {
  return bank::FormatTextExport(bank::ExportValuesFromImage(bank::BankAsShown(im), "Release : test", "now"));
}

// Every field at the top of its range, or at the bottom; with `unnamed`, the list fields at the
// most their bits hold, beyond their items.
BankImage AtExtreme(bool top, bool unnamed = false) {
  BankImage im = bank::DefaultBankImage();
  const auto pick = [top](bank::Range r) { return top ? r.hi : r.lo; };
  im.setBankName(top ? "~~~~~~~~~~~~~~~~" : "");
  for (int n = 0; n < bank::kEncoderCount; ++n) {
    // The image holds 7-bit bytes, so the top bit of a MIDI status is left off: 0xB0 is stored as
    // 0x30.
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(pick(bank::kStatusRange) & 0x7F);
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.encoderValue(n) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.setEncMode(n, unnamed ? bank::kEncModeList.storedMax : pick(bank::kEncModeList.range));
    im.setEncSpeed(n, unnamed ? bank::kEncSpeedList.storedMax : pick(bank::kEncSpeedList.range));
    im.setLedMode(n, unnamed ? bank::kLedModeList.storedMax : pick(bank::kLedModeList.range));
    // This field stores a letter, not the position in the list, so the position is converted
    // first.
    im.labelFormat(n) = bank::LabelFormatLetter(pick(bank::kLabelModeList.range));
    im.setLabelText(n, top ? std::string(bank::kLabelTextLength, '~') : "");
  }
  for (int b = 0; b < bank::kButtonCount; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(pick(bank::kStatusRange) & 0x7F);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(pick(bank::kDataRange));
    im.button(b, bank::kButtMode) =
        static_cast<uint8_t>(unnamed ? bank::kButtonModeList.storedMax : pick(bank::kButtonModeList.range));
  }
  // Shift register entries count from 1, unlike the encoders, buttons and patterns above and
  // below.
  for (int j = 1; j <= bank::kSroutCount; ++j) im.setNibblePair(bank::SroutMapOffset(j), pick(bank::kSroutFunctionList.range));
  for (int p = 0; p < bank::kPatternCount; ++p) {
    for (int e = 0; e < bank::kPatternEntryCount; ++e) im.setLedMask(p, e, top ? 0xFFFF : 0);
  }
  // The global options stay within their ranges even with `unnamed`. BankAsShown clamps the
  // channel, the touch sensor settings and the morph bank during export, so a channel of 40 would
  // come back as 16 and the round trip would fail.
  bank::GlobalOptions o;
  o.mergerMode = pick(bank::kMergerModeList.range);
  o.sendPCOnBankChange = o.receivePCForBankChange = o.snapShotAtPowerOn = o.autoSnapshot = top;
  o.globalMidiChannel = pick(bank::kGlobalMidiChannelSetting.range);
  o.touchsensorSensitivity = pick(bank::kTouchsensorSensitivitySetting.range);
  o.touchsensorMode = pick(bank::kTouchsensorModeSetting.range);
  o.morphBank = pick(bank::kMorphBankSetting.range);
  bank::RewriteGlobalSettings(im, o);
  return im;
}

}  // namespace

// A list with an item too many or too few shows the wrong selection for every value after it.
TEST(FieldTable, EveryListHasOneItemPerValueItsFieldAllows) {
  for (const NamedList& l : kLists) {
    EXPECT_EQ(l.list.count(), l.list.range.count()) << l.name;
    // An item's position in the list is the field's value, so a range must start at 0.
    EXPECT_EQ(l.list.range.lo, 0) << l.name;
    EXPECT_LE(l.list.range.hi, l.list.storedMax) << l.name;
  }
  // Event types are told apart by the high nibble of the status alone; a range of 0x80 to 0xEF,
  // for example, would need 14 - 8 + 1 = 7 items.
  EXPECT_EQ(bank::kEventTypeList.count(), (bank::kStatusRange.hi >> 4) - (bank::kStatusRange.lo >> 4) + 1);
  EXPECT_EQ(bank::kSroutFunctionList.count(), bank::kSroutFunctionCount);
  EXPECT_EQ(bank::kLabelModeList.count(), static_cast<int>(std::size(bank::kLabelFormatLetters)));
  EXPECT_EQ(bank::kMergerSetting.range.count(), bank::kMergerModeList.count());
}

// The import tells the names apart without their padding, and a value without a name is written
// padded like the names.
TEST(FieldTable, ExportNamesAreDistinctAndPaddedAlike) {
  for (const NamedList& l : kLists) {
    std::set<std::string_view> names;
    for (int v = 0; v < l.list.count(); ++v) {
      const std::string_view name = l.list.exportName(v);
      // Values without a name all return an empty string, which would otherwise count as a
      // duplicate.
      if (name.empty()) continue;
      EXPECT_EQ(l.list.valueOfName(name.substr(0, name.find_last_not_of(' ') + 1)), v) << l.name;
      EXPECT_TRUE(names.insert(name).second) << l.name << ": " << name;
      if (l.list.numberWidth > 1) {
        EXPECT_EQ(static_cast<int>(name.size()), l.list.numberWidth) << l.name;
      }
    }
  }
}

TEST(FieldTable, ExportAndImportAgreeOnEverySection) {
  const std::string text = Export(bank::DefaultBankImage());
  size_t last = 0;
  for (int s = 0; s < bank::kSectionCount; ++s) {
    // The brackets and the line end are part of the search, so a section name inside other text or
    // inside a longer name does not match.
    const std::string header = "[" + std::string(bank::kSectionNames[s]) + "]\r\n";
    const size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    // Sections must appear in the order of kSectionNames, each once.
    EXPECT_GE(at, last) << header << " out of order";
    EXPECT_EQ(text.find(header, at + 1), std::string::npos) << header << " twice";
    last = at;

    std::string without = text;
    // Only the header is renamed and the section's lines stay, so the import has to notice the
    // missing name itself.
    without.replace(at, header.size(), "[NOT_A_SECTION]\r\n");
    const bank::ImportResult r = bank::ImportText(without);
    EXPECT_FALSE(r.accepted) << header;
    bool missing = false;
    for (const bank::ImportError& e : r.errors) {
      // Cuts the "\r\n" off the header, since the message names the section in brackets only.
      // Other errors may come with it, so one match among them is enough.
      missing |= e.message == "section " + header.substr(0, header.size() - 2) + " is missing";
    }
    EXPECT_TRUE(missing) << header;
  }
}

TEST(FieldTable, BanksAtTheEdgesOfEveryRangeRoundTrip) {
  const struct {
    const char* name;
    BankImage image;
  } cases[] = {
      {"default", bank::BankAsShown(bank::DefaultBankImage())},
      {"top", AtExtreme(true)},
      {"bottom", AtExtreme(false)},
      {"beyond the names", AtExtreme(true, true)},
  };
  for (const auto& c : cases) {
    const std::string text = Export(c.image);
    const bank::ImportResult r = bank::ImportText(text);
    ASSERT_TRUE(r.accepted) << c.name << ": " << (r.errors.empty() ? "" : r.errors[0].message);
    EXPECT_EQ(r.image, c.image) << c.name;
    // Exporting the imported image again must give the same text, so nothing drifts over repeated
    // round trips.
    EXPECT_EQ(Export(r.image), text) << c.name;
  }
}

// Tools without the window send and export what the window shows once it has taken a bank over.
TEST(BankAsShown, ClampsTheBoxWideOptionsAsThePageShowsThem) {
  BankImage im = bank::DefaultBankImage();
  // These nibble pairs can hold more than the page offers. A value outside the range moves to the
  // nearest end: 40 becomes channel 16, 60 becomes sensitivity 32 and 0 becomes morph bank 1.
  im.setNibblePair(bank::kGlobalMidiChannelAt, 40);
  im.setNibblePair(bank::kTouchsensorSensitivityAt, 60);
  im.setNibblePair(bank::kMorphBankAt, 0);
  im.at(bank::kMergerTouchFlags) = 0x0C;  // touch sensor mode 3
  im.at(bank::kSnapshotFlags) = 0x07;     // bit 1 means nothing
  im.at(0x6D0) = 0x55;                    // reserved: carried through
  const BankImage shown = bank::BankAsShown(im);
  EXPECT_EQ(shown.globalMidiChannel(), 16);
  EXPECT_EQ(shown.touchsensorSensitivity(), 32);
  EXPECT_EQ(shown.morphBank(), 1);
  EXPECT_EQ(shown.touchsensorMode(), 2);
  // 0x07 without the meaningless bit 1 is 0x05.
  EXPECT_EQ(shown.at(bank::kSnapshotFlags), 0x05);
  EXPECT_EQ(shown.at(bank::kFormatMarker0), 0x58);
  EXPECT_EQ(shown.at(0x6D0), 0x55);
  EXPECT_EQ(shown.bankName(), im.bankName());
  // A second pass must change nothing, since a bank already in this form goes through BankAsShown
  // again when exported.
  EXPECT_EQ(bank::BankAsShown(shown), shown);
}
