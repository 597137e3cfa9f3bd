/*
 * Draws a round dial and turns mouse, wheel, key and screen reader input into a whole-number
 * position within the range. Mouse, wheel and key gestures go through TurnTo, which drops those
 * that would not move the knob; SetPosition then stores the clamped value, and Changed passes it
 * to the label, the screen, the screen reader and the OnChange listeners, in that order. Painting
 * turns the position into an arc length and copies a picture from a cache shared by the knobs,
 * drawn when a look is not in there.
 */
#include "knob.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QCache>
#include <QImage>
#include <QRadialGradient>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// The arc runs clockwise from lower left (225 degrees) to lower right, 270 degrees in all.
constexpr double kStartAngle = 225.0;
constexpr double kSweep = 270.0;
constexpr int kPageStep = 10;
// What a screen reader learns of a knob: a dial with its position and range, its label as the
// description. A value set from there turns the knob as the keys do.
class KnobAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit KnobAccessible(TKnob* knob) : QAccessibleWidget(knob, QAccessible::Dial) {}

  // The value interface is a second base class, so the pointer must be cast to that base before it
  // becomes a void pointer; QAccessibleWidget does not offer it by itself.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Knob()->Position());
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) return Knob()->Hint().trimmed();
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return Knob()->Position(); }
  void setCurrentValue(const QVariant& value) override {
    const int v = std::clamp(value.toInt(), Knob()->Low(), Knob()->High());
    if (v != Knob()->Position()) Knob()->SetPosition(v);
  }
  QVariant maximumValue() const override { return Knob()->High(); }
  QVariant minimumValue() const override { return Knob()->Low(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  TKnob* Knob() const { return static_cast<TKnob*>(widget()); }
};

// Qt asks factories by class name; returning null leaves other classes to the next factory. The
// name check is what makes the cast to TKnob valid.
QAccessibleInterface* KnobAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("TKnob") && object && object->isWidgetType())
    return new KnobAccessible(static_cast<TKnob*>(object));
  return nullptr;
}

}  // namespace

TKnob::TKnob(QWidget* parent) : QWidget(parent) {
  static const bool accessible = (QAccessible::installFactory(KnobAccessibleFactory), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TKnob::SetMin(int value) {
  min_ = value;
  // Low() and High() already use the new bound here, and a position pushed along is not brought
  // back. From 0..127 at 100, SetMin(200) gives a span of 127..200 and position 127; a following
  // SetMax(300) makes it 200.
  position_ = std::clamp(position_, Low(), High());
  Changed();
}

void TKnob::SetMax(int value) {
  max_ = value;
  position_ = std::clamp(position_, Low(), High());
  Changed();
}

void TKnob::SetPosition(int value) {
  const int before = position_;
  position_ = std::clamp(value, Low(), High());
  Changed(position_ != before);
}

// The change event comes on every set; only a knob that looks different is repainted.
void TKnob::Changed(bool moved) {
  ShowPosition();
  if (moved) update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, position_);
    QAccessible::updateAccessibility(&changed);
  }
  emit OnChange();
}

void TKnob::TurnTo(int value) {
  // Clamping comes before the comparison: at 127 of 0..127, one step up asks for 128, becomes 127
  // and sends no OnChange.
  value = std::clamp(value, Low(), High());
  if (value != position_) SetPosition(value);
}

void TKnob::SetPositionLabel(QLabel* label) {
  label_ = label;
  ShowPosition();
}

// The position followed by a blank; a label that shows it already is left alone.
void TKnob::ShowPosition() {
  if (!label_) return;
  // Without a format parser: this runs for every followed message, and snprintf took a quarter of
  // its time.
  char text[16];
  // The longest int, -2147483648, takes 11 characters, so the blank still fits; the end passed is
  // one short of the buffer to keep room for it.
  char* end = std::to_chars(text, text + sizeof text - 1, position_).ptr;
  *end++ = ' ';
  const QLatin1StringView shown(text, end - text);
  if (label_->text() != shown) label_->setText(shown);
}

