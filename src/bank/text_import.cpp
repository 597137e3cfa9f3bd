/*
 * Parses banktool text line by line into a bank image and hands the image over only if no fault
 * was found. The Importer's run splits the text, readLine follows the sections and gives each
 * entry line to a Cursor, and the readers behind readEntry check a line to its end before they
 * store anything from it. Arrays of line numbers remember where a section or entry was given; they
 * serve the messages about duplicates and the completeness check at the end. Lines count from 1,
 * so 0 in these arrays means not given yet.
 */
#include "text_import.h"

#include <array>
#include <iterator>

#include "default_bank.h"
#include "field_table.h"
#include "format.h"
#include "text_rules.h"

namespace bank {

namespace {

// Reading stops at this many faults; run then adds one more entry that says so.
constexpr int kMaxErrors = 20;

// The names a list's values have in the text, without the padding the export gives them.
std::string WordList(const ListField& list) {
  std::string words;
  // The encoder speeds, for example, give "NORMAL, FAST, SLOW".
  for (int v = 0; v < list.count(); ++v) words += (v ? ", " : "") + TrimTrailingSpace(std::string(list.exportName(v)));
  return words;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Valid only for characters that IsHex accepts. Setting bit 0x20 folds upper case into lower, so B
// and b both give 11.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Reads one line token by token; the first fault is kept as the line's message.
class Cursor {
 public:
  // Keeps a view and no copy, so the line's text must outlive the cursor.
  explicit Cursor(std::string_view line) : s_(line) {}

  const std::string& error() const { return error_; }
  // An empty message stands for no fault, so the messages given to the fail functions must not be
  // empty.
  bool failed() const { return !error_.empty(); }

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  bool expect(char c, const char* where) {
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    // Blanks are already skipped here, so the column points at the character that was found
    // instead.
    return fail(Format("expected '%c' %s", c, where));
  }

  // Exactly two hexadecimal digits, in the range.
  bool hex(int& value, Range range, const char* what) {
    const int lo = range.lo, hi = range.hi;
    skipSpace();
    const size_t at = pos_;
    // The length test comes first and guards the two reads after it. The last test refuses a third
    // digit, so 7F0 is a fault and not 7F with a 0 left over.
    if (pos_ + 2 > s_.size() || !IsHex(s_[pos_]) || !IsHex(s_[pos_ + 1]) ||
        (pos_ + 2 < s_.size() && IsHex(s_[pos_ + 2]))) {
      return fail(Format("expected two hexadecimal digits for the %s", what));
    }
    value = HexValue(s_[pos_]) * 16 + HexValue(s_[pos_ + 1]);
    pos_ += 2;
    // The position has moved past the digits, so the saved one is reported. The value has been
    // overwritten by now, and callers must not use it after a false.
    if (value < lo || value > hi) return failAt(at, Format("%s %02X is out of range (%02X..%02X)", what, value, lo, hi));
    return true;
  }

  // A decimal number in the range.
  bool number(int& value, Range range, const char* what) {
    const int lo = range.lo, hi = range.hi;
    skipSpace();
    const size_t at = pos_;
    // At most six digits are taken, which keeps the number far from overflow. A seventh is
    // reported as too long, even if the digits before it are zeros.
    long v = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && pos_ - at < 6) v = v * 10 + (s_[pos_++] - '0');
    if (pos_ == at) return fail(Format("expected a number for the %s", what));
    if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') return failAt(at, Format("the %s is too long", what));
    value = static_cast<int>(v);
    if (value < lo || value > hi) return failAt(at, Format("%s %d is out of range (%d..%d)", what, value, lo, hi));
    return true;
  }

  // A run of characters up to a blank or one of & " = [ ].
  bool word(std::string& out, const char* what) {
    skipSpace();
    const size_t at = pos_;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      // The minus, the bar and the @ do not end a word, so "+-HEX|" and "@OnOff" are read whole,
      // while the & ends a mode that has no padding before it.
      if (c == ' ' || c == '\t' || c == '&' || c == '"' || c == '=' || c == '[' || c == ']') break;
      ++pos_;
    }
    if (pos_ == at) return fail(Format("expected the %s", what));
    out.assign(s_.substr(at, pos_ - at));
    // Kept so that a caller who rejects the word later can still point at its start.
    wordAt_ = at;
    return true;
  }

