#pragma once
#include <QImage>
#include <QRect>
#include <functional>
#include <unordered_map>

class QPainter;

// Pictures of one area of a widget with a text in it, one per text, for as long as everything else
// the area shows stays the same (its look): drawn the second time a text is shown, copied from then
// on, since drawing a text costs several times as much as copying its picture (a text shown once,
// as at the start, costs no picture). Only for an area that the widget's own drawing covers whole,
// which is checked once per look: a picture never shows what lay behind.
class TextShots {
 public:
  // `paint` draws the area's contents in the widget's coordinates. Draws the picture of `text` at
  // its place on `painter`; false, having drawn nothing, where no picture can stand in (the area
  // is not covered whole, the painter draws on no image, or the scale is fractional, where a
  // picture does not line up with what is drawn in place).
  bool Draw(QPainter& painter, const QRect& area, size_t look, quint64 text, qreal ratio,
            const std::function<void(QPainter&)>& paint);

 private:
  static constexpr size_t kMost = 128;  // texts per look (a field of 0..127)

  std::unordered_map<quint64, QImage> shots_;  // empty for a text shown once
  size_t look_ = 0;
  bool checked_ = false;
  bool covered_ = false;
};
