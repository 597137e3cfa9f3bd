/*
 * Works out the box-wide options held by a bank, clamped, and writes them into a copy, so the
 * input stays as it was.
 */
#include "bank_as_shown.h"

#include "field_table.h"

namespace bank {

GlobalOptions ShownGlobalOptions(const BankImage& image) {
  GlobalOptions g;
  // No clamp is needed: mergerMode() builds its result from two bits, so it is 0..3.
  g.mergerMode = image.mergerMode();
  g.touchsensorMode = kTouchsensorModeSetting.range.clamp(image.touchsensorMode());
  g.sendPCOnBankChange = kSendPcSetting.on(image);
  g.receivePCForBankChange = kReceivePcSetting.on(image);
  g.snapShotAtPowerOn = kSnapShotAtPowerOnSetting.on(image);
  g.autoSnapshot = kAutoSnapshotSetting.on(image);
  g.globalMidiChannel = kGlobalMidiChannelSetting.range.clamp(image.globalMidiChannel());
  g.touchsensorSensitivity = kTouchsensorSensitivitySetting.range.clamp(image.touchsensorSensitivity());
  g.morphBank = kMorphBankSetting.range.clamp(image.morphBank());
  return g;
}

BankImage BankAsShown(const BankImage& image, const GlobalOptions& page) {
  BankImage shown = image;
  RewriteGlobalSettings(shown, page);
  return shown;
}

// Can differ from `image` even without an edit: a stored value out of range comes back clamped.
BankImage BankAsShown(const BankImage& image) { return BankAsShown(image, ShownGlobalOptions(image)); }

}  // namespace bank
