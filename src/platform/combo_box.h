#pragma once
#include <QComboBox>

#include "held_repaints.h"
#include "text_shots.h"

// Drop-down list with the editor's event model: Change runs only on a user action (a pick from the
// list, or text typed into an editable one, which then leaves no item selected); a selection set by
// the program runs nothing, and an index beyond the items shows no selection. The shown item's text
// is drawn from a kept layout (see KeptText), as the style would draw it; an editable list's text
// field is a FieldLineEdit.
class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent = nullptr, bool editableText = false);

  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);  // runs no handler; in an editable list only its text repaints
  // Enter on typed text that names an item exactly picks that item, as a pick from the list would
  // (for lists of names, such as presets, where typing the name is the quick way to choose).
  void PickNamedItemOnEnter();

 signals:
  void Change();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void TextTyped(const QString& text);

  HeldRepaints frame_;  // an editable list's, from a new selection until its handlers run
  TextShots shots_;     // a list's shown item
};