  // A word that names one of the list's values, giving the value. With `numbers`, a value
  // without a name, which the export writes as its number, is taken up to the most the field holds.
  bool choice(int& value, const ListField& list, const char* what, bool numbers = false) {
    std::string w;
    if (!word(w, what)) return false;
    // Names must match in case as well; the export's padding never gets into the word, since a
    // blank ends it.
    value = list.valueOfName(w);
    if (value >= 0) return true;
    // The order matters: std::stoi runs only on one to three digits, so it can neither throw nor
    // overflow. A button mode, stored up to 0x7F, is taken as 127 but refused as 128.
    if (numbers && w.find_first_not_of("0123456789") == std::string::npos && w.size() <= 3 &&
        std::stoi(w) <= list.storedMax) {
      value = std::stoi(w);
      return true;
    }
    return failAt(wordAt_, Format("unknown %s '%s' (expected %s)", what, w.c_str(), WordList(list).c_str()));
  }

  // Text in double quotes, its escapes read back; the closing quote is the last one on the line,
  // so a quote inside the text is kept.
  bool quoted(std::string& out, const char* what) {
    if (!expect('"', what)) return false;
    const size_t close = s_.rfind('"');
    // With only the opening quote on the line, the search finds that one, which lies before the
    // position. An empty text has its closing quote right at the position and passes.
    if (close == std::string_view::npos || close < pos_) return fail("the closing '\"' is missing");
    std::string message;
    size_t at = 0;
    // The fault's place is counted within the quoted part, so the part's start is added to get the
    // place in the line.
    if (!UnescapeQuotedText(s_.substr(pos_, close - pos_), out, message, at)) return failAt(pos_ + at, message);
    pos_ = close + 1;
    return true;
  }

  // The readers call this before storing, so leftover text spoils the whole line. That includes a
  // remark after an entry, because # starts a comment only at the beginning of a line.
  bool end() {
    skipSpace();
    if (pos_ < s_.size()) return fail(Format("unexpected text '%s'", std::string(s_.substr(pos_)).c_str()));
    return true;
  }

  size_t pos() const { return pos_; }
  size_t lastWordAt() const { return wordAt_; }

  bool fail(const std::string& message) { return failAt(pos_, message); }
  // A fault of the line as a whole, without a column.
  bool failLine(const std::string& message) {
    // Later faults are dropped, as they mostly follow from the first. Returning false lets callers
    // chain the reads with && and stop at the fault.
    if (error_.empty()) error_ = message;
    return false;
  }
  bool failAt(size_t at, const std::string& message) {
    // Positions count from 0 and columns from 1.
    if (error_.empty()) error_ = Format("%s (column %zu)", message.c_str(), at + 1);
    return false;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
  size_t wordAt_ = 0;
  std::string error_;
};

constexpr int kNoSection = -1;

const char* SectionName(int s) { return kSectionNames[s].data(); }  // the names are literals

// Sections that list entries rather than hold one value.
bool IsList(int s) { return s == kLedMapSection || s == kEncsSection || s == kButtonsSection || s == kLedPatternsSection; }

// How an entry of a list is named in the text: numbers from 1, pattern entries as "p.EE".
std::string EntryKey(int section, size_t i) {
  // Reverses the index that readPatternLine forms as pattern times entry count plus entry.
  if (section == kLedPatternsSection) return Format("%zu.%02zX", i / kPatternEntryCount, i % kPatternEntryCount);
  return Format("%zu", i + 1);
}

// "3, 5-9, 12" for the entries of a list that no line gave.
template <size_t N>
std::string MissingRanges(int section, const std::array<int, N>& lineOf) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (lineOf[i]) continue;
    // Extends the gap to its last missing entry. If encoders 3 and 5 to 9 are missing, i = 2 stays
    // alone and gives "3", then i = 4 runs to j = 8 and gives "5-9".
    size_t j = i;
    while (j + 1 < N && !lineOf[j + 1]) ++j;
    out += (out.empty() ? "" : ", ") + EntryKey(section, i) + (i == j ? "" : "-" + EntryKey(section, j));
    i = j;
  }
  return out;
}

