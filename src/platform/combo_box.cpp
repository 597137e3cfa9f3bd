#include "combo_box.h"

#include <QHash>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "field_line_edit.h"
#include "kept_text.h"

TComboBox::TComboBox(QWidget* parent, bool editableText) : QComboBox(parent) {
  setProperty("Tag", 0);
  connect(this, &QComboBox::activated, this, [this] { emit Change(); });
  // The first of the change signals, ahead of every handler.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { frame_.Release(this); });
  if (!editableText) return;
  setEditable(true);
  auto* field = new FieldLineEdit(this);
  field->setPalette(palette());  // as QComboBox gives its own text field
  setLineEdit(field);
  // Typed text is the user's: no item is added, and no completion picks one behind the user's back.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextTyped);
  // QComboBox picks the item whose text was typed once editing ends (Enter, focus out); typed
  // text selects nothing here, so both ways in are cut off. A pick from the list still works.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
}

// QComboBox repaints the whole list on a new selection; an editable one's frame and arrow stay as
// they are, and its text field repaints itself.
void TComboBox::SetItemIndex(int index) {
  if (isEditable()) frame_.Hold(this);
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
  frame_.Release(this);
}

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

// As QComboBox paints itself, with the item's text as the style draws it, from its kept layout.
void TComboBox::paintEvent(QPaintEvent* event) {
  if (isEditable() || !DrawsAsFusion(style()) || currentIndex() < 0 || !itemIcon(currentIndex()).isNull()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const KeptText& kept = Kept(option.currentText, font());
  if (!kept.oneLine || option.direction != Qt::LeftToRight) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  const QPen framePen(palette().color(QPalette::Text));
  painter.setPen(framePen);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (option.currentText.isEmpty()) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QRect area = field.adjusted(1, 0, -1, 0);
  auto text = [&](QPainter& p) {
    p.setClipRect(area);  // the style's clip, and the text's own where it is too long
    p.setPen(QPen(option.palette.brush(QPalette::ButtonText), framePen.widthF()));
    kept.Draw(p, kept.TopLeftIn(area, QStyle::visualAlignment(option.direction, option.textAlignment)));
  };
  // The text over the list's face, from a picture per item while the face looks the same.
  const size_t look = qHashMulti(0, option.rect.x(), option.rect.y(), option.rect.width(), option.rect.height(),
                                 option.state.toInt(), option.subControls.toInt(), option.activeSubControls.toInt(),
                                 option.palette.cacheKey(), option.frame, option.textAlignment.toInt(),
                                 reinterpret_cast<quintptr>(style()));
  const bool shown = shots_.Draw(painter, area, look, kept.id, devicePixelRatioF(), [&](QPainter& p) {
    p.setPen(framePen);
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &p, this);
    text(p);
  });
  if (!shown) text(painter);
}
