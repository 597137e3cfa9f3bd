/*
 * Checks that a bank written out as text and read back gives the same bytes, and that damaged text
 * is refused with a precise message. The tests build a BankImage, pass it through Export and hand
 * the text to ImportText, whose result holds an accepted flag, the image and a list of errors.
 * Fault tests edit a good export with Replace, so their expected lines and columns depend on the
 * exporter's exact layout. A parameterised suite then writes edge values straight into the image
 * bytes and compares the whole image after the trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank_as_shown.h"
#include "bank/default_bank.h"
#include "bank/format.h"
#include "bank/text_export.h"
#include "bank/text_import.h"

using bank::BankImage;
using bank::Format;
using Bytes = std::vector<uint8_t>;

namespace {

// The title and time strings are constants, so the same image gives the same text on each run; the
// fault tests search it for exact strings and expect fixed line numbers.
std::string Export(const BankImage& im) {
  return bank::FormatTextExport(bank::ExportValuesFromImage(im, "Release : test", "now"));
}

// The default bank as the window holds it once its box-wide settings have been written back:
// the stored morph bank 0 is shown, and so written, as 1.
BankImage DefaultAsShown() {
  BankImage im = bank::DefaultBankImage();
  // A nibble pair is two bytes with the low nibble first, so 1 is stored as 01 00.
  im.setNibblePair(bank::kMorphBankAt, 1);
  return im;
}

// Replaces the first occurrence of `from` in `text`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a string. After a miss the text comes back unedited, and the message names the string
  // that was not found.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A bank in which every field the text carries differs from the default bank.
BankImage EveryFieldChanged() {
  BankImage im = bank::DefaultBankImage();
  im.setBankName("Every Field Set!");
  for (int n = 0; n < 128; ++n) {
    // Stays within 0x10..0x7F (n = 127 gives 0x1F), because a status below 0x10 would come back as
    // 0x10 and break the round trip.
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 + n % 0x70);
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(127 - n);
    // The minimum runs over 1..64 and the maximum over 67..126, so the minimum stays below the
    // maximum and neither sits at 0 or 127.
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(n % 64 + 1);
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(126 - n % 60);
    im.encoderValue(n) = static_cast<uint8_t>(n | 1);
    // Mode 1..5 and speed 1..2 skip zero and end at the largest values that have a name; values
    // beyond those have a test of their own.
    im.setEncMode(n, 1 + n % 5);
    im.setEncSpeed(n, 1 + n % 2);
    im.setLedMode(n, 1 + n % 3);
    im.labelFormat(n) = bank::LabelFormatLetter(n % 6);
    // The labels hold characters that the text format itself uses (quotes, & and brackets) or
    // begin with blanks. The longest, with n = 127, has 11 characters and fits the 15 a label can
    // take.
    im.setLabelText(n, n % 2 ? Format("\"L\" %d&[x]", n) : Format("  ~%d", n));
  }
  for (int b = 0; b < 64; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x7F - b);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(b + 3);
    // Doubling reaches 126 at b = 63, still a 7-bit data byte.
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(b * 2);
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(1 + b % 2);
  }
  for (int p = 0; p < 4; ++p) {
    // Inverting flips all 16 LEDs of each entry, so no mask can equal its default. The cast is
    // needed because ~ works on an int.
    for (int e = 0; e < 32; ++e) im.setLedMask(p, e, static_cast<uint16_t>(~im.ledMask(p, e)));
  }
  // Gives 23 down to 16: eight different functions, each with a high nibble of 1, so swapped
  // entries or a lost high nibble would show.
  for (int j = 1; j <= 8; ++j) im.setNibblePair(bank::SroutMapOffset(j), 24 - j);
  bank::GlobalOptions o;
  o.mergerMode = 2;
  o.touchsensorMode = 2;
  o.sendPCOnBankChange = o.receivePCForBankChange = o.snapShotAtPowerOn = true;
  o.autoSnapshot = false;
  // Channel 16, sensitivity 32 and morph bank 64 are the tops of their ranges, the largest values
  // that come back without being clamped.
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
  // Replace changes one occurrence, so the second text has a bare LF at its first line end and CR
  // LF at the others.
  for (const std::string& text : {Export(changed), Replace(Export(changed), "\r\n", "\n")}) {
    const bank::ImportResult r = bank::ImportText(text);
    ASSERT_TRUE(r.accepted) << (r.errors.empty() ? "" : r.errors[0].message);
    EXPECT_EQ(r.image, changed);
  }
}

TEST(TextImport, ValuesWithoutANameRoundTrip) {
  BankImage im = DefaultAsShown();
  // These numbers have no name in the text but fit their bits of the shared options byte: mode
  // takes 0..15, speed 0..7.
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
  // These 304 bytes lie between the MIDI channel pair at 0x6CE and the first label entry at 0x800.
  // The text does not carry them, so the 0x55 filling must be gone after the import.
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
      {"escaped zero byte", Replace(good, "\"CC #  0\"", "\"CC\\x00\""), 50,
       "\\x00 is not a character of a bank text (01..7F) (column 75)"},
      {"escaped 8-bit byte", Replace(good, "Sample Bank", "Sample B\\xE4nk"), 10,
       "\\xE4 is not a character of a bank text (01..7F) (column 13)"},
      {"shift-register function above a nibble pair", Replace(good, "LED_SR3 = 3", "LED_SR3 = 256"), 42,
       "function 256 is out of range (0..255) (column 14)"},
  };
  for (const Case& c : cases) {
    const bank::ImportResult r = bank::ImportText(c.text);
    EXPECT_FALSE(r.accepted) << c.name;
    // ASSERT, since the next lines read errors[0]. Only that first error is compared, so an edit
    // may cause further ones.
    ASSERT_FALSE(r.errors.empty()) << c.name;
    EXPECT_EQ(r.errors[0].line, c.line) << c.name;
    EXPECT_EQ(r.errors[0].message, c.message) << c.name;
  }
}

TEST(TextImport, MissingPartsAreNamed) {
  const std::string good = Export(bank::DefaultBankImage());
  const size_t buttons = good.find("\r\n[BUTTONS]");
  const size_t enc100 = good.find("   100 = ");
  // Joins the text before encoder 100 to the part from encoder 103 up to [BUTTONS], which drops
  // encoders 100 to 102 and all that follows the encoder section. The second argument of substr is
  // a length, hence the subtraction.
  const std::string cut = good.substr(0, enc100) + good.substr(good.find("   103 = "), buttons - good.find("   103 = ")) + "\r\n";
  const bank::ImportResult r = bank::ImportText(cut);
  EXPECT_FALSE(r.accepted);
  std::vector<std::string> messages;
  for (const bank::ImportError& e : r.errors) messages.push_back(Format("%d: %s", e.line, e.message.c_str()));
  EXPECT_EQ(messages, (std::vector<std::string>{"0: section [BUTTONS] is missing", "0: section [LED_PATTERNS] is missing",
                                                "0: [ENCS] lacks encoders 100-102"}));
  EXPECT_FALSE(bank::ImportText("").accepted);
}

namespace {

// A field of the bank holding a stored value at an edge of what its bytes can hold, and what the
// bank holds after export and import where the text cannot carry the stored bytes (empty: the
// stored bytes).
struct StoredCase {
  std::string name;
  // Offset into the image of the first stored byte. A case may give only part of a field, such as
  // the status byte alone; the rest keeps the base bank's bytes.
  int at;
  Bytes stored;
  Bytes after = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredCase. Failures then show the case name instead of raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Adds no terminating zero, so the literals below are padded with blanks to the full 15 or 16
// bytes of their field.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<StoredCase> StoredCases() {
  // Round brackets matter here: braces would make a vector of the two bytes 15 and 0x20.
  const Bytes blanks15(15, 0x20), blanks16(16, 0x20);
  // Worked values: 0x25 in an options byte is mode 5 with speed 2. The pair 07 01 is 0x17,
  // function 23, and 7F 7F keeps only its low nibbles, giving 0F 0F or 255. Channel pair 01 01 is
  // 17 and is clamped to 16, stored 00 01. Sensitivity is stored one lower than shown, so 32 is
  // 31, or 0F 01.
  std::vector<StoredCase> cases = {
      // Encoder entries: status, data byte, minimum, maximum; the first and the last encoder.
      {"encoder_lowest", 0x000, {0x10, 0x00, 0x00, 0x00}},
      {"encoder_highest", 0x1FC, {0x7F, 0x7F, 0x7F, 0x7F}},
      {"encoder_note_off_status", 0x004, {0x00}, {0x10}},
      {"encoder_value_127", 0x67F, {0x7F}},
      // Options byte 0: mode bits 0..3, speed bits 4..6.
      {"mode_speed_zero", 0x30A, {0x00}},
      {"mode_speed_largest_named", 0x30A, {0x25}},
      {"mode_speed_beyond_items", 0x30A, {0x36}},
      {"mode_speed_127", 0x30A, {0x7F}},
      {"led_pattern_largest_named", 0x30B, {0x03}},
      {"led_pattern_beyond_items", 0x30B, {0x04}},
      {"led_pattern_127", 0x3FF, {0x7F}},
      // Label format letter: unknown letters show, and so come back, as HEX.
      {"label_format_largest", 0x800, {0x63}},
      {"label_format_beyond", 0x800, {0x64}, {0x40}},
      {"label_format_0", 0x800, {0x00}, {0x40}},
      {"label_format_127", 0xFF0, {0x7F}, {0x40}},
      // Label texts: a zero byte ends them; control characters, quotes and backslashes stay.
      {"label_zero_first", 0x801, {0x00}, blanks15},
      {"label_127", 0xFF1, Bytes(15, 0x7F)},
      {"label_cr_lf", 0x811, Text("AB\r\nCD         ")},
      {"label_quotes_backslashes", 0x821, Text("\"\\x41\\\\\\n\" \\  ")},
      {"label_leading_blanks_tab_inside", 0x831, Text("  a\tb          ")},
      // Buttons: status, data bytes and mode.
      {"button_lowest", 0x200, {0x10, 0x00, 0x00, 0x00}},
      {"button_highest", 0x2FC, {0x7F, 0x7F, 0x7F, 0x02}},
      {"button_note_off_status", 0x204, {0x00}, {0x10}},
      {"button_mode_beyond_items", 0x207, {0x03}},
      {"button_mode_127", 0x2FF, {0x7F}},
      // LED pattern entries: only bit 0 of bytes 1 and 3 belongs to the mask.
      {"led_mask_zero", 0x400, {0x00, 0x00, 0x00, 0x00}},
      {"led_mask_all", 0x5FC, {0x7F, 0x01, 0x7F, 0x01}},
      {"led_mask_bytes_127", 0x4F0, {0x7F, 0x7F, 0x7F, 0x7F}, {0x7F, 0x01, 0x7F, 0x01}},
      // Bank name.
      {"name_127", 0x696, Bytes(16, 0x7F)},
      {"name_zero_first", 0x696, {0x00}, blanks16},
      {"name_cr_lf", 0x696, Text("AB\r\nCD          ")},
      {"name_escape_look_alikes", 0x696, Text("\\r\\x0D\"\\\\\" \x1B[2J ")},
      // Shift-register map: each function is a nibble pair, 0..255 whatever the list names.
      {"srout_0", 0x6BA, {0x00, 0x00}},
      {"srout_largest_named", 0x6BC, {0x07, 0x01}},
      {"srout_beyond_items", 0x6BE, {0x08, 0x01}},
      {"srout_112", 0x6C8, {0x00, 0x07}},
      {"srout_255", 0x6C8, {0x0F, 0x0F}},
      {"srout_bytes_127", 0x6C0, {0x7F, 0x7F}, {0x0F, 0x0F}},
      // Box-wide spin fields: stored values beyond the field's range show, and so come back, clamped.
      {"midi_channel_16", 0x6CE, {0x00, 0x01}},
      {"midi_channel_17", 0x6CE, {0x01, 0x01}, {0x00, 0x01}},
      {"midi_channel_bytes_127", 0x6CE, {0x7F, 0x7F}, {0x00, 0x01}},
      {"morph_bank_64", 0x6CC, {0x00, 0x04}},
      {"morph_bank_0", 0x6CC, {0x00, 0x00}, {0x01, 0x00}},
      {"morph_bank_bytes_127", 0x6CC, {0x7F, 0x7F}, {0x00, 0x04}},
      {"sensitivity_1", 0x6B6, {0x00, 0x00}},
      {"sensitivity_32", 0x6B6, {0x0F, 0x01}},
      {"sensitivity_bytes_127", 0x6B6, {0x7F, 0x7F}, {0x0F, 0x01}},
      // Flags: every bit set reads as Link EP, touch sensor mode 2 and every switch on.
      {"flags_zero", 0x692, {0x00, 0x00, 0x00, 0x00}},
      {"flags_127", 0x692, {0x7F, 0x7F, 0x7F, 0x7F}, {0x09, 0x00, 0x07, 0x05}},
  };
  // Every 7-bit byte but zero in some label, fifteen a label.
  for (int first = 1, n = 10; first < 0x80; first += 15, ++n) {
    Bytes text;
    // The runs start at 1, 16, 31 and so on up to 121, filling encoders 10 to 18. The last run
    // holds 121..127 and is padded with eight blanks.
    for (int b = first; b < first + 15; ++b) text.push_back(static_cast<uint8_t>(b < 0x80 ? b : ' '));
    // The + 1 steps over the format letter that begins each label entry.
    cases.push_back({Format("label_bytes_%02X", first), bank::EncoderLabelOffset(n) + 1, text});
  }
  return cases;
}

class TextRoundTrip : public ::testing::TestWithParam<StoredCase> {};

// Export, then import: the bank the editor showed, byte for byte.
TEST_P(TextRoundTrip, ImportGivesTheExportedBank) {
  const StoredCase& c = GetParam();
  const BankImage base = bank::BankAsShown(bank::DefaultBankImage());
  BankImage stored = base;
  // std::copy checks no bounds, so a case's offset plus its length must stay inside the image;
  // label_127 fills 0xFF1 to 0xFFF.
  std::copy(c.stored.begin(), c.stored.end(), stored.bytes.begin() + c.at);
  // Built from the raw stored bytes and the table, not with BankAsShown, so a wrong conversion
  // there shows up as a difference. The after bytes may outnumber the stored ones: one zero at the
  // start of a label turns all 15 bytes to blanks.
  BankImage expected = stored;
  std::copy(c.after.begin(), c.after.end(), expected.bytes.begin() + c.at);

  const bank::ImportResult r = bank::ImportText(Export(bank::BankAsShown(stored)));
  ASSERT_TRUE(r.accepted) << r.errors[0].line << ": " << r.errors[0].message;
  for (int i = 0; i < bank::kImageSize; ++i) {
    // Stops at the first differing byte and gives its offset, which leads straight to the field.
    ASSERT_EQ(r.image.bytes[i], expected.bytes[i]) << Format("first difference at 0x%03X", i);
  }
}

// The lambda makes the case name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryField, TextRoundTrip, ::testing::ValuesIn(StoredCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

// Hand-written texts: the escapes in either case, a backslash that starts none of them.
TEST(TextImport, ReadsEscapesInQuotedTexts) {
  const std::string good = Export(bank::DefaultBankImage());
  struct Case {
    // The characters exactly as they stand between the quotes in the file. A \x escape needs a
    // small x and two hex digits of either case; \X41, \x4 and \xG1 stay as written, while the \n
    // in C:\new becomes a line feed.
    std::string written;
    std::string label;
  } const cases[] = {
      {"a\\x41\\x7f\\X41", "aA\x7F\\X41"},
      {"\\r\\n\\t\\\\", "\r\n\t\\"},
      {"C:\\new\\", "C:\new\\"},
      {"\\x4", "\\x4"},
      {"\\xG1 \\", "\\xG1 \\"},
      {"ab\\t \\x20", "ab"},  // trailing white space is cut as the page cuts it
      {"ab\t\r", "ab"},
  };
  for (const Case& c : cases) {
    const bank::ImportResult r = bank::ImportText(Replace(good, "\"CC #  0\"", "\"" + c.written + "\""));
    ASSERT_TRUE(r.accepted) << c.written << ": " << r.errors[0].message;
    // Label 0 in the image belongs to the encoder that the text numbers 1.
    EXPECT_EQ(r.image.labelText(0), c.label) << c.written;
  }
}
