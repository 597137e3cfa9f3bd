#include "bank_diff.h"

#include <array>
#include <initializer_list>

#include "field_names.h"
#include "format.h"

namespace bank {

namespace {

bool IsReserved(int offset) {
  return (offset >= 0x680 && offset < 0x690) || (offset >= 0x6A6 && offset < 0x6B6) ||
         (offset >= 0x6B8 && offset < 0x6BA) || (offset >= 0x6CA && offset < 0x6CC) ||
         (offset >= 0x6D0 && offset < 0x800);
}

// An item text, or the stored number when the editor has no item for it.
std::string ItemOr(const std::string& item, int value) {
  return item.empty() ? Format("no item (%d)", value) : item;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string OnOff(bool on) { return on ? "on" : "off"; }
std::string Decimal(int v) { return Format("%d", v); }

class Differ {
 public:
  Differ(const BankImage& a, const BankImage& b) : a_(a), b_(b) {}

  struct Span {
    int offset;
    int length;
  };

  // One shown field held in the bytes of `spans`; `show` gives its text for a bank.
  template <typename Show>
  void field(const std::string& name, std::initializer_list<Span> spans, Show show) {
    const std::string x = show(a_), y = show(b_);
    if (x == y) return;
    lines_.push_back(name + ": " + x + " -> " + y);
    for (const Span& s : spans) {
      for (int i = 0; i < s.length; ++i) explained_[s.offset + i] = true;
    }
  }
  template <typename Show>
  void field(const std::string& name, int offset, int length, Show show) {
    field(name, {Span{offset, length}}, show);
  }

  std::vector<std::string> finish() {
    for (int i = 0; i < kImageSize; ++i) {
      if (a_.at(i) == b_.at(i) || explained_[i]) continue;
      lines_.push_back(Format("%s 0x%03X: %02X -> %02X", IsReserved(i) ? "Reserved byte" : "Byte", i, a_.at(i), b_.at(i)));
    }
    return std::move(lines_);
  }

 private:
  const BankImage& a_;
  const BankImage& b_;
  std::vector<std::string> lines_;
  std::array<bool, kImageSize> explained_{};
};

void GlobalFields(Differ& d) {
  using B = const BankImage&;
  d.field("Bank name", kBankNameAt, kBankNameLength, [](B im) { return Quoted(im.bankName()); });
  d.field("MIDI Merger", {{kMergerTouchFlags, 1}, {kBankChangeFlags, 1}}, [](B im) { return MergerModeItem(im.mergerMode()); });
  d.field("SnapShot at PowerOn", kSnapshotFlags, 1, [](B im) { return OnOff(im.at(kSnapshotFlags) & 1); });
  d.field("Auto Snapshot", kSnapshotFlags, 1, [](B im) { return OnOff(im.at(kSnapshotFlags) & 4); });
  d.field("Send PC On Bank Change", kBankChangeFlags, 1, [](B im) { return OnOff(im.at(kBankChangeFlags) & 1); });
  d.field("Receive PC For Bank Change", kBankChangeFlags, 1, [](B im) { return OnOff(im.at(kBankChangeFlags) & 2); });
  d.field("Global MIDI Channel", kGlobalMidiChannelAt, 2, [](B im) { return Decimal(im.globalMidiChannel()); });
  d.field("Touchsensor Sensitivity", kTouchsensorSensitivityAt, 2, [](B im) { return Decimal(im.touchsensorSensitivity()); });
  d.field("Touchsensor Mode", kMergerTouchFlags, 1, [](B im) { return Decimal(im.touchsensorMode()); });
  d.field("Morph Bank", kMorphBankAt, 2, [](B im) { return Decimal(im.morphBank()); });
  for (int j = 1; j <= kSroutCount; ++j) {
    d.field(Format("DOUT SR #%d", j), SroutMapOffset(j), 2, [j](B im) {
      return ItemOr(SroutFunctionItem(im.sroutMap(j)), im.sroutMap(j));
    });
  }
}

void EncoderFields(Differ& d, int n) {
  using B = const BankImage&;
  const std::string name = Format("Encoder %d.%d ", n / kEncodersPerGroup + 1, n % kEncodersPerGroup + 1);
  const int entry = EncoderEntryOffset(n);
  d.field(name + "Byte 0", entry, 1, [n](B im) { return Hex2(im.encoder(n, kEncByte0) | 0x80); });
  d.field(name + "Byte 1", entry + 1, 1, [n](B im) { return Hex2(im.encoder(n, kEncByte1)); });
  d.field(name + "Min", entry + 2, 1, [n](B im) { return Hex2(im.encoder(n, kEncMin)); });
  d.field(name + "Max", entry + 3, 1, [n](B im) { return Hex2(im.encoder(n, kEncMax)); });
  d.field(name + "Value", EncoderValueOffset(n), 1, [n](B im) { return Hex2(im.encoderValue(n)); });
  const int options = EncoderOptionsOffset(n);
  d.field(name + "Enc Mode", options, 1, [n](B im) { return ItemOr(EncModeItem(im.encMode(n)), im.encMode(n)); });
  d.field(name + "Enc Speed", options, 1, [n](B im) { return ItemOr(EncSpeedItem(im.encSpeed(n)), im.encSpeed(n)); });
  d.field(name + "Led Ring", options + 1, 1, [n](B im) { return ItemOr(LedModeItem(im.ledMode(n)), im.ledMode(n)); });
  const int label = EncoderLabelOffset(n);
  d.field(name + "Label", label + 1, kLabelTextLength, [n](B im) { return Quoted(im.labelText(n)); });
  d.field(name + "Label Mode", label, 1, [n](B im) { return LabelModeItem(LabelFormatIndex(im.labelFormat(n))); });
}

void ButtonFields(Differ& d, int b) {
  using B = const BankImage&;
  const std::string name = Format("Button %d ", b + 1);
  const int entry = ButtonEntryOffset(b);
  d.field(name + "Byte 0", entry, 1, [b](B im) { return Hex2(im.button(b, kButtByte0) | 0x80); });
  d.field(name + "Byte 1", entry + 1, 1, [b](B im) { return Hex2(im.button(b, kButtByte1)); });
  d.field(name + "Byte 2", entry + 2, 1, [b](B im) { return Hex2(im.button(b, kButtByte2)); });
  d.field(name + "Mode", entry + 3, 1, [b](B im) { return ItemOr(ButtonModeItem(im.button(b, kButtMode)), im.button(b, kButtMode)); });
}

}  // namespace

std::vector<std::string> DiffBanks(const BankImage& a, const BankImage& b) {
  Differ d(a, b);
  GlobalFields(d);
  for (int n = 0; n < kEncoderCount; ++n) EncoderFields(d, n);
  for (int k = 0; k < kButtonCount; ++k) ButtonFields(d, k);
  for (int p = 0; p < kPatternCount; ++p) {
    for (int e = 0; e < kPatternEntryCount; ++e) {
      d.field(Format("LED Pattern #%d Entry #%d", p + 1, e + 1), LedPatternEntryOffset(p, e), 4,
              [p, e](const BankImage& im) { return Format("%04X", im.ledMask(p, e)); });
    }
  }
  return d.finish();
}

}  // namespace bank
