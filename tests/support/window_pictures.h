#pragma once
// The window as the screen shows it, and as a fresh rendering shows it: widgets that paint only
// what changed, over pictures of what lies behind them, must leave the first equal to the second.
#include <QBackingStore>
#include <QImage>
#include <QList>
#include <QWidget>

// What the window's backing store holds; null where the platform keeps no readable picture.
inline QImage OnScreen(QWidget& window) {
  const QPaintDevice* device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return {};
  const auto& stored = *static_cast<const QImage*>(device);
  return stored.copy(window.rect()).convertToFormat(QImage::Format_RGB32);
}

// The window painted afresh, with every ancestor behind every widget that is marked opaque (that
// paints from a picture of what lies behind it, or fills itself whole).
inline QImage Rendered(QWidget& window) {
  QList<QWidget*> opaque;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->testAttribute(Qt::WA_OpaquePaintEvent)) opaque << w;
  for (QWidget* w : opaque) w->setAttribute(Qt::WA_OpaquePaintEvent, false);
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (QWidget* w : opaque) w->setAttribute(Qt::WA_OpaquePaintEvent, true);
  return image;
}