// The sections that hold one number or one switch of the box-wide options.
struct NumberSection {
  const BoxSetting& setting;
  const char* what;
  int GlobalOptions::*value;
};
// Ties a section to its range, its wording in messages and the option it fills. A one-value
// section needs a row here or in kSwitchSections, or a case of its own in readEntry; otherwise its
// line would be accepted without being read.
const NumberSection kNumberSections[] = {
    {kGlobalMidiChannelSetting, "global MIDI channel", &GlobalOptions::globalMidiChannel},
    {kMorphBankSetting, "morph bank", &GlobalOptions::morphBank},
    {kTouchsensorSensitivitySetting, "touch sensor sensitivity", &GlobalOptions::touchsensorSensitivity},
    {kTouchsensorModeSetting, "touch sensor mode", &GlobalOptions::touchsensorMode},
};
struct SwitchSection {
  const BoxSetting& setting;
  bool GlobalOptions::*value;
};
const SwitchSection kSwitchSections[] = {
    {kSnapShotAtPowerOnSetting, &GlobalOptions::snapShotAtPowerOn},
    {kAutoSnapshotSetting, &GlobalOptions::autoSnapshot},
    {kSendPcSetting, &GlobalOptions::sendPCOnBankChange},
    {kReceivePcSetting, &GlobalOptions::receivePCForBankChange},
};

class Importer {
 public:
  ImportResult run(std::string_view text) {
    // Bytes that the text has no word for, such as the reserved ones, keep the default bank's
    // contents.
    image_ = DefaultBankImage();
    size_t start = 0;
    int lineNo = 0;
    while (start < text.size() && result_.errors.size() < kMaxErrors) {
      size_t nl = text.find('\n', start);
      // A last line without a line end is still read. Start then lies beyond the text and the loop
      // ends.
      if (nl == std::string_view::npos) nl = text.size();
      std::string_view line = text.substr(start, nl - start);
      // Takes both CR LF and plain LF line ends.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      start = nl + 1;
      ++lineNo;
      readLine(line, lineNo);
    }
    if (result_.errors.size() >= kMaxErrors) {
      // The completeness check is left out in this case, since sections not reached yet would be
      // reported as missing.
      result_.errors.push_back({lineNo, "too many errors, reading stopped"});
    } else {
      checkComplete();
    }
    if (result_.errors.empty()) {
      // Several options share a byte, such as the two snapshot switches. They are therefore
      // gathered in options_, in whatever order the sections come, and written together once the
      // text has proved faultless.
      RewriteGlobalSettings(image_, options_);
      result_.image = image_;
      result_.accepted = true;
    }
    // Moves the result out and leaves the line arrays filled, so an Importer is good for one run.
    return std::move(result_);
  }

 private:
  void error(int line, const std::string& message) { result_.errors.push_back({line, message}); }

