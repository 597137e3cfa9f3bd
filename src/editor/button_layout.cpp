/*
 * Builds the button page: a selector row on top, then a group with the event bytes, mode and
 * preset. The event's first byte appears as a type list, a channel field and a raw number, and the
 * change handlers keep these in step with ButtByte0 as the centre.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Unit1.h"
#include "bank/field_table.h"
#include "page_layout.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/change_signals.h"
#include "platform/spin_edit.h"
#include "status_fields.h"

void TForm1::BuildButtonPage() {
  using namespace editor;
  QWidget* page = ButtSettings;
  auto* pageLayout = NewPageLayout(page);

  // Both fields select the same button, by an ID from 0 and a number from 1, so ID 0 is number 1.
  // Each one's handler leads to the other being set.
  ButtNumber = NewSpin(page, "ButtNumber", 0, bank::kButtonCount - 1, 0);
  ButtonNumberInGroup = NewSpin(page, "ButtonNumberInGroup", 1, bank::kButtonCount, 1);
  AddSelectorRow(pageLayout, {{NewCaption(page, "Button ID :", ButtNumber), ButtNumber},
                              {NewCaption(page, "Button Nr :", ButtonNumberInGroup), ButtonNumberInGroup}});

  QGroupBox* props = NewGroup(page, "Properties");
  auto* grid = NewGroupGrid(props);
  ButtByte0A = NewList(props, "ButtByte0A", EventTypeItems());
  ButtByte0B = NewSpin(props, "ButtByte0B", bank::kChannelRange, 1);
  ButtByte0BLabel = NewCaption(props, "Midi Channel :", ButtByte0B, "ButtByte0BLabel");
  // The starting values must agree by hand, as no handler is connected yet: 0x90 is a note-on for
  // channel 1, matching the channel field's 1 and the HEX text "90".
  ButtByte0 = NewSpin(props, "ButtByte0", bank::kStatusRange, 0x90);
  ButtByte1 = NewSpin(props, "ButtByte1", bank::kDataRange, 0);
  ButtByte1Label = NewCaption(props, "Byte 1 :", ButtByte1, "ButtByte1Label");
  ButtByte2 = NewSpin(props, "ButtByte2", bank::kDataRange, 0);
  ButtByte2Label = NewCaption(props, "Byte 2 :", ButtByte2, "ButtByte2Label");
  ButtByte0HEX = NewHex(props, "ButtByte0HEX", "90");
  ButtByte1HEX = NewHex(props, "ButtByte1HEX", "00");
  ButtByte2HEX = NewHex(props, "ButtByte2HEX", "00");
  AddEventRows(grid, props, ButtByte0A, ButtByte0BLabel, ButtByte0B,
               {{NewCaption(props, "Byte 0 :", ButtByte0), ButtByte0, ButtByte0HEX},
                {ButtByte1Label, ButtByte1, ButtByte1HEX},
                {ButtByte2Label, ButtByte2, ButtByte2HEX}});

  // The item index is what gets stored as the mode, so the table's order matters.
  ButtMode = NewList(props, "ButtMode", ItemTexts(bank::kButtonModeList));
  AddOptionRows(grid, {{NewCaption(props, "Mode :", ButtMode), ButtMode}});

  ButtPresetName = NewEditableList(props, "ButtPresetName", {});
  ButtPresetName->PickNamedItemOnEnter();
  LearnButt = NewCheck(props, "LearnButt", "Learn Button");
  AddPresetRows(grid, NewCaption(props, "Preset :", ButtPresetName), ButtPresetName, {LearnButt});
  pageLayout->addWidget(props);
  pageLayout->addStretch(1);

  // Connected after the fields are built, because one change reaches others: a new type or channel
  // sets ButtByte0, whose handler updates the labels and the bank.
  OnChange(ButtNumber, [this] { ButtNumberChange(); });
  OnChange(ButtonNumberInGroup, [this] { ButtonNumberInGroupChange(); });
  OnChange(ButtByte0A, [this] { ButtByte0AChange(); });
  OnChange(ButtByte0B, [this] { ButtByte0BChange(); });
  OnChange(ButtByte0, [this] { ButtByte0Change(); });
  OnChange(ButtByte1, [this] { ButtByte1Change(); });
  OnChange(ButtByte2, [this] { ButtByte2Change(); });
  OnChange(ButtMode, [this] { ButtModeChange(); });
  OnChange(ButtPresetName, [this] { ButtPresetNameChange(); });
  OnStateChange(LearnButt, [this] { LearnButtClick(); });
  // The signal's page index is ignored.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ButtModeChange(); });
}
