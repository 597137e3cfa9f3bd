#include "value_label.h"

#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStyle>

namespace {

struct LaidOut {
  QFont font;
  QStaticText text;
};

// The texts laid out so far, on the window's thread; knobs' values are a few hundred at most.
const QStaticText& Layout(const QString& text, const QFont& font) {
  static QHash<QString, LaidOut> known;
  auto at = known.find(text);
  if (at != known.end() && at->font == font) return at->text;
  if (at == known.end() && known.size() >= 1024) known.clear();
  QStaticText layout(text);
  layout.setTextFormat(Qt::PlainText);
  layout.prepare(QTransform(), font);
  return known.insert(text, LaidOut{font, layout})->text;
}

}  // namespace

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
}

// What QLabel draws for plain text at the top, without a frame, margin or indent (its style's item
// text, in the foreground role of the palette's current group), with the text's layout kept. Text
// placed lower is left to QLabel: its line height there is not the laid-out text's.
void ValueLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  if (shown.isEmpty() || frameWidth() != 0 || margin() != 0 || indent() > 0 || wordWrap() ||
      !(alignment() & Qt::AlignTop) || shown.contains(QLatin1Char('\n')) || textFormat() != Qt::PlainText) {
    QLabel::paintEvent(event);
    return;
  }
  const QStaticText& layout = Layout(shown, font());
  const QRect area = contentsRect();
  const QSizeF size = layout.size();
  const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
  qreal x = area.x();
  if (align & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
  else if (align & Qt::AlignRight) x += area.width() - size.width();
  const qreal y = area.y();
  QPainter p(this);
  p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));  // its current group: the state's
  p.drawStaticText(QPointF(x, y), layout);
}