  void readLine(std::string_view line, int lineNo) {
    for (char c : line) {
      // Tested before comments are recognised, so these must be 7-bit too. The cast is needed
      // because char may be signed, and a byte such as 0xE4 would then compare as negative.
      if (c == 0 || static_cast<unsigned char>(c) >= 0x80) {
        error(lineNo, "the line holds a character outside 7-bit ASCII");
        return;
      }
    }
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#' || line[first] == ';') return;
    std::string_view body = line.substr(first);
    if (body[0] == '[') {
      const size_t close = body.find(']');
      // Only blanks may follow the closing bracket.
      if (close == std::string_view::npos || body.find_first_not_of(" \t", close + 1) != std::string_view::npos) {
        error(lineNo, "malformed section header");
        return;
      }
      const std::string name(body.substr(1, close - 1));
      int s = kNoSection;
      for (int i = 0; i < kSectionCount; ++i) {
        // The name is compared as it stands, without trimming, so "[ ENCS ]" is unknown.
        if (name == kSectionNames[i]) s = i;
      }
      if (s == kNoSection) {
        error(lineNo, Format("unknown section [%s]", name.c_str()));
        section_ = kNoSection;
        // The lines below the unknown header are passed over until the next known one, so the
        // mistake yields one message and not one per line.
        skipping_ = true;
        return;
      }
      skipping_ = false;
      // The first occurrence stands. The body of the second is skipped, or its entries would be
      // reported as duplicates one by one.
      if (headerLine_[s]) {
        error(lineNo, Format("section [%s] given twice (first in line %d)", name.c_str(), headerLine_[s]));
        section_ = kNoSection;
        skipping_ = true;
        return;
      }
      headerLine_[s] = lineNo;
      section_ = s;
      return;
    }
    if (skipping_) return;  // the body of a section already reported
    if (section_ == kNoSection) {
      error(lineNo, "text outside a section");
      return;
    }
    if (!IsList(section_)) {
      if (valueLine_[section_]) {
        error(lineNo, Format("[%s] holds one value, given already in line %d", SectionName(section_), valueLine_[section_]));
        return;
      }
      // Noted before the value is read, so a faulty value is not reported a second time as a
      // missing one.
      valueLine_[section_] = lineNo;
    }
    // Gets the line with its indentation, so that the reported columns match the file.
    Cursor c(line);
    readEntry(c, lineNo);
    if (c.failed()) {
      error(lineNo, c.error());
      // Tells the final check not to list gaps in this section, since the entry on the faulty line
      // would show up as missing.
      faulty_[section_] = true;
    }
  }

  void readEntry(Cursor& c, int lineNo) {
    int v = 0;
    switch (section_) {
      case kTypeSection: {
        std::string type;
        if (!c.word(type, "device type") || !c.end()) return;
        if (type != kDeviceTypeWord) {
          c.failAt(c.lastWordAt(), Format("the text is for device type '%s', not %s", type.c_str(),
                                          std::string(kDeviceTypeWord).c_str()));
        }
        return;
      }
      case kBankNameSection: {
        std::string name;
        c.skipSpace();
        // Saved because the length is judged only after the cursor has passed the closing quote.
        const size_t nameAt = c.pos();
        if (!c.quoted(name, "before the bank name") || !c.end()) return;
        // The export pads the name to its full width, so the blanks are cut before the length is
        // checked: "LIVE" and 12 blanks come back as LIVE.
        name = TrimTrailingSpace(name);
        if (name.size() > kBankNameLength) {
          c.failAt(nameAt, Format("the bank name has more than %d characters", kBankNameLength));
          return;
        }
        image_.setBankName(name);
        return;
      }
      case kMidiMergerSection:
        if (c.choice(v, kMergerModeList, "merger mode") && c.end()) options_.mergerMode = v;
        return;
      case kLedMapSection:
        readLedMapLine(c, lineNo);
        return;
      case kEncsSection:
        readEncoderLine(c, lineNo);
        return;
      case kButtonsSection:
        readButtonLine(c, lineNo);
        return;
      case kLedPatternsSection:
        readPatternLine(c, lineNo);
        return;
      default:
        break;
    }
    for (const NumberSection& n : kNumberSections) {
      // The section is compared first, so the cursor moves only for the matching row, and the
      // option is set only if nothing follows the number.
      if (n.setting.section == section_ && c.number(v, n.setting.range, n.what) && c.end()) options_.*n.value = v;
    }
    for (const SwitchSection& w : kSwitchSections) {
      // Item 1 of the switch list is "enabled", item 0 "disabled".
      if (w.setting.section == section_ && c.choice(v, kSwitchList, "switch") && c.end()) options_.*w.value = v == 1;
    }
  }
  // Marks entry i of a list as given in this line; a second line for it is a fault.
  template <size_t N>
  bool claim(Cursor& c, std::array<int, N>& lineOf, size_t i, const char* what, int lineNo) {
    // The readers claim an entry as their last check, so a faulty line does not take the number,
    // and a duplicate leaves the values of the first line in place.
    if (lineOf[i]) {
      return c.failLine(Format("%s %s is given twice (first in line %d)", what, EntryKey(section_, i).c_str(), lineOf[i]));
    }
    lineOf[i] = lineNo;
    return true;
  }

