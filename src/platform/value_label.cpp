#include "value_label.h"

#include <QPainter>
#include <QStyle>

#include "kept_text.h"

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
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
  const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
  qreal x = area.x();
  if (align & Qt::AlignHCenter) x += (area.width() - kept.width) / 2;
  else if (align & Qt::AlignRight) x += area.width() - kept.width;
  qreal y = area.y();
  if (align & Qt::AlignVCenter) y += (area.height() - kept.lineHeight) / 2;
  else if (align & Qt::AlignBottom) y += area.height() - kept.lineHeight;
  QPainter p(this);
  p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));  // its current group: the state's
  p.setClipRect(area);
  kept.Draw(p, QPointF(x, y));
}
