#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/Unit1.h"
#include "bank/bank_image.h"
#include "page_layout.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/change_signals.h"
#include "platform/spin_edit.h"

namespace {

QStringList SroutFunctions() {
  QStringList items = {"Default Setting"};
  for (int sr = 1; sr <= 8; ++sr)
    items << QString("DIN SR #%1 (Button ID #%2-%3)").arg(sr).arg(8 * (sr - 1)).arg(8 * sr - 1);
  items << "Group Number (1 of 8)" << "Bank Number (1 of 8)";
  for (int r = 11; r <= 15; ++r) items << "reserved";
  for (int e = 0; e < 8; ++e) items << QString("MIDI Status rec. for Entry #%1-%2").arg(8 * e).arg(8 * e + 7);
  return items;
}

// The option boxes show their caption on the left of the box.
QCheckBox* CaptionLeft(QCheckBox* box) {
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

}  // namespace

void TForm1::BuildBoxConfigPage() {
  using namespace editor;
  QWidget* page = BoxSettingsTabsheet;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(8, 6, 8, 6);
  pageLayout->setSpacing(6);

  // Box-wide settings: bank name and merger above, options on the left, numbers on the right.
  QGroupBox* box = NewGroup(page, "Box Config");
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(10, 6, 10, 8);
  grid->setVerticalSpacing(4);
  grid->setHorizontalSpacing(8);
  BankNameEdit = NewEdit(box, "BankNameEdit", 16, "Default Bank");
  MIDIMergerMode = NewList(box, "MIDIMergerMode", {"MIDI Merger off", "MIDI Merger on", "Knobrig Link EP", "Knobrig Link FP"});
  SnapShotAtPowerOn = CaptionLeft(NewCheck(box, "SnapShotAtPowerOn", "SnapShot at PowerOn :"));
  AutoSnapshot = CaptionLeft(NewCheck(box, "AutoSnapshot", "Auto Snapshot :"));
  SendPCOnBankChange = CaptionLeft(NewCheck(box, "SendPCOnBankChange", "Send PC On Bank Change :"));
  ReceivePCForBankChange = CaptionLeft(NewCheck(box, "ReceivePCForBankChange", "Receive PC For Bank Change :"));
  GlobalMIDIChannel = NewSpin(box, "GlobalMIDIChannel", 0, 16, 0);
  TouchsensorSensitivity = NewSpin(box, "TouchsensorSensitivity", 1, 32, 1);
  TouchsensorMode = NewSpin(box, "TouchsensorMode", 0, 2, 0);
  MorphBank = NewSpin(box, "MorphBank", 1, 64, 1);

  grid->addWidget(NewCaption(box, "Bank Name :", BankNameEdit), 0, 0);
  grid->addWidget(BankNameEdit, 0, 1, 1, 2);
  grid->addWidget(MIDIMergerMode, 0, 4, 1, 2);
  QCheckBox* options[] = {SnapShotAtPowerOn, AutoSnapshot, SendPCOnBankChange, ReceivePCForBankChange};
  TCSpinEdit* numbers[] = {GlobalMIDIChannel, TouchsensorSensitivity, TouchsensorMode, MorphBank};
  const char* numberCaptions[] = {" Global MIDI Channel :", " Touchsensor Sensitivity :", " Touchsensor Mode :", " Morph Bank :"};
  for (int r = 0; r < 4; ++r) {
    // Layout alignment is taken in the widget's own direction: "left" puts these boxes at the right.
    grid->addWidget(options[r], r + 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(NewCaption(box, numberCaptions[r], numbers[r]), r + 1, 4);
    grid->addWidget(numbers[r], r + 1, 5);
  }
  grid->setColumnStretch(3, 1);
  pageLayout->addWidget(box);

  // LED ring patterns: the selectors on the left, the 16 LEDs of the entry in one row.
  QGroupBox* leds = NewGroup(page, "LED Ring Patterns");
  auto* ledGrid = new QGridLayout(leds);
  ledGrid->setContentsMargins(10, 6, 10, 8);
  ledGrid->setVerticalSpacing(2);
  ledGrid->setHorizontalSpacing(4);
  LEDPattern_Nr = NewSpin(leds, "LEDPattern_Nr", 1, 4, 1);
  LEDPattern_Entry = NewSpin(leds, "LEDPattern_Entry", 1, 32, 1);
  ledGrid->addWidget(NewCaption(leds, "Pattern #", LEDPattern_Nr), 0, 0);
  ledGrid->addWidget(LEDPattern_Nr, 0, 1);
  ledGrid->addWidget(NewCaption(leds, "Entry #", LEDPattern_Entry), 1, 0);
  ledGrid->addWidget(LEDPattern_Entry, 1, 1);
  ledGrid->setColumnMinimumWidth(2, 16);
  ledGrid->setColumnStretch(2, 1);
  for (int k = 1; k <= 16; ++k) {
    const QByteArray name = "LEDPattern_CB" + QByteArray::number(k);
    QCheckBox* cb = NewCheck(leds, name.constData(), "");
    LEDPattern_CB[k - 1] = cb;
    auto* number = NewLabel(leds, nullptr, QString::number(k));
    number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ledGrid->addWidget(number, 0, 2 + k, Qt::AlignHCenter | Qt::AlignBottom);
    ledGrid->addWidget(cb, 1, 2 + k, Qt::AlignHCenter);
    OnStateChange(cb, [this, k] { LEDPattern_CBClick(k); });
  }
  pageLayout->addWidget(leds);

  // DOUT shift-register map: SR #1..4 on the left, #5..8 on the right.
  QGroupBox* map = NewGroup(page, "DOUT Shiftregister Map");
  auto* mapGrid = new QGridLayout(map);
  mapGrid->setContentsMargins(10, 6, 10, 8);
  mapGrid->setVerticalSpacing(4);
  mapGrid->setHorizontalSpacing(8);
  const QStringList functions = SroutFunctions();
  for (int j = 1; j <= bank::kSroutCount; ++j) {
    const QByteArray name = "SROUT_Map_" + QByteArray::number(j);
    TComboBox* list = NewEditableList(map, name.constData(), functions);
    list->setMaxVisibleItems(24);
    list->setMinimumContentsLength(26);
    SROUT_Map[j - 1] = list;
    const int row = (j - 1) % 4;
    const int col = (j - 1) / 4 * 3;
    mapGrid->addWidget(NewCaption(map, QString("SR #%1").arg(j), list), row, col);
    mapGrid->addWidget(list, row, col + 1);
    OnChange(list, [this, j] { SROUT_MapChange(j); });
  }
  mapGrid->setColumnMinimumWidth(2, 8);
  pageLayout->addWidget(map);
  pageLayout->addStretch(1);

  OnChange(BankNameEdit, [this] { BankNameEditChange(); });
  OnChange(MIDIMergerMode, [this] { MIDIMergerModeChange(); });
  OnChange(GlobalMIDIChannel, [this] { GlobalMIDIChannelChange(); });
  OnChange(TouchsensorSensitivity, [this] { TouchsensorSensitivityChange(); });
  OnChange(MorphBank, [this] { MorphBankChange(); });
  OnChange(LEDPattern_Nr, [this] { LEDPattern_NrChange(); });
  OnChange(LEDPattern_Entry, [this] { LEDPattern_EntryChange(); });
}
