/*
 * Builds the encoder page in three stages: it creates the controls, places them in the layouts,
 * then connects their change handlers. Connecting comes last so that the starting values set
 * during construction run no handler and write nothing to the bank image. Once connected, the
 * handlers carry edits from the fields into the image, and a change of PotNumber brings another
 * encoder's data back into the same fields.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include "platform/steady_backdrop.h"
#include "status_fields.h"

void TForm1::BuildEncoderPage() {
  using namespace editor;
  QWidget* page = PotSettings;
  auto* pageLayout = NewPageLayout(page);

  // PotNumber counts from 0, the other two selectors from 1. They name the same encoder in two
  // ways: number 17 is group 2, encoder 2.
  PotNumber = NewSpin(page, "PotNumber", 0, bank::kEncoderCount - 1, 0);
  PotGroup = NewSpin(page, "PotGroup", 1, bank::kGroupCount, 1);
  PotNumberInGroup = NewSpin(page, "PotNumberInGroup", 1, bank::kEncodersPerGroup, 1);
  // A caption takes its field as buddy, so the fields have to exist before this row is put
  // together.
  AddSelectorRow(pageLayout, {{NewCaption(page, "Enc ID :", PotNumber), PotNumber},
                              {NewCaption(page, "Group :", PotGroup), PotGroup},
                              {NewCaption(page, "Enc Nr :", PotNumberInGroup), PotNumberInGroup}});

  QGroupBox* props = NewGroup(page, "Properties");
  auto* grid = NewGroupGrid(props);
  PotByte0A = NewList(props, "PotByte0A", EventTypeItems());
  PotByte0B = NewSpin(props, "PotByte0B", bank::kChannelRange, 1);
  // This caption and the one for byte 1 are kept as members because PotByte0Change rewrites their
  // text to suit the status byte.
  PotByte0BLabel = NewCaption(props, "Midi Channel :", PotByte0B, "PotByte0BLabel");
  PotByte0 = NewSpin(props, "PotByte0", bank::kStatusRange, 0x90);
  PotByte1 = NewSpin(props, "PotByte1", bank::kDataRange, 0);
  PotByte1Label = NewCaption(props, "Byte 1 :", PotByte1, "PotByte1Label");
  PotMin = NewSpin(props, "PotMin", bank::kDataRange, 0);
  PotMax = NewSpin(props, "PotMax", bank::kDataRange, 127);
  // No handler has run yet to fill the HEX labels, so their texts are written out to match the
  // starting values: 0x90 gives "90" and 127 gives "7F". ShowPotPresetName joins the four in the
  // order byte 0, byte 1, Min, Max, here "9000007F", so a label out of step would look up the
  // wrong preset.
  PotByte0HEX = NewHex(props, "PotByte0HEX", "90");
  PotByte1HEX = NewHex(props, "PotByte1HEX", "00");
  PotMinHEX = NewHex(props, "PotMinHEX", "00");
  PotMaxHEX = NewHex(props, "PotMaxHEX", "7F");
  AddEventRows(grid, props, PotByte0A, PotByte0BLabel, PotByte0B,
               {{NewCaption(props, "Byte 0 :", PotByte0), PotByte0, PotByte0HEX},
                {PotByte1Label, PotByte1, PotByte1HEX},
                {NewCaption(props, "Min :", PotMin), PotMin, PotMinHEX},
                {NewCaption(props, "Max :", PotMax), PotMax, PotMaxHEX}});

  PotLabel = NewEdit(props, "PotLabel", bank::kLabelTextLength, "");
  PotLabelMode = NewList(props, "PotLabelMode", ItemTexts(bank::kLabelModeList));
  EncMode = NewList(props, "EncMode", ItemTexts(bank::kEncModeList));
  EncSpeed = NewEditableList(props, "EncSpeed", ItemTexts(bank::kEncSpeedList));
  LedMode = NewList(props, "LedMode", ItemTexts(bank::kLedModeList));
  AddOptionRows(grid, {{NewCaption(props, "Label :", PotLabel), PotLabel},
                       {NewCaption(props, "Label Mode :", PotLabelMode), PotLabelMode},
                       {NewCaption(props, "Enc Mode :", EncMode), EncMode},
                       {NewCaption(props, "Enc Speed :", EncSpeed), EncSpeed},
                       {NewCaption(props, "Led Ring :", LedMode), LedMode}});

  // The list starts empty; FillPresetLists adds the titles that ReadPresets found.
  PotPresetName = NewEditableList(props, "PotPresetName", {});
  PotPresetName->PickNamedItemOnEnter();
  LearnPot = NewCheck(props, "LearnPot", "Learn Enc");
  vMotPots = NewCheck(props, "vMotPots", "Virtual Motorized Encs");
  PresetCopiesNameCheckBox = NewCheck(props, "PresetCopiesNameCheckBox", "Get Label From Preset");
  // ApplyPotPreset reads this box at the moment a preset is chosen, so it needs no handler of its
  // own.
  PresetCopiesNameCheckBox->setChecked(true);
  // Has to follow the event and option rows, since it places itself below the last row the grid
  // holds by then.
  AddPresetRows(grid, NewCaption(props, "Preset :", PotPresetName), PotPresetName,
                {PresetCopiesNameCheckBox, LearnPot, vMotPots});
  pageLayout->addWidget(props);
  pageLayout->addStretch(1);
  // Showing another encoder repaints some 25 fields; the window and the tab pane behind them
  // need not paint again each time.
  new SteadyBackdrop(page);

  OnChange(PotNumber, [this] { PotNumberChange(); });
  OnChange(PotGroup, [this] { PotGroupChange(); });
  OnChange(PotNumberInGroup, [this] { PotNumberInGroupChange(); });
  // The type list and the channel field store nothing themselves: their handlers set PotByte0,
  // whose handler updates the image.
  OnChange(PotByte0A, [this] { PotByte0AChange(); });
  OnChange(PotByte0B, [this] { PotByte0BChange(); });
  OnChange(PotByte0, [this] { PotByte0Change(); });
  OnChange(PotByte1, [this] { PotByte1Change(); });
  OnChange(PotMin, [this] { PotMinChange(); });
  OnChange(PotMax, [this] { PotMaxChange(); });
  OnChange(PotLabel, [this] { PotLabelChange(); });
  OnChange(PotLabelMode, [this] { PotLabelModeChange(); });
  OnChange(EncMode, [this] { EncModeChange(); });
  OnChange(EncSpeed, [this] { EncSpeedChange(); });
  OnChange(LedMode, [this] { LedModeChange(); });
  OnChange(PotPresetName, [this] { PotPresetNameChange(); });
  OnStateChange(LearnPot, [this] { LearnPotClick(); });
}
