/*
 * Draws a push button as a shaded pad and signals each mouse press before the base class handles
 * it. SetLit only stores the state and schedules a repaint; paintEvent then combines it with the
 * pressed, enabled and focus states that QPushButton keeps.
 */
#include "pad_button.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

TPadButton::TPadButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setProperty("Tag", 0);
  setFocusPolicy(Qt::TabFocus);
}

void TPadButton::SetLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void TPadButton::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
  QPushButton::mousePressEvent(event);
}

void TPadButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel centres the 1-pixel outline on whole pixels; the 1.5 at the bottom leaves room
  // for the shadow, shifted down by as much.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
  const bool down = isDown();
  const bool on = isEnabled();

  // A drop shadow under the pad, less of it while pressed in.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, down ? 60 : 120));
  p.drawRoundedRect(r.translated(0, down ? 0.5 : 1.5), 4, 4);

  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, down ? QColor(44, 46, 50) : QColor(86, 89, 96));
  g.setColorAt(1.0, down ? QColor(58, 60, 65) : QColor(50, 52, 57));
  p.setBrush(g);
  // Focus outranks lit here, so a focused pad shows that it is lit only by its caption.
  p.setPen(QPen(hasFocus() ? QColor(255, 176, 48) : (lit_ ? QColor(255, 150, 20) : QColor(18, 19, 21)), 1.0));
  p.drawRoundedRect(r, 4, 4);

  QColor text = lit_ ? QColor(255, 186, 60) : QColor(214, 216, 220);
  if (!on) text = QColor(110, 112, 116);
  p.setPen(text);
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(r.translated(0, down ? 1 : 0), Qt::AlignCenter, this->text());
}
