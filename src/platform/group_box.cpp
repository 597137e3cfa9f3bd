#include "group_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr QStyle::SubControls kTitle = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
}

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

bool TGroupBox::Look::operator==(const Look& o) const {
  const QStyleOptionGroupBox& a = option;
  const QStyleOptionGroupBox& b = o.option;
  return palette == o.palette && font == o.font && style == o.style && pixelRatio == o.pixelRatio &&
         a.rect == b.rect && a.state == b.state && a.direction == b.direction && a.text == b.text &&
         a.textAlignment == b.textAlignment && a.textColor == b.textColor && a.features == b.features &&
         a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && a.subControls == b.subControls &&
         a.activeSubControls == b.activeSubControls;
}

QRect TGroupBox::TitleRect(const QStyleOptionGroupBox& option) const {
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this) |
         style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
}

void TGroupBox::PaintTitle(QPainter& paint, QStyleOptionGroupBox option) {
  option.subControls &= kTitle;
  style()->drawComplexControl(QStyle::CC_GroupBox, &option, &paint, this);
}

void TGroupBox::paintEvent(QPaintEvent* event) {
  Look now;
  initStyleOption(&now.option);
  now.palette = palette().cacheKey();
  now.font = font();
  now.style = style();
  now.pixelRatio = devicePixelRatioF();
  QPainter paint(this);
  // At a fractional scale the box's place on the screen falls between pixels, where a picture
  // drawn at its own origin would not line up with what the style draws in place.
  if (now.pixelRatio != std::round(now.pixelRatio)) {
    frame_ = QPixmap();
    QStyleOptionGroupBox option = now.option;
    if (!event->region().intersects(TitleRect(option))) option.subControls &= ~kTitle;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &paint, this);
    return;
  }
  if (frame_.isNull() || !(now == look_)) {
    frame_ = QPixmap(size() * now.pixelRatio);
    frame_.setDevicePixelRatio(now.pixelRatio);
    frame_.fill(Qt::transparent);
    QStyleOptionGroupBox frame = now.option;
    frame.subControls &= ~kTitle;
    QPainter picture(&frame_);
    style()->drawComplexControl(QStyle::CC_GroupBox, &frame, &picture, this);
    title_ = TitleRect(now.option);
    look_ = now;
  }
  paint.drawPixmap(0, 0, frame_);
  if (event->region().intersects(title_)) PaintTitle(paint, now.option);
}
