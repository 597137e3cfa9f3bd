#include "field_line_edit.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <QStyle>
#include <QStyleOptionFrame>

#include "kept_text.h"

namespace {
// QLineEdit's own room between its contents rect and its text.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;
}  // namespace

FieldLineEdit::FieldLineEdit(QWidget* parent) : QLineEdit(parent) {}

void FieldLineEdit::paintEvent(QPaintEvent* event) {
  if (!asQt_ && PaintIdle()) {
    idlePainted_ = true;
    return;
  }
  idlePainted_ = false;
  QLineEdit::paintEvent(event);
}

void FieldLineEdit::PlaceTextAsQt() {
  if (!idlePainted_ || size().isEmpty()) return;
  QPixmap scratch(size());
  asQt_ = true;
  render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
  asQt_ = false;
}

void FieldLineEdit::focusInEvent(QFocusEvent* event) {
  PlaceTextAsQt();
  QLineEdit::focusInEvent(event);
}

void FieldLineEdit::mousePressEvent(QMouseEvent* event) {
  PlaceTextAsQt();
  QLineEdit::mousePressEvent(event);
}

// A drag over the field shows where the text would go.
void FieldLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  PlaceTextAsQt();
  dragOver_ = true;
  QLineEdit::dragEnterEvent(event);
}

void FieldLineEdit::dragLeaveEvent(QDragLeaveEvent* event) {
  dragOver_ = false;
  QLineEdit::dragLeaveEvent(event);
}

void FieldLineEdit::dropEvent(QDropEvent* event) {
  dragOver_ = false;
  QLineEdit::dropEvent(event);
}

// QLineEdit's paint for a field that shows no caret, selection, placeholder or input method text,
// and whose text fits (so that where it stands follows from the alignment alone).
bool FieldLineEdit::PaintIdle() {
  const QString shown = text();
  if (hasFocus() || hasSelectedText() || dragOver_ || echoMode() != Normal || !inputMask().isEmpty() || isClearButtonEnabled() ||
      !actions().isEmpty() || (shown.isEmpty() && !placeholderText().isEmpty()) || layoutDirection() != Qt::LeftToRight ||
      !styleSheet().isEmpty() || !qApp->styleSheet().isEmpty())
    return false;
  const KeptText& kept = Kept(shown, font());
  if (!kept.oneLine) return false;

  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
  const QFontMetrics fm = fontMetrics();
  const int fmHeight = std::max(kept.boundsHeight, fm.height());
  const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
  const Qt::Alignment vertical = align & Qt::AlignVertical_Mask;
  const Qt::Alignment horizontal = align & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask);
  int top = r.y() + (r.height() - fmHeight + 1) / 2;
  if (vertical == Qt::AlignBottom) top = r.y() + r.height() - fmHeight - kVerticalMargin;
  else if (vertical == Qt::AlignTop) top = r.y() + kVerticalMargin;
  const QRect line(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, fmHeight);
  const int used = qRound(kept.widthWithSpaces) + 1;
  if (used > line.width()) return false;
  int scroll = 0;
  if (horizontal == Qt::AlignRight) scroll = used - line.width() + 1;
  else if (horizontal == Qt::AlignHCenter) scroll = (used - line.width()) / 2;

  QPainter p(this);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
  if (shown.isEmpty()) return true;
  p.setClipRect(r);
  p.setPen(palette().text().color());
  kept.Draw(p, line.topLeft() - QPoint(scroll, kept.roundedAscent - fm.ascent()));
  return true;
}
