#include "combo_box.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent, bool editableText) : QComboBox(parent) {
  setProperty("Tag", 0);
  connect(this, &QComboBox::activated, this, [this] { emit Change(); });
  if (!editableText) return;
  setEditable(true);
  // Typed text is the user's: no item is added, and no completion picks one behind the user's back.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextTyped);
  // QComboBox picks the item whose text was typed once editing ends (Enter, focus out); typed
  // text selects nothing here, so both ways in are cut off. A pick from the list still works.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
}

void TComboBox::SetItemIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

void TComboBox::PickNamedItemOnEnter() {
  if (!isEditable()) return;
  connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
    const int index = findText(lineEdit()->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) return;
    setCurrentIndex(index);
    emit Change();
  });
}

void TComboBox::TextTyped(const QString& text) {
  if (currentIndex() != -1) {
    // Dropping the selection would also clear the text; keep what the user typed, and where.
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  emit Change();
}