  void readLedMapLine(Cursor& c, int lineNo) {
    std::string key;
    int fn = 0;
    if (!c.word(key, "shift register name LED_SR1 .. LED_SR8")) return;
    const size_t digit = kLedMapKey.size();
    // The length must be exactly the key and one digit: LED_SR10 fails on its length, LED_SR9 on
    // its digit.
    if (key.size() != digit + 1 || key.compare(0, digit, kLedMapKey) != 0 || key[digit] < '1' ||
        key[digit] > '0' + kSroutCount) {
      c.failAt(c.lastWordAt(), Format("unknown shift register '%s' (expected LED_SR1 .. LED_SR8)", key.c_str()));
      return;
    }
    const int j = key[digit] - '0';
    // Functions without an item are kept as stored, so any value the two nibbles hold is taken.
    if (!c.expect('=', "after the shift register name") || !c.number(fn, {0, kSroutFunctionList.storedMax}, "function") ||
        !c.end() || !claim(c, sroutLine_, j - 1, "shift register", lineNo)) {
      return;
    }
    image_.setNibblePair(SroutMapOffset(j), fn);
  }

  void readEncoderLine(Cursor& c, int lineNo) {
    int n = 0, status = 0, data = 0, min = 0, max = 0, value = 0, mode = 0, speed = 0, led = 0;
    std::string label, format;
    // Reads the tokens in the order the export writes them. The chain stops at the first fault, so
    // nothing is read from a wrong place, and the values wait in locals until the line is
    // accepted.
    if (!c.number(n, {1, kEncoderCount}, "encoder number") || !c.expect('=', "after the encoder number") ||
        !c.hex(status, kStatusRange, "status") || !c.hex(data, kDataRange, "data byte") ||
        !c.expect('[', "before the range") || !c.hex(min, kDataRange, "minimum") || !c.expect('-', "between minimum and maximum") ||
        !c.hex(max, kDataRange, "maximum") || !c.expect(':', "before the value") || !c.hex(value, kDataRange, "value") ||
        !c.expect(']', "after the value") || !c.choice(mode, kEncModeList, "encoder mode", true) ||
        !c.expect('&', "between mode and speed") || !c.choice(speed, kEncSpeedList, "speed", true) ||
        !c.choice(led, kLedModeList, "LED pattern", true)) {
      return;
    }
    c.skipSpace();
    // The length is checked after the format word has been read, so the label's column is kept for
    // that message.
    const size_t labelAt = c.pos();
    if (!c.quoted(label, "before the label") || !c.word(format, "label format")) return;
    const int formatIndex = kLabelModeList.valueOfName(format);
    // Unlike mode, speed and LED pattern, the format has no number form, so only the eight names
    // pass.
    if (formatIndex < 0) {
      c.failAt(c.lastWordAt(), Format("unknown label format '%s' (expected %s)", format.c_str(), WordList(kLabelModeList).c_str()));
      return;
    }
    if (!c.end()) return;
    label = TrimTrailingSpace(label);  // as the encoder page shows a label
    if (label.size() > kLabelTextLength) {
      c.failAt(labelAt, Format("the label has more than %d characters", kLabelTextLength));
      return;
    }
    // Must come before the writes below, or a second line for the encoder would overwrite the
    // first one's values.
    if (!claim(c, encoderLine_, n - 1, "encoder", lineNo)) return;
    const int e = n - 1;
    // Bit 7 is dropped for storage and set again by the export: B0 is kept as 30.
    image_.encoder(e, kEncByte0) = static_cast<uint8_t>(status & 0x7F);
    image_.encoder(e, kEncByte1) = static_cast<uint8_t>(data);
    image_.encoder(e, kEncMin) = static_cast<uint8_t>(min);
    image_.encoder(e, kEncMax) = static_cast<uint8_t>(max);
    image_.encoderValue(e) = static_cast<uint8_t>(value);
    // The reads above limit the mode to 0x0F and the speed to 7, so the two cannot overlap:
    // ENC_MODE_40SPEED with SLOW is 1 | 2 << 4 = 0x21.
    image_.optionsByte0(e) = static_cast<uint8_t>(mode | speed << 4);
    image_.optionsByte1(e) = static_cast<uint8_t>(led);
    image_.labelFormat(e) = LabelFormatLetter(formatIndex);
    image_.setLabelText(e, label);
  }

