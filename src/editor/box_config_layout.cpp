/*
 * Builds the box settings page as three stacked groups: box-wide settings, LED ring patterns and
 * the shift-register map. The widgets are kept in the form's members, because the change handlers
 * read them back later, and lambdas tie their signals to those handlers. Item lists and number
 * ranges come from the bank's tables.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/Unit1.h"
#include "bank/field_table.h"
#include "page_layout.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/change_signals.h"
#include "platform/spin_edit.h"

namespace {

// The option boxes show their caption on the left of the box.
QCheckBox* CaptionLeft(QCheckBox* box) {
  // Qt draws the indicator at the leading edge, which is the right one in this direction, so the
  // caption lands on its left.
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

// The grid of one of the page's groups.
QGridLayout* GroupGrid(QGroupBox* group, int verticalSpacing, int horizontalSpacing) {
  // Passing the group installs the grid on it, so the group owns the grid and becomes the parent
  // of widgets added later.
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(6, 6, 6, 8);
  grid->setVerticalSpacing(verticalSpacing);
  grid->setHorizontalSpacing(horizontalSpacing);
  return grid;
}

}  // namespace

// Needs BoxSettingsTabsheet to exist and to have no layout yet, since a Qt widget accepts just
// one.
void TForm1::BuildBoxConfigPage() {
  using namespace editor;
  QWidget* page = BoxSettingsTabsheet;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(4, 6, 4, 6);
  pageLayout->setSpacing(6);

  // Box-wide settings: bank name and merger above, options on the left, numbers on the right.
  QGroupBox* box = NewGroup(page, "Box Config");
  auto* grid = GroupGrid(box, 4, 8);
  BankNameEdit = NewEdit(box, "BankNameEdit", bank::kBankNameLength, "Default Bank");
  // MIDIMergerModeChange stores the item index itself, so the order of this table decides the
  // number written to the bank.
  MIDIMergerMode = NewList(box, "MIDIMergerMode", ItemTexts(bank::kMergerModeList));
  MIDIMergerMode->setAccessibleName("MIDI Merger");  // it has no caption
  SnapShotAtPowerOn = CaptionLeft(NewCheck(box, "SnapShotAtPowerOn", "SnapShot at PowerOn :"));
  AutoSnapshot = CaptionLeft(NewCheck(box, "AutoSnapshot", "Auto Snapshot :"));
  SendPCOnBankChange = CaptionLeft(NewCheck(box, "SendPCOnBankChange", "Send PC On Bank Change :"));
  ReceivePCForBankChange = CaptionLeft(NewCheck(box, "ReceivePCForBankChange", "Receive PC For Bank Change :"));
  GlobalMIDIChannel = NewSpin(box, "GlobalMIDIChannel", bank::kGlobalMidiChannelSetting.range, 0);
  TouchsensorSensitivity = NewSpin(box, "TouchsensorSensitivity", bank::kTouchsensorSensitivitySetting.range, 1);
  TouchsensorMode = NewSpin(box, "TouchsensorMode", bank::kTouchsensorModeSetting.range, 0);
  MorphBank = NewSpin(box, "MorphBank", bank::kMorphBankSetting.range, 1);

  grid->addWidget(NewCaption(box, "Bank Name :", BankNameEdit), 0, 0);
  grid->addWidget(BankNameEdit, 0, 1, 1, 2);
  grid->addWidget(MIDIMergerMode, 0, 4, 1, 2);
  // The three arrays run in parallel and must keep the same order. For r = 2, row 3 gets
  // SendPCOnBankChange on the left and " Touchsensor Mode :" with its field on the right; row 0 is
  // taken by the bank name and merger.
  QCheckBox* options[] = {SnapShotAtPowerOn, AutoSnapshot, SendPCOnBankChange, ReceivePCForBankChange};
  TCSpinEdit* numbers[] = {GlobalMIDIChannel, TouchsensorSensitivity, TouchsensorMode, MorphBank};
  const char* numberCaptions[] = {" Global MIDI Channel :", " Touchsensor Sensitivity :", " Touchsensor Mode :", " Morph Bank :"};
  for (int r = 0; r < 4; ++r) {
    // Layout alignment is taken in the widget's own direction: "left" puts these boxes at the right.
    grid->addWidget(options[r], r + 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(NewCaption(box, numberCaptions[r], numbers[r]), r + 1, 4);
    grid->addWidget(numbers[r], r + 1, 5);
  }
  // Column 3 holds no widget; as it takes the spare width, the numbers stay at the right edge.
  grid->setColumnStretch(3, 1);
  pageLayout->addWidget(box);

  // LED ring patterns: the selectors on the left, the 16 LEDs of the entry in one row.
  QGroupBox* leds = NewGroup(page, "LED Ring Patterns");
  auto* ledGrid = GroupGrid(leds, 2, 4);
  LEDPattern_Nr = NewSpin(leds, "LEDPattern_Nr", 1, bank::kPatternCount, 1);
  LEDPattern_Entry = NewSpin(leds, "LEDPattern_Entry", 1, bank::kPatternEntryCount, 1);
  ledGrid->addWidget(NewCaption(leds, "Pattern #", LEDPattern_Nr), 0, 0);
  ledGrid->addWidget(LEDPattern_Nr, 0, 1);
  ledGrid->addWidget(NewCaption(leds, "Entry #", LEDPattern_Entry), 1, 0);
  ledGrid->addWidget(LEDPattern_Entry, 1, 1);
  ledGrid->setColumnMinimumWidth(2, 16);
  // Column 2 is an empty gap of at least 16 pixels that absorbs spare width, so the LEDs start in
  // column 3.
  ledGrid->setColumnStretch(2, 1);
  for (int k = 1; k <= 16; ++k) {
    // k counts from 1 in the widget name, the label and the handler, but the member array counts
    // from 0, hence k - 1. The grid column is 2 + k, from 3 for the first LED to 18 for the last.
    const QByteArray name = "LEDPattern_CB" + QByteArray::number(k);
    QCheckBox* cb = NewCheck(leds, name.constData(), "");
    LEDPattern_CB[k - 1] = cb;
    auto* number = NewLabel(leds, nullptr, QString::number(k));
    number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ledGrid->addWidget(number, 0, 2 + k, Qt::AlignHCenter | Qt::AlignBottom);
    ledGrid->addWidget(cb, 1, 2 + k, Qt::AlignHCenter);
    // k is captured by value, so each box keeps its own number after the loop ends.
    OnStateChange(cb, [this, k] { LEDPattern_CBClick(k); });
  }
  pageLayout->addWidget(leds);
  // A screen reader names each LED box by the pattern shown and its place in the row.
  auto nameLeds = [this] {
    // With pattern 3 and entry 5 selected, box 7 is named "LED ring pattern 3, step 7" and
    // described as "LED 7 of entry 5". The lambda captures just the form, so it stays usable after
    // this method returns.
    for (int k = 1; k <= 16; ++k) {
      LEDPattern_CB[k - 1]->setAccessibleName(QString("LED ring pattern %1, step %2").arg(LEDPattern_Nr->value()).arg(k));
      LEDPattern_CB[k - 1]->setAccessibleDescription(QString("LED %1 of entry %2").arg(k).arg(LEDPattern_Entry->value()));
    }
  };
  // Called once by hand, because valueChanged reports later changes and not the starting values.
  nameLeds();
  connect(LEDPattern_Nr, &QSpinBox::valueChanged, this, nameLeds);
  connect(LEDPattern_Entry, &QSpinBox::valueChanged, this, nameLeds);

  // DOUT shift-register map: SR #1..4 on the left, #5..8 on the right.
  QGroupBox* map = NewGroup(page, "DOUT Shiftregister Map");
  auto* mapGrid = GroupGrid(map, 4, 4);
  mapGrid->setContentsMargins(5, 6, 5, 8);  // the longest functions need all the width there is
  // SROUT_MapChange writes the index of the chosen item, so these texts must stay in the order of
  // the stored function numbers.
  const QStringList functions = ItemTexts(bank::kSroutFunctionList);
  for (int j = 1; j <= bank::kSroutCount; ++j) {
    const QByteArray name = "SROUT_Map_" + QByteArray::number(j);
    TComboBox* list = NewEditableList(map, name.constData(), functions);
    list->setMaxVisibleItems(bank::kSroutFunctionList.count());
    FitToItems(list);
    SROUT_Map[j - 1] = list;
    // Fills downwards, four to a column pair. SR #6 gives row 5 % 4 = 1 and column 5 / 4 * 3 = 3,
    // with its list in column 4; the integer division has to come before the multiplication.
    const int row = (j - 1) % 4;
    const int col = (j - 1) / 4 * 3;
    mapGrid->addWidget(NewCaption(map, QString("SR #%1").arg(j), list), row, col);
    mapGrid->addWidget(list, row, col + 1);
    OnChange(list, [this, j] { SROUT_MapChange(j); });
  }
  mapGrid->setColumnMinimumWidth(2, 4);
  pageLayout->addWidget(map);
  // The stretch takes the leftover height, keeping the groups together at the top.
  pageLayout->addStretch(1);

  // Connected last on purpose of order: a selector change leads to a refresh that touches all 16
  // LED boxes, so they must exist by then.
  OnChange(BankNameEdit, [this] { BankNameEditChange(); });
  OnChange(MIDIMergerMode, [this] { MIDIMergerModeChange(); });
  OnChange(GlobalMIDIChannel, [this] { GlobalMIDIChannelChange(); });
  OnChange(TouchsensorSensitivity, [this] { TouchsensorSensitivityChange(); });
  OnChange(MorphBank, [this] { MorphBankChange(); });
  OnChange(LEDPattern_Nr, [this] { LEDPattern_NrChange(); });
  OnChange(LEDPattern_Entry, [this] { LEDPattern_EntryChange(); });
}
