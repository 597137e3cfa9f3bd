/*
 * Compares two banks field by field through the text the editor would show, then sweeps the raw
 * bytes for what is left. The Diff functions hand each field to one Differ, which collects the
 * lines and remembers the bytes they account for. Its finish() has to come last, because it lists
 * the differing bytes that no line has accounted for.
 */
#include "bank_diff.h"

#include <array>
#include <initializer_list>

#include "field_table.h"
#include "format.h"

namespace bank {

namespace {

// Each span covers its start up to, but not including, at + length: one at 0x10 of length 2 covers
// 0x10 and 0x11.
bool IsReserved(int offset) {
  for (const Span& s : kReservedSpans) {
    if (offset >= s.at && offset < s.at + s.length) return true;
  }
  return false;
}

// An item text, or the stored number when the editor has no item for it.
std::string ItemOr(const ListField& list, int value) {
  return list.named(value) ? std::string(list.text(value)) : Format("no item (%d)", value);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string OnOff(bool on) { return std::string(kSwitchList.text(on ? 1 : 0)); }
std::string Decimal(int v) { return Format("%d", v); }

class Differ {
 public:
  Differ(const BankImage& a, const BankImage& b) : a_(a), b_(b) {}

  // One shown field held in the bytes of `spans`; `show` gives its text for a bank.
  template <typename Show>
  void field(const std::string& name, std::initializer_list<Span> spans, Show show) {
    const std::string x = show(a_), y = show(b_);
    // Texts are compared, not bytes. Bytes that differ behind equal texts stay unmarked here, and
    // finish() prints them raw unless another field marks them.
    if (x == y) return;
    lines_.push_back(name + ": " + x + " -> " + y);
    for (const Span& s : spans) {
      for (int i = 0; i < s.length; ++i) explained_[s.at + i] = true;
    }
  }
  template <typename Show>
  void field(const std::string& name, int offset, int length, Show show) {
    field(name, {Span{offset, length}}, show);
  }
  template <typename Show>
  void field(const BoxSetting& s, Show show) {
    field(std::string(s.name), s.at, s.length, show);
  }
  // Field `f` of entry n, named after the entry.
  template <typename Show>
  void field(const std::string& entry, const EntryField& f, int n, Show show) {
    field(entry + std::string(f.name), f.at(n), f.length, show);
  }

  std::vector<std::string> finish() {
    for (int i = 0; i < kImageSize; ++i) {
      if (a_.at(i) == b_.at(i) || explained_[i]) continue;
      lines_.push_back(Format("%s 0x%03X: %02X -> %02X", IsReserved(i) ? "Reserved byte" : "Byte", i, a_.at(i), b_.at(i)));
    }
    // Moves the lines out of the member, which a plain return would copy; call it once, at the
    // end.
    return std::move(lines_);
  }

 private:
  // Held by reference, so both banks must outlive the Differ.
  const BankImage& a_;
  const BankImage& b_;
  std::vector<std::string> lines_;
  std::array<bool, kImageSize> explained_{};
};

void DiffGlobals(Differ& d) {
  using B = const BankImage&;
  d.field(kBankNameSetting, [](B im) { return Quoted(im.bankName()); });
  // The mode takes one bit from each of two bytes, so a change accounts for both.
  d.field(std::string(kMergerSetting.name), {{kMergerSetting.at, kMergerSetting.length}, {kBankChangeFlags, 1}},
          [](B im) { return ItemOr(kMergerModeList, im.mergerMode()); });
  for (const BoxSetting* s : kSwitchSettings) d.field(*s, [s](B im) { return OnOff(s->on(im)); });
  d.field(kGlobalMidiChannelSetting, [](B im) { return Decimal(im.globalMidiChannel()); });
  d.field(kTouchsensorSensitivitySetting, [](B im) { return Decimal(im.touchsensorSensitivity()); });
  d.field(kTouchsensorModeSetting, [](B im) { return Decimal(im.touchsensorMode()); });
  d.field(kMorphBankSetting, [](B im) { return Decimal(im.morphBank()); });
  for (int j = 1; j <= kSroutCount; ++j) {
    d.field(Format("%s #%d", std::string(kSroutFunctionList.name).c_str(), j), SroutMapOffset(j), 2,
            [j](B im) { return ItemOr(kSroutFunctionList, im.sroutMap(j)); });
  }
}

void DiffEncoder(Differ& d, int n) {
  using B = const BankImage&;
  const EncoderFields& f = kEncoderFields;
  // Both parts count from 1: n = 20 gives 20 / 16 + 1 = 2 and 20 % 16 + 1 = 5, so "Encoder 2.5 ".
  const std::string name = Format("Encoder %d.%d ", n / kEncodersPerGroup + 1, n % kEncodersPerGroup + 1);
  // Bit 7 is set for display only: a stored 0x10 shows as 90. Stored 0x10 against 0x90 gives equal
  // texts and is left to finish().
  d.field(name, f.byte0, n, [n](B im) { return Hex2(im.encoder(n, kEncByte0) | 0x80); });
  d.field(name, f.byte1, n, [n](B im) { return Hex2(im.encoder(n, kEncByte1)); });
  d.field(name, f.min, n, [n](B im) { return Hex2(im.encoder(n, kEncMin)); });
  d.field(name, f.max, n, [n](B im) { return Hex2(im.encoder(n, kEncMax)); });
  d.field(name, f.value, n, [n](B im) { return Hex2(im.encoderValue(n)); });
  d.field(name, f.mode, n, [n](B im) { return ItemOr(kEncModeList, im.encMode(n)); });
  d.field(name, f.speed, n, [n](B im) { return ItemOr(kEncSpeedList, im.encSpeed(n)); });
  d.field(name, f.ledRing, n, [n](B im) { return ItemOr(kLedModeList, im.ledMode(n)); });
  d.field(name, f.label, n, [n](B im) { return Quoted(im.labelText(n)); });
  // An unknown format letter shows as item 0, so a change between it and 0x40 makes no line here
  // and is left to finish().
  d.field(name, f.labelMode, n, [n](B im) { return ItemOr(kLabelModeList, LabelFormatIndex(im.labelFormat(n))); });
}

void DiffButton(Differ& d, int b) {
  using B = const BankImage&;
  const ButtonFields& f = kButtonFields;
  const std::string name = Format("Button %d ", b + 1);
  d.field(name, f.byte0, b, [b](B im) { return Hex2(im.button(b, kButtByte0) | 0x80); });
  d.field(name, f.byte1, b, [b](B im) { return Hex2(im.button(b, kButtByte1)); });
  d.field(name, f.byte2, b, [b](B im) { return Hex2(im.button(b, kButtByte2)); });
  d.field(name, f.mode, b, [b](B im) { return ItemOr(kButtonModeList, im.button(b, kButtMode)); });
}

}  // namespace

std::vector<std::string> DiffBanks(const BankImage& a, const BankImage& b) {
  Differ d(a, b);
  DiffGlobals(d);
  for (int n = 0; n < kEncoderCount; ++n) DiffEncoder(d, n);
  for (int k = 0; k < kButtonCount; ++k) DiffButton(d, k);
  for (int p = 0; p < kPatternCount; ++p) {
    for (int e = 0; e < kPatternEntryCount; ++e) {
      // ledMask() reads seven bits of bytes 0 and 2 and one bit of bytes 1 and 3; differences in
      // the other bits are left to finish().
      d.field(Format("LED Pattern #%d Entry #%d", p + 1, e + 1), LedPatternEntryOffset(p, e), 4,
              [p, e](const BankImage& im) { return Format("%04X", im.ledMask(p, e)); });
    }
  }
  return d.finish();
}

}  // namespace bank
