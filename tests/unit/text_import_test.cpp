/*
 * Checks that a bank written out as text is read back unchanged by bank::ImportText, and that a
 * damaged text is refused with an error that says where. The round trips export an image, import
 * the text and compare whole images. The fault tests take the export of the default bank, spoil it
 * or cut pieces out, and compare line numbers and wording, so a change in the layout of the export
 * also changes what they must expect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/format.h"
#include "bank/text_export.h"
#include "bank/text_import.h"

using bank::BankImage;
using bank::Format;

namespace {

// Fixed strings fill the last two arguments, so the text and the line numbers expected further
// down are the same in each run.
std::string Export(const BankImage& im) {
  return bank::FormatTextExport(bank::ExportValuesFromImage(im, "Release : test", "now"));
}

// The default bank as the window holds it once its box-wide settings have been written back:
// the stored morph bank 0 is shown, and so written, as 1.
BankImage DefaultAsShown() {
  BankImage im = bank::DefaultBankImage();
  im.setNibblePair(bank::kMorphBankAt, 1);
  return im;
}

// Replaces the first occurrence of `from` in `text`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // A pattern that isn't found fails the test but lets it run on with the text unchanged. The
  // second check is needed because std::string::replace throws for a position of npos.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A bank in which every field the text carries differs from the default bank.
BankImage EveryFieldChanged() {
  BankImage im = bank::DefaultBankImage();
  im.setBankName("Every Field Set!");
  for (int n = 0; n < 128; ++n) {
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 + n % 0x70);
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(127 - n);
    // Minimum 1..64 and maximum 67..126 don't overlap, so the minimum stays below the maximum for
    // each encoder; n = 59 gives 60 and 67.
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(n % 64 + 1);
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(126 - n % 60);
    im.encoderValue(n) = static_cast<uint8_t>(n | 1);
    im.setEncMode(n, 1 + n % 5);
    im.setEncSpeed(n, 1 + n % 2);
    im.setLedMode(n, 1 + n % 3);
    im.labelFormat(n) = bank::LabelFormatLetter(n % 6);
    // Odd encoders get quotes, brackets and an ampersand, which also serve as separators in an
    // encoder line; even ones get leading blanks. The longest label, for n = 127, has 11
    // characters, within the 15 the import allows.
    im.setLabelText(n, n % 2 ? Format("\"L\" %d&[x]", n) : Format("  ~%d", n));
  }
  for (int b = 0; b < 64; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x7F - b);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(b + 3);
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(b * 2);
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(1 + b % 2);
  }
  for (int p = 0; p < 4; ++p) {
    for (int e = 0; e < 32; ++e) im.setLedMask(p, e, static_cast<uint16_t>(~im.ledMask(p, e)));
  }
  for (int j = 1; j <= 8; ++j) im.setNibblePair(bank::SroutMapOffset(j), 24 - j);
  bank::GlobalOptions o;
  o.mergerMode = 2;
  o.touchsensorMode = 2;
  o.sendPCOnBankChange = o.receivePCForBankChange = o.snapShotAtPowerOn = true;
  o.autoSnapshot = false;
  o.globalMidiChannel = 16;
  o.touchsensorSensitivity = 32;
  o.morphBank = 64;
  bank::RewriteGlobalSettings(im, o);
  return im;
}

}  // namespace

TEST(TextImport, DefaultExportGivesTheDefaultBank) {
  const bank::ImportResult r = bank::ImportText(Export(bank::DefaultBankImage()));
  ASSERT_TRUE(r.accepted) << (r.errors.empty() ? "" : r.errors[0].message);
  EXPECT_EQ(r.image, DefaultAsShown());
}

TEST(TextImport, EveryFieldRoundTrips) {
  const BankImage changed = EveryFieldChanged();
  for (const std::string& text : {Export(changed), Replace(Export(changed), "\r\n", "\n")}) {
    const bank::ImportResult r = bank::ImportText(text);
    ASSERT_TRUE(r.accepted) << (r.errors.empty() ? "" : r.errors[0].message);
    EXPECT_EQ(r.image, changed);
  }
}

TEST(TextImport, ValuesWithoutANameRoundTrip) {
  // Starts from the shown form: a stored morph bank 0 would come back as 1 and spoil the
  // comparison of the whole image.
  BankImage im = DefaultAsShown();
  im.setEncMode(3, 9);
  im.setEncSpeed(3, 5);
  im.setLedMode(4, 100);
  im.button(7, bank::kButtMode) = 5;
  const bank::ImportResult r = bank::ImportText(Export(im));
  ASSERT_TRUE(r.accepted) << (r.errors.empty() ? "" : r.errors[0].message);
  EXPECT_EQ(r.image, im);
}

TEST(TextImport, ReservedBytesComeFromTheDefaultBank) {
  BankImage im = bank::DefaultBankImage();
  // Marks the 304 bytes 0x6D0..0x7FF. The comparison below fails if a single mark comes back
  // through the text.
  for (int i = 0x6D0; i < 0x800; ++i) im.at(i) = 0x55;
  const bank::ImportResult r = bank::ImportText(Export(im));
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.image, DefaultAsShown());
}

TEST(TextImport, FaultsAreReportedWithTheirLine) {
  const std::string good = Export(bank::DefaultBankImage());
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"status below 90", Replace(good, "   5   = B0 04", "   5   = 80 04"), 54,
       "status 80 is out of range (90..FF) (column 10)"},
      {"data byte above 7F", Replace(good, "   17 = FF 08 41", "   17 = FF 80 41"), 196,
       "data byte 1 80 is out of range (00..7F) (column 12)"},
      {"missing bracket", Replace(good, "[00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  0\"",
                                  "[00-7F:00    ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  0\""),
       50, "expected ']' after the value (column 29)"},
      {"unknown mode", Replace(good, "ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  1\"",
                               "ENC_MODE_FAST&NORMAL   LED_PATTERN_0   \"CC #  1\""),
       51, "unknown encoder mode 'ENC_MODE_FAST' (expected ENC_MODE_ABSOLUTE, ENC_MODE_40SPEED, ENC_MODE_00SPEED, "
           "ENC_MODE_40_1, ENC_MODE_00_1, ENC_MODE_INCDEC) (column 29)"},
      {"label too long", Replace(good, "\"CC #  2\"", "\"CC #  2 and more\""), 52,
       "the label has more than 15 characters (column 72)"},
      {"LED digits", Replace(good, "0.00 = 0000000000000001", "0.00 = 000000000000001"), 246,
       "expected 16 LED digits, each 0 or 1 (column 11)"},
      {"morph bank out of range", Replace(good, "[MORPH_BANK]\r\n   1", "[MORPH_BANK]\r\n   65"), 16,
       "morph bank 65 is out of range (1..64) (column 4)"},
      {"second value", Replace(good, "[MORPH_BANK]\r\n   1\r\n", "[MORPH_BANK]\r\n   1\r\n   2\r\n"), 17,
       "[MORPH_BANK] holds one value, given already in line 16"},
      {"unknown section", Replace(good, "[AUTO_SNAPSHOT]", "[AUTO_SNAPSHOTS]"), 21, "unknown section [AUTO_SNAPSHOTS]"},
      {"other device type", Replace(good, "knobrig64e", "knobrig16"), 7,
       "the text is for device type 'knobrig16', not knobrig64e (column 4)"},
      {"encoder twice", Replace(good, "   2   = B0 01", "   1   = B0 01"), 51,
       "encoder 1 is given twice (first in line 50)"},
      {"8-bit character", Replace(good, "Sample Bank", "Sample B\xE4nk"), 10, "the line holds a character outside 7-bit ASCII"},
      {"text outside a section", "stray\r\n" + good, 1, "text outside a section"},
  };
  for (const Case& c : cases) {
    const bank::ImportResult r = bank::ImportText(c.text);
    EXPECT_FALSE(r.accepted) << c.name;
    // ASSERT, because errors[0] is read next; a failure ends the whole test and skips the
    // remaining cases. Only the first error is compared, so a text may raise more.
    ASSERT_FALSE(r.errors.empty()) << c.name;
    EXPECT_EQ(r.errors[0].line, c.line) << c.name;
    EXPECT_EQ(r.errors[0].message, c.message) << c.name;
  }
}

TEST(TextImport, MissingPartsAreNamed) {
  const std::string good = Export(bank::DefaultBankImage());
  const size_t buttons = good.find("\r\n[BUTTONS]");
  const size_t enc100 = good.find("   100 = ");
  // Joins the text before encoder 100 to the part from encoder 103 up to [BUTTONS], which removes
  // three encoders and everything from that heading on.
  const std::string cut = good.substr(0, enc100) + good.substr(good.find("   103 = "), buttons - good.find("   103 = ")) + "\r\n";
  const bank::ImportResult r = bank::ImportText(cut);
  EXPECT_FALSE(r.accepted);
  std::vector<std::string> messages;
  for (const bank::ImportError& e : r.errors) messages.push_back(Format("%d: %s", e.line, e.message.c_str()));
  EXPECT_EQ(messages, (std::vector<std::string>{"0: section [BUTTONS] is missing", "0: section [LED_PATTERNS] is missing",
                                                "0: [ENCS] lacks encoders 100-102"}));
  EXPECT_FALSE(bank::ImportText("").accepted);
}
