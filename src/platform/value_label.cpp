#include "value_label.h"

#include <QPainter>
#include <algorithm>
#include <QStyle>

#include "kept_text.h"

const ValueLabel* ValueLabel::inPlace_ = nullptr;

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
}

bool ValueLabel::SameHintsWith(const QString&) const { return false; }

void ValueLabel::SetShownText(const QString& text) {
  if (text == this->text()) return;
  const ValueLabel* outer = inPlace_;
  inPlace_ = SameHintsWith(text) ? this : nullptr;
  setText(text);
  inPlace_ = outer;
}

void ShowLabelText(QLabel* label, const QString& text) {
  if (auto* value = qobject_cast<ValueLabel*>(label)) value->SetShownText(text);
  else label->setText(text);
}

// QLabel asks its parent's layout to lay out again whenever its text changes; the label's place
// and size stay as they are when its hints do.
void ValueLabelGrid::invalidate() {
  const ValueLabel* changing = ValueLabel::ChangingInPlace();
  if (changing && changing->parentWidget() == parentWidget()) return;
  QGridLayout::invalidate();
}

// What QLabel draws for plain text in one line, without a frame, margin or indent (its style's
// item text, in the foreground role of the palette's current group), with the text's layout kept.
void ValueLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  if (shown.isEmpty() || frameWidth() != 0 || margin() != 0 || indent() > 0 || wordWrap() ||
      textFormat() != Qt::PlainText || (buddy() && shown.contains(QLatin1Char('&'))) || !DrawsAsFusion(style())) {
    QLabel::paintEvent(event);
    return;
  }
  const KeptText& kept = Kept(shown, font());
  if (!kept.oneLine) {
    QLabel::paintEvent(event);
    return;
  }
  const QRect area = contentsRect();
  QPainter p(this);
  p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));  // its current group: the state's
  p.setClipRect(area);
  kept.Draw(p, kept.TopLeftIn(area, QStyle::visualAlignment(Qt::LeftToRight, alignment())));
}

bool ValueLabelGrid::OthersSetColumnWidth(const QWidget* widget, QSize hint, QSize least) const {
  const int index = indexOf(widget);
  if (index < 0) return false;
  int row = 0, column = 0, rows = 0, columns = 0;
  getItemPosition(index, &row, &column, &rows, &columns);
  if (columns != 1) return false;
  int widest = 0, widestLeast = 0;
  for (int i = 0; i < count(); ++i) {
    int r = 0, c = 0, rs = 0, cs = 0;
    getItemPosition(i, &r, &c, &rs, &cs);
    QLayoutItem* item = itemAt(i);
    if (i == index || c != column || cs != 1 || item->isEmpty()) continue;
    widest = std::max(widest, item->sizeHint().width());
    widestLeast = std::max(widestLeast, item->minimumSize().width());
  }
  return hint.width() <= widest && least.width() <= widestLeast;
}
