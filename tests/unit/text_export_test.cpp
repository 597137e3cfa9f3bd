/*
 * Checks how a bank becomes the text export, in steps: an image is turned into plain values, the
 * values are formatted as CRLF text, and a time is turned into the date line. Formatting tests
 * start from the default bank's values, change some of them, format the whole text again and pick
 * single lines out of it with LineAt. The golden file pins the complete default text, the shape
 * test pins line ends and row counts, and the image test pins how stored numbers are limited
 * before they are shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/text_export.h"
#include "fixture_files.h"

using bank::ExportValues;

namespace {

// Release and date are passed in as fixed text, so the golden file does not depend on the day the
// test runs.
const char kRelease[] = "Release : Sep 25 2004";
const char kDate[] = "Sat Sep 25 14:03:07 2004";
const char kGolden[] = "export/default-bank.ini";

ExportValues DefaultValues() { return bank::ExportValuesFromImage(bank::DefaultBankImage(), kRelease, kDate); }

// Splits at CR LF only: a bare LF stays inside its line, and text after the last CR LF is dropped.
// "A\r\n\r\nB" gives "A" and "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The line that follows the first line equal to `key`, or the line that starts with `key`.
std::string LineAt(const std::string& text, const std::string& key) {
  const std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A section name equals its whole line, so the value below it is returned. Rows are found by
    // their start, and the blanks in the key matter: "   1   = " is encoder 1, "   1 = " is button
    // 1.
    if (lines[i] == key && i + 1 < lines.size()) return lines[i + 1];
    // The length guard keeps an empty or very short key from matching the start of nearly any
    // line.
    if (key.size() > 3 && lines[i].rfind(key, 0) == 0) return lines[i];
  }
  return "(missing " + key + ")";
}

}  // namespace

TEST(TextExport, DefaultBankMatchesGoldenFile) {
  const std::string text = bank::FormatTextExport(DefaultValues());
  // In an update run the golden is rewritten before it is read, so the comparison then sees the
  // text just made.
  if (UpdatingFixtures()) WriteFixture(kGolden, text);
  EXPECT_EQ(text, ReadFixture(kGolden));

  // The lines the box's users know by heart, spelled out so a regenerated golden cannot drift.
  EXPECT_EQ(LineAt(text, "   1   = "), "   1   = B0 00 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  0\" DEC|");
  EXPECT_EQ(LineAt(text, "   17 = "), "   17 = FF 08 41 @OnOff");
  EXPECT_EQ(LineAt(text, "   0.00 = "), "   0.00 = 0000000000000001");
  EXPECT_EQ(LineAt(text, "   3.1F = "), "   3.1F = 0000011111111111");
  EXPECT_EQ(LineAt(text, "   128 = "), "   128 = B0 7F [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #127\" DEC|");
  EXPECT_EQ(LineAt(text, "[BANKNAME]"), "   \"Sample Bank     \"");
  EXPECT_EQ(LineAt(text, "[MORPH_BANK]"), "   1");  // stored 0, shown clamped
  EXPECT_EQ(LineAt(text, "[TOUCHSENSOR_SENSITIVITY]"), "   3");
  EXPECT_EQ(LineAt(text, "[AUTO_SNAPSHOT]"), "   enabled");
}

// The default bank, and one whose name and labels hold every control character a dump may bring.
std::vector<ExportValues> ShapeCases() {
  ExportValues controls = DefaultValues();
  controls.bankName = "\r\n[TYPE]\n\x01\x7F";
  for (int n = 0; n < 128; ++n) {
    // The text cut from has 9 characters, so labels take 1 to 9 of them plus one code from 0x01 to
    // 0x1F. For n = 9 that is "\r" and 0x0A: a complete line end, which would split the row if it
    // were written raw.
    controls.encoders[n].label = std::string("\r\n[ENCS]\n").substr(0, 1 + n % 9) + static_cast<char>(1 + n % 31);
  }
  return {DefaultValues(), controls};
}

TEST(TextExport, LineEndsAndShape) {
  for (const ExportValues& values : ShapeCases()) {
    SCOPED_TRACE(values.bankName);
    const std::string text = bank::FormatTextExport(values);
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80) << "at " << i;
      // Both directions are checked, since either half of a line end alone would break the line
      // structure for some readers.
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
      }
      if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
      }
    }
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines[0], std::string("# Export from vKnobrig64E : ") + kRelease);
    EXPECT_EQ(lines[1], std::string("# Data Generated on : ") + kDate);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "[TYPE]");
    EXPECT_EQ(lines.back(), "   3.1F = 0000011111111111");  // nothing after the last pattern line
    // Lines() drops an unterminated tail, so the final line end needs a check of its own.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    int encs = 0, buttons = 0, patterns = 0;
    for (const std::string& l : lines) {
      encs += l.find("ENC_MODE_") != std::string::npos;
      // Counts by the start of the mode name, which fits the default bank's buttons; a row with
      // @Toggle would not be counted.
      buttons += l.find(" @On") != std::string::npos;
      // 26 is three blanks, "3.1F", " = " and 16 digits. The size is tested first, so index 4
      // exists.
      patterns += l.size() == 26 && l[4] == '.';
    }
    EXPECT_EQ(encs, 128);
    EXPECT_EQ(buttons, 64);
    EXPECT_EQ(patterns, 128);
    // The rows counted above make 320 of these. A line break let through from a name or label
    // would raise the total.
    EXPECT_EQ(lines.size(), 373u);  // every value and entry on a line of its own
  }
}

struct EdgeCase {
  // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::function<void(ExportValues&)> change;
  std::string key;       // a section name (the value line follows) or the start of a line
  std::string expected;  // the whole line
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TextExportEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TextExportEdge, PrintsLine) {
  const EdgeCase& c = GetParam();
  // Fresh values for each case, so no change carries over into the next.
  ExportValues v = DefaultValues();
  c.change(v);
  EXPECT_EQ(LineAt(bank::FormatTextExport(v), c.key), c.expected);
}

// The rest of encoder 1's row after the speed. Mode names are padded to 17 characters and speed
// names to 6, so "FAST" needs two blanks before this tail.
const char kDefaultTail[] = "   LED_PATTERN_0   \"CC #  0\" DEC|";

// Names are padded by their raw length, before escaping: "A\x1B[2J\r\n" has 7 characters and gets
// 9 blanks, though its escaped form is 12 long. A zero byte ends a label, so "cut" is not printed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextExportEdge,
    ::testing::Values(
        EdgeCase{"speed_fast", [](ExportValues& v) { v.encoders[0].speed = 1; }, "   1   = ",
                 std::string("   1   = B0 00 [00-7F:00]   ENC_MODE_ABSOLUTE&FAST  ") + kDefaultTail},
        EdgeCase{"speed_slow_mode_incdec", [](ExportValues& v) { v.encoders[0].speed = 2; v.encoders[0].mode = 5; },
                 "   1   = ", std::string("   1   = B0 00 [00-7F:00]   ENC_MODE_INCDEC  &SLOW  ") + kDefaultTail},
        EdgeCase{"merger_link_ep", [](ExportValues& v) { v.globals.mergerMode = 2; }, "[MIDI_MERGER]", "   krlink_ep"},
        EdgeCase{"merger_link_fp", [](ExportValues& v) { v.globals.mergerMode = 3; }, "[MIDI_MERGER]", "   krlink_fp"},
        EdgeCase{"merger_on", [](ExportValues& v) { v.globals.mergerMode = 1; }, "[MIDI_MERGER]", "   enabled"},
        EdgeCase{"name_16_chars", [](ExportValues& v) { v.bankName = "ABCDEFGHIJKLMNOP"; }, "[BANKNAME]",
                 "   \"ABCDEFGHIJKLMNOP\""},
        EdgeCase{"name_empty", [](ExportValues& v) { v.bankName = ""; }, "[BANKNAME]", "   \"                \""},
        EdgeCase{"number_9", [](ExportValues&) {}, "   9   = ",
                 "   9   = B0 08 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  8\" DEC|"},
        EdgeCase{"number_10", [](ExportValues&) {}, "   10  = ",
                 "   10  = B0 09 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC #  9\" DEC|"},
        EdgeCase{"number_99", [](ExportValues&) {}, "   99  = ",
                 "   99  = B0 62 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC # 98\" DEC|"},
        EdgeCase{"number_100", [](ExportValues&) {}, "   100 = ",
                 "   100 = B0 63 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"CC # 99\" DEC|"},
        EdgeCase{"value_lower_case_hex_range_upper",
                 [](ExportValues& v) {
                   auto& e = v.encoders[0];
                   // Of these five only the value is printed in lower case, 7d; the others stay
                   // upper case.
                   e.status = 0xE5; e.byte1 = 0x7A; e.min = 0x0B; e.max = 0x6C; e.value = 0x7D;
                   // An empty label still prints its quotes. The bar after +-HEX belongs to the
                   // format's name; plain HEX has none.
                   e.ledPattern = 3; e.label = ""; e.labelFormat = 5;
                 },
                 "   1   = ", "   1   = E5 7A [0B-6C:7d]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_3   \"\" +-HEX|"},
        // Values without a name are written as their number, padded like the names.
        EdgeCase{"unnamed_mode_speed_pattern",
                 [](ExportValues& v) { v.encoders[0].mode = 9; v.encoders[0].speed = 7; v.encoders[0].ledPattern = 12; },
                 "   1   = ", "   1   = B0 00 [00-7F:00]   9                &7        12              \"CC #  0\" DEC|"},
        EdgeCase{"button_modes", [](ExportValues& v) { v.buttons[0].mode = 2; v.buttons[1].mode = 1; v.buttons[2].mode = 5; },
                 "   1 = ", "   1 = 90 18 7F @Toggle"},
        EdgeCase{"button_mode_unnamed", [](ExportValues& v) { v.buttons[2].mode = 5; }, "   3 = ", "   3 = 90 1A 7F 5"},
        EdgeCase{"pattern_bits_led16_first", [](ExportValues& v) { v.ledMasks[2][0x1E] = 0x8001; }, "   2.1E = ",
                 "   2.1E = 1000000000000001"},
        EdgeCase{"led_map", [](ExportValues& v) { v.ledMap[7] = 23; }, "   LED_SR8 = ", "   LED_SR8 = 23"},
        EdgeCase{"led_map_beyond_items", [](ExportValues& v) { v.ledMap[0] = 112; }, "   LED_SR1 = ", "   LED_SR1 = 112"},
        // Control characters and the backslash are escaped; quotes and all else stay as they are.
        EdgeCase{"label_cr_lf", [](ExportValues& v) { v.encoders[0].label = "AB\r\nCD"; }, "   1   = ",
                 "   1   = B0 00 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   \"AB\\r\\nCD\" DEC|"},
        EdgeCase{"label_controls_backslash_quote",
                 [](ExportValues& v) { v.encoders[0].label = std::string("\x01\"\\\x7F\t\x1B[") + '\0' + "cut"; },
                 "   1   = ",
                 "   1   = B0 00 [00-7F:00]   ENC_MODE_ABSOLUTE&NORMAL   LED_PATTERN_0   "
                 "\"\\x01\"\\\\\\x7F\\t\\x1B[\" DEC|"},
        EdgeCase{"name_controls_padded_to_16", [](ExportValues& v) { v.bankName = "A\x1B[2J\r\n"; }, "[BANKNAME]",
                 "   \"A\\x1B[2J\\r\\n         \""}),
    [](const auto& info) { return info.param.name; });

// Stores numbers outside the editor's ranges and expects the nearest limit: 40 becomes channel 16,
// and 60 is first raised to 61, then cut to 32. Indices count from 0 and rows from 1, so encoder 3
// is row 4 and button 5 is row 6.
TEST(TextExportFromImage, ShowsWhatTheEditorShows) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setNibblePair(bank::kGlobalMidiChannelAt, 40);       // spin 0..16
  im.setNibblePair(bank::kTouchsensorSensitivityAt, 60);  // shown as 61, spin 1..32
  im.setNibblePair(bank::kMorphBankAt, 99);               // spin 1..64
  im.at(bank::kMergerTouchFlags) = 0x0C;                  // touch sensor mode 3, spin 0..2; merger on
  im.at(bank::kBankChangeFlags) = 0x07;
  im.at(bank::kSnapshotFlags) = 0x03;                     // bit 1 means nothing
  im.at(bank::kBankNameAt + 4) = 0;                       // name ends at a zero byte
  im.encoder(3, bank::kEncByte0) = 0x05;                  // below the editor's lowest status
  im.labelFormat(3) = 0x20;                               // unknown letter reads as HEX
  // Trailing blanks go, the inner one stays: the row shows "a b".
  im.setLabelText(3, "a b  ");
  im.encoderValue(3) = 0x42;
  im.setEncSpeed(3, 1);
  im.setLedMode(3, 2);
  im.button(5, bank::kButtMode) = 2;
  // This offset counts from 1 and ledMap from 0, so the value turns up in ledMap[1].
  im.setNibblePair(bank::SroutMapOffset(2), 30);          // beyond the list: the stored value
  im.setLedMask(1, 4, 0x8421);
  const ExportValues v = bank::ExportValuesFromImage(im, kRelease, kDate);
  EXPECT_EQ(v.globals.globalMidiChannel, 16);
  EXPECT_EQ(v.globals.touchsensorSensitivity, 32);
  EXPECT_EQ(v.globals.morphBank, 64);
  EXPECT_EQ(v.globals.touchsensorMode, 2);
  EXPECT_EQ(v.globals.mergerMode, 3);
  EXPECT_TRUE(v.globals.sendPCOnBankChange && v.globals.receivePCForBankChange);
  EXPECT_TRUE(v.globals.snapShotAtPowerOn);
  EXPECT_FALSE(v.globals.autoSnapshot);
  EXPECT_EQ(v.bankName, "Samp");
  EXPECT_EQ(v.ledMap[1], 30);
  const std::string text = bank::FormatTextExport(v);
  EXPECT_EQ(LineAt(text, "   4   = "), "   4   = 90 03 [00-7F:42]   ENC_MODE_ABSOLUTE&FAST     LED_PATTERN_2   \"a b\" HEX");
  EXPECT_EQ(LineAt(text, "   6 = "), "   6 = 90 1D 7F @Toggle");
  EXPECT_EQ(LineAt(text, "   1.04 = "), "   1.04 = 1000010000100001");
  EXPECT_EQ(LineAt(text, "[MIDI_MERGER]"), "   krlink_fp");
  EXPECT_EQ(LineAt(text, "[SNAPSHOT_AT_POWERON]"), "   enabled");
}

TEST(TextExportDate, StandardFormIndependentOfLocale) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; after this, old only tells
  // whether TZ was set.
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(bank::ExportDateText(1096113787), "Sat Sep 25 12:03:07 2004");
  // A one-digit day is padded with a blank, not a zero.
  EXPECT_EQ(bank::ExportDateText(1093997000), "Wed Sep  1 00:03:20 2004");
  // An unset TZ is removed again rather than set to empty, and tzset makes the C library reread
  // it. The checks above are EXPECT, so a failed one still reaches this and later tests keep their
  // time zone.
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}
