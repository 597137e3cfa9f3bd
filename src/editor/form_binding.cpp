#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "bank/bank_as_shown.h"
#include "bank/bank_image.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"

namespace {

// The box-wide options as the "Box Config" page holds them now.
bank::GlobalOptions PageGlobalOptions(const TForm1& f) {
  bank::GlobalOptions o;
  o.mergerMode = f.MIDIMergerMode->ItemIndex();
  o.touchsensorMode = f.TouchsensorMode->value();
  o.sendPCOnBankChange = f.SendPCOnBankChange->isChecked();
  o.receivePCForBankChange = f.ReceivePCForBankChange->isChecked();
  o.snapShotAtPowerOn = f.SnapShotAtPowerOn->isChecked();
  o.autoSnapshot = f.AutoSnapshot->isChecked();
  o.globalMidiChannel = f.GlobalMIDIChannel->value();
  o.touchsensorSensitivity = f.TouchsensorSensitivity->value();
  o.morphBank = f.MorphBank->value();
  return o;
}

}  // namespace

void TForm1::BuildActionList() {
  VKRIGActionList = new QObject(this);
  VKRIGActionList->setObjectName("VKRIGActionList");
  auto action = [this](QAction*& a, const char* name, void (TForm1::*execute)()) {
    a = new QAction(name, VKRIGActionList);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
  };
  action(LoadSettingsToForm, "LoadSettingsToForm", &TForm1::LoadSettingsToFormExecute);
  action(SaveSettingsFromForm, "SaveSettingsFromForm", &TForm1::SaveSettingsFromFormExecute);
  action(UpdatePotProps, "UpdatePotProps", &TForm1::UpdatePotPropsExecute);
  action(UpdateButtProps, "UpdateButtProps", &TForm1::UpdateButtPropsExecute);
  action(UpdateLEDPatterns, "UpdateLEDPatterns", &TForm1::UpdateLEDPatternsExecute);
  action(SendSysexToKnobrig, "SendSysexToKnobrig", &TForm1::SendSysexToKnobrigExecute);
}

// Shows a freshly taken-over bank on all editor pages. Spin and text fields write what they show
// back through their handlers, so a stored value outside a field's range ends up clamped; lists
// and check boxes write nothing.
void TForm1::LoadSettingsToFormExecute() {
  ShowZezozEriv->setEnabled(true);
  StoreSysex->setEnabled(true);
  // Pages not built yet show the bank when they are.
  bankOwedToPages_ = !editorPagesBuilt_;
  if (bankOwedToPages_) return;
  const bank::BankImage& image = BankImage;
  const bank::GlobalOptions shown = bank::ShownGlobalOptions(image);
  MIDIMergerMode->SetItemIndex(shown.mergerMode);
  SendPCOnBankChange->setChecked(shown.sendPCOnBankChange);
  ReceivePCForBankChange->setChecked(shown.receivePCForBankChange);
  SnapShotAtPowerOn->setChecked(shown.snapShotAtPowerOn);
  AutoSnapshot->setChecked(shown.autoSnapshot);
  GlobalMIDIChannel->setValue(shown.globalMidiChannel);
  MorphBank->setValue(shown.morphBank);
  TouchsensorSensitivity->setValue(shown.touchsensorSensitivity);
  TouchsensorMode->setValue(shown.touchsensorMode);
  BankNameEdit->setText(editor::FromImageText(image.bankName()));
  for (int j = 1; j <= bank::kSroutCount; ++j) SROUT_Map[j - 1]->SetItemIndex(image.sroutMap(j));

  UpdatePotProps->trigger();
  UpdateButtProps->trigger();
  UpdateLEDPatterns->trigger();
}

// Writes the box-wide settings from the editor into the image before an encode or export.
void TForm1::SaveSettingsFromFormExecute() {
  BankImage = BankAsShown();
  KnobCount = 64;
}

bank::BankImage TForm1::BankAsShown() const { return bank::BankAsShown(BankImage, PageGlobalOptions(*this)); }

// Start-up: both pages begin with "9 : Note On " (pages built later do it then).
void TForm1::SelectFirstEventTypes() {
  if (!editorPagesBuilt_) return;
  ButtByte0A->SetItemIndex(0);
  PotByte0A->SetItemIndex(0);
}