  void readButtonLine(Cursor& c, int lineNo) {
    int b = 0, status = 0, d1 = 0, d2 = 0, mode = 0;
    if (!c.number(b, {1, kButtonCount}, "button number") || !c.expect('=', "after the button number") ||
        !c.hex(status, kStatusRange, "status") || !c.hex(d1, kDataRange, "data byte 1") ||
        !c.hex(d2, kDataRange, "data byte 2") || !c.choice(mode, kButtonModeList, "button mode", true) || !c.end() ||
        !claim(c, buttonLine_, b - 1, "button", lineNo)) {
      return;
    }
    // The text counts buttons from 1, the image from 0.
    image_.button(b - 1, kButtByte0) = static_cast<uint8_t>(status & 0x7F);
    image_.button(b - 1, kButtByte1) = static_cast<uint8_t>(d1);
    image_.button(b - 1, kButtByte2) = static_cast<uint8_t>(d2);
    image_.button(b - 1, kButtMode) = static_cast<uint8_t>(mode);
  }

  void readPatternLine(Cursor& c, int lineNo) {
    int p = 0, e = 0;
    std::string bits;
    // The number ends at the point, and the entry needs two hexadecimal digits: 1.0A is pattern 1,
    // entry 10, while 1.A is refused.
    if (!c.number(p, {0, kPatternCount - 1}, "pattern number") || !c.expect('.', "after the pattern number") ||
        !c.hex(e, {0, kPatternEntryCount - 1}, "entry") || !c.expect('=', "after the entry") ||
        !c.word(bits, "16 LED digits")) {
      return;
    }
    if (bits.size() != 16 || bits.find_first_not_of("01") != std::string::npos) {
      c.failAt(c.lastWordAt(), "expected 16 LED digits, each 0 or 1");
      return;
    }
    if (!c.end() || !claim(c, patternLine_, static_cast<size_t>(p * kPatternEntryCount + e), "pattern entry", lineNo)) return;
    uint16_t mask = 0;
    // Shifts the digits in from the left, the reverse of the export's LedBits: 0000000000000101
    // ends as mask 5, LEDs 1 and 3.
    for (char bit : bits) mask = static_cast<uint16_t>(mask << 1 | (bit == '1'));  // LED 16 first
    image_.setLedMask(p, e, mask);
  }

  void checkComplete() {
    for (int s = 0; s < kSectionCount; ++s) {
      if (!headerLine_[s]) {
        error(0, Format("section [%s] is missing", SectionName(s)));
      } else if (!IsList(s) && !valueLine_[s]) {
        error(headerLine_[s], Format("section [%s] has no value", SectionName(s)));
      }
    }
    missing(kLedMapSection, sroutLine_, "shift registers");
    missing(kEncsSection, encoderLine_, "encoders");
    missing(kButtonsSection, buttonLine_, "buttons");
    missing(kLedPatternsSection, patternLine_, "pattern entries");
  }

  template <size_t N>
  void missing(int s, const std::array<int, N>& lineOf, const char* what) {
    // A section without a header has its own message already; listing its entries too would only
    // repeat it.
    if (!headerLine_[s] || faulty_[s]) return;  // a faulty line of the list is reported already
    const std::string ranges = MissingRanges(s, lineOf);
    if (!ranges.empty()) error(0, Format("[%s] lacks %s %s", SectionName(s), what, ranges.c_str()));
  }

  ImportResult result_;
  BankImage image_;
  // Collects the box-wide settings during reading; the image gets them at the end of run.
  GlobalOptions options_;
  int section_ = kNoSection;
  bool skipping_ = false;
  std::array<int, kSectionCount> headerLine_{};
  std::array<int, kSectionCount> valueLine_{};
  std::array<bool, kSectionCount> faulty_{};
  std::array<int, kSroutCount> sroutLine_{};
  std::array<int, kEncoderCount> encoderLine_{};
  std::array<int, kButtonCount> buttonLine_{};
  std::array<int, kPatternCount * kPatternEntryCount> patternLine_{};
};

}  // namespace

// A fresh Importer for each call, so nothing carries over from one text to the next.
ImportResult ImportText(std::string_view text) { return Importer().run(text); }

}  // namespace bank