void TKnob::SetHint(const QString& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TKnob::SetShowHint(bool show) {
  showHint_ = show;
  UpdateToolTip();
}

void TKnob::UpdateToolTip() { setToolTip(showHint_ && !hint_.trimmed().isEmpty() ? hint_ : QString()); }

namespace {

struct Dial {
  explicit Dial(QSizeF size) {
    side = std::min(size.width(), size.height());
    c = QPointF(size.width() / 2.0, size.height() / 2.0);
    ring = side / 2.0 - 2.5;
    cap = ring - std::max(3.5, side * 0.11);
    penWidth = std::max(2.0, side * 0.075);
    ringRect = QRectF(c.x() - ring, c.y() - ring, 2 * ring, 2 * ring);
  }
  double side, ring, cap, penWidth;
  QPointF c;
  QRectF ringRect;
};

// A knob as drawn at one arc length (in the 1/16 degrees the arc is drawn in), size and state.
// Knobs that show the same look share one picture: a flood of moves paints copies, not arcs.
QImage DrawDial(QSize size, qreal ratio, bool on, bool focus, int span16) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const Dial d{QSizeF(size)};
  p.setPen(QPen(QColor(18, 19, 21), d.penWidth, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(d.ringRect, int(kStartAngle * 16), int(-kSweep * 16));
  if (on && span16 != 0) {
    p.setPen(QPen(focus ? QColor(255, 196, 64) : QColor(255, 160, 30), d.penWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(d.ringRect, int(kStartAngle * 16), span16);
  }

  QRadialGradient g(d.c.x() - d.cap * 0.35, d.c.y() - d.cap * 0.45, d.cap * 1.6);
  g.setColorAt(0.0, on ? QColor(112, 116, 124) : QColor(80, 82, 86));
  g.setColorAt(0.55, on ? QColor(48, 50, 55) : QColor(52, 53, 56));
  g.setColorAt(1.0, QColor(20, 21, 23));
  p.setPen(QPen(QColor(8, 8, 9), 1.0));
  p.setBrush(g);
  p.drawEllipse(d.c, d.cap, d.cap);

  const double a = (kStartAngle + span16 / 16.0) * M_PI / 180.0;
  const QPointF dir(std::cos(a), -std::sin(a));
  p.setPen(QPen(on ? QColor(240, 240, 236) : QColor(120, 120, 120), std::max(1.5, d.side * 0.06), Qt::SolidLine,
                Qt::RoundCap));
  p.drawLine(d.c + dir * (d.cap * 0.25), d.c + dir * (d.cap - 1.5));
  return image;
}

QImage DialLook(QSize size, qreal ratio, bool on, bool focus, int span16) {
  static QCache<quint64, QImage> looks(4096);  // in KiB: some hundreds of looks
  // What DrawDial depends on goes into the key, each value in bits of its own; a new parameter
  // needs a place here too. The arc length runs from 0 to -4320, so negated it fits 16 bits.
  const quint64 key = (quint64(size.width() & 0xFFF) << 40) | (quint64(size.height() & 0xFFF) << 28) |
                      (quint64(qRound(ratio * 100) & 0x3FF) << 18) | (quint64(on) << 17) | (quint64(focus) << 16) |
                      quint64(-span16 & 0xFFFF);
  if (const QImage* known = looks.object(key)) return *known;
  const QImage image = DrawDial(size, ratio, on, focus, span16);
  // The cache owns its copy and may delete it at once or later to stay within its limit, so the
  // caller gets an image of its own, sharing the pixels.
  looks.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  return image;
}

}  // namespace

void TKnob::paintEvent(QPaintEvent*) {
  const int span = High() - Low();
  // With Min equal to Max the span is 0, and the arc stays empty instead of dividing by zero.
  // Position 64 of 0..127 gives an arc of -2177, which puts the pointer at about 89 degrees,
  // almost straight up.
  const double fraction = span > 0 ? double(position_ - Low()) / span : 0.0;
  QPainter p(this);
  p.drawImage(0, 0, DialLook(size(), devicePixelRatioF(), isEnabled(), hasFocus(), int(-kSweep * fraction * 16)));
}

void TKnob::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    dragFrom_ = at;
    // Read after OnMouseDown, so a position set by a directly connected listener is where the drag
    // starts.
    dragStartPosition_ = position_;
  }
  event->accept();
}

void TKnob::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint d = event->position().toPoint() - dragFrom_;
  // Counted from the start of the drag, not from the last move: a drag from 100 by 50 pixels up
  // stops at 127, and on the way back the knob moves only once less than 27 pixels remain.
  TurnTo(dragStartPosition_ + d.x() - d.y());  // one step per pixel
}

void TKnob::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TKnob::wheelEvent(QWheelEvent* event) {
  // Fine wheels send parts of a notch (120), which add up here: three events of 50 give 0, 0 and 1
  // step and leave 30.
  wheelRest_ += event->angleDelta().y() + event->angleDelta().x();
  const int steps = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
  wheelRest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
  if (steps) TurnTo(position_ + steps);
  event->accept();
}

void TKnob::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: TurnTo(position_ + 1); break;
    case Qt::Key_Down:
    case Qt::Key_Left: TurnTo(position_ - 1); break;
    case Qt::Key_PageUp: TurnTo(position_ + kPageStep); break;
    case Qt::Key_PageDown: TurnTo(position_ - kPageStep); break;
    case Qt::Key_Home: TurnTo(Low()); break;
    case Qt::Key_End: TurnTo(High()); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}
