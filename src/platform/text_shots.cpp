#include "text_shots.h"

#include <QHash>
#include <QPaintEngine>
#include <QPainter>

#include "steady_backdrop.h"

namespace {
// Drawn from the widget's origin, without a translation, as a text is drawn in place on a widget at
// its window's origin (KeptText::Draw), then cut to the area.
QImage Picture(const QRect& area, qreal ratio, QImage::Format format, const QColor& under,
               const std::function<void(QPainter&)>& paint) {
  QImage whole(QSize(area.right() + 1, area.bottom() + 1) * ratio, format);
  whole.setDevicePixelRatio(ratio);
  whole.fill(under);
  {
    QPainter p(&whole);
    paint(p);
  }
  QImage shot = whole.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
  shot.setDevicePixelRatio(ratio);
  return shot;
}
}  // namespace

bool TextShots::Draw(QPainter& painter, const QRect& area, size_t look, quint64 text, qreal ratio,
                     const std::function<void(QPainter&)>& paint) {
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image || area.isEmpty() || area.x() < 0 || area.y() < 0 ||
      !PicturesLineUp(ratio))
    return false;
  const QImage::Format format = static_cast<QImage*>(device)->format();
  const size_t now = qHashMulti(look, area.x(), area.y(), area.width(), area.height(), static_cast<int>(format), ratio);
  if (now != look_) {
    shots_.clear();
    look_ = now;
    checked_ = false;
  }
  if (checked_ && !covered_) return false;
  // A text shown once has an empty picture: it is drawn in place.
  auto at = shots_.find(text);
  if (at == shots_.end()) {
    if (shots_.size() >= kMost) shots_.clear();
    shots_.emplace(text, QImage());
    return false;
  }
  if (at->second.isNull()) {
    QImage shot = Picture(area, ratio, format, Qt::black, paint);
    if (!checked_) {
      covered_ = shot == Picture(area, ratio, format, Qt::white, paint);
      checked_ = true;
      if (!covered_) return false;
    }
    at->second = std::move(shot);
  }
  painter.drawImage(area.topLeft(), at->second);
  return true;
}
