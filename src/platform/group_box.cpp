/*
 * Paints a group box in two layers: the frame comes from a picture kept for as long as the look
 * stays the same, the title is drawn by the style at each paint that touches it. Current() gathers
 * the look and Frame() compares it with the kept one, redrawing the picture and title_ on a
 * change. The backdrop and paintEvent() share that picture.
 */
#include "group_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "steady_backdrop.h"

namespace {
constexpr QStyle::SubControls kTitle = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
}  // namespace

// The frame's picture is drawn anew whenever the look changes, so its key tells a change too.
TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  backdrop_ = new SteadyBackdrop(
      this, [this](QPainter& paint) { paint.drawPixmap(0, 0, Frame(Current())); },
      [this] { return Frame(Current()).cacheKey(); });
}

// The option's own palette and font metrics are not compared, since the palette key and the font
// stand for them. Anything else that changes the drawn frame must be added here, or an outdated
// picture stays in use.
bool TGroupBox::Look::operator==(const Look& o) const {
  const QStyleOptionGroupBox& a = option;
  const QStyleOptionGroupBox& b = o.option;
  return palette == o.palette && font == o.font && style == o.style && pixelRatio == o.pixelRatio &&
         a.rect == b.rect && a.state == b.state && a.direction == b.direction && a.text == b.text &&
         a.textAlignment == b.textAlignment && a.textColor == b.textColor && a.features == b.features &&
         a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && a.subControls == b.subControls &&
         a.activeSubControls == b.activeSubControls;
}

TGroupBox::Look TGroupBox::Current() const {
  Look now;
  initStyleOption(&now.option);
  now.palette = palette().cacheKey();
  now.font = font();
  now.style = style();
  now.pixelRatio = devicePixelRatioF();
  return now;
}

// The frame without the title, drawn once per look.
const QPixmap& TGroupBox::Frame(const Look& now) {
  if (!frame_.isNull() && now == look_) return frame_;
  // The picture is measured in device pixels: a box of 200 by 100 at a ratio of 1.5 takes 300 by
  // 150. Setting the ratio on it lets the style go on drawing in widget coordinates.
  frame_ = QPixmap(size() * now.pixelRatio);
  frame_.setDevicePixelRatio(now.pixelRatio);
  frame_.fill(Qt::transparent);
  QStyleOptionGroupBox frame = now.option;
  frame.subControls &= ~kTitle;
  QPainter picture(&frame_);
  style()->drawComplexControl(QStyle::CC_GroupBox, &frame, &picture, this);
  title_ = TitleRect(now.option);
  look_ = now;
  return frame_;
}

QRect TGroupBox::TitleRect(const QStyleOptionGroupBox& option) const {
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this) |
         style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
}

void TGroupBox::PaintTitle(QPainter& paint, QStyleOptionGroupBox option) {
  // Masked rather than set, so that a part the box does not have, such as the check box of one
  // that is not checkable, is not added.
  option.subControls &= kTitle;
  style()->drawComplexControl(QStyle::CC_GroupBox, &option, &paint, this);
}

void TGroupBox::paintEvent(QPaintEvent* event) {
  const Look now = Current();
  QPainter paint(this);
  if (!PicturesLineUp(now.pixelRatio)) {
    // This way draws without the picture, so it is let go, and a null picture makes the next
    // Frame() draw a new one. The title's place is asked of the style here because only Frame()
    // renews title_.
    frame_ = QPixmap();
    QStyleOptionGroupBox option = now.option;
    if (!event->region().intersects(TitleRect(option))) option.subControls &= ~kTitle;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &paint, this);
    return;
  }
  const QPixmap& frame = Frame(now);
  if (!backdrop_->Showing()) paint.drawPixmap(0, 0, frame);  // else the backdrop holds the frame
  if (event->region().intersects(title_)) PaintTitle(paint, now.option);
}
