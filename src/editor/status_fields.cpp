/*
 * Puts a status byte into its widgets and picks the caption that fits its type. TypeIndex supplies
 * the shared index, and ShowStatus goes through ShowHex for the label before it sets the list and
 * the channel field.
 */
#include "status_fields.h"

#include <QLabel>

#include "bank/field_table.h"
#include "bank/format.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "page_widgets.h"
#include "platform/tag.h"
#include "platform/value_label.h"

namespace editor {

const QStringList& EventTypeItems() {
  static const QStringList items = ItemTexts(bank::kEventTypeList);
  return items;
}

const char* Byte1Caption(int status) {
  static const char* const captions[7] = {"Note Nr :",        "Note Nr :",   "Control Nr :",    "Program Nr :",
                                          "Pressure Value :", "Pitch MSB :", "Meta Event Nr :"};
  const int t = TypeIndex(status);
  // 0xE3 gives index 14 - 9 = 5, "Pitch MSB :"; a status below 0x90 gives a negative index and
  // gets the neutral caption.
  return t >= 0 && t < 7 ? captions[t] : "Byte 1 :";
}

void ShowStatus(int status, QLabel* hex, TComboBox* type, TCSpinEdit* channel) {
  ShowHex(hex, status);
  {
    BusyMark busy(type);
    type->SetItemIndex(TypeIndex(status));
  }
  BusyMark busy(channel);
  // The low nibble 0..15 shows as channel 1..16, so 0x93 shows 4.
  channel->setValue((status & 0x0F) + 1);
}

void ShowHex(QLabel* hex, int value) { ShowLabelText(hex, QString::fromStdString(bank::Hex2(value))); }

}  // namespace editor
