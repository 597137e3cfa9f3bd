/*
 * Renders a widget's ancestors into a pixmap and draws it from an event filter, ahead of the
 * widget's own paint handler. The filter sits on the widget and on its ancestors: changes of
 * place, palette, style or activation drop the picture at once, and an update request compares a
 * key of the present state with the one stored in madeFrom_. A drop clears the opaque mark and
 * queues one rebuild on a zero timer, which keeps the rendering out of painting. Make sets picture
 * and mark together, Drop gives up both.
 */
#include "steady_backdrop.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

bool PicturesLineUp(qreal devicePixelRatio) { return devicePixelRatio == std::round(devicePixelRatio); }

SteadyBackdrop::SteadyBackdrop(QWidget* widget, std::function<void(QPainter&)> look, std::function<qint64()> lookKey)
    : QObject(widget), widget_(widget), look_(std::move(look)), lookKey_(std::move(lookKey)) {
  widget_->installEventFilter(this);
  Watch();
}

// Outermost first, so that Make paints from back to front; empty when the widget is itself a
// window.
std::vector<QWidget*> SteadyBackdrop::Ancestors() const {
  std::vector<QWidget*> chain;
  for (QWidget* w = widget_->isWindow() ? nullptr : widget_->parentWidget(); w;
       w = w->isWindow() ? nullptr : w->parentWidget())
    chain.push_back(w);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The ancestors' changes and the window's paint requests come here; a filter installed twice
// on one object still runs once.
void SteadyBackdrop::Watch() {
  for (QWidget* a : Ancestors()) a->installEventFilter(this);
}

std::vector<qint64> SteadyBackdrop::Current() const {
  std::vector<qint64> key;
  auto add = [&key](const QWidget* w) {
    const QRect g = w->geometry();
    key.insert(key.end(), {static_cast<qint64>(reinterpret_cast<quintptr>(w)), g.x(), g.y(), g.width(), g.height(),
                           w->palette().cacheKey(),
                           static_cast<qint64>(reinterpret_cast<quintptr>(w->style())), w->isEnabled()});
  };
  add(widget_);
  for (const QWidget* a : Ancestors()) add(a);
  key.push_back(widget_->isActiveWindow());
  // Kept in thousandths, as the key holds integers: a scale of 2.0 becomes 2000.
  key.push_back(std::llround(widget_->devicePixelRatioF() * 1000));
  if (lookKey_) key.push_back(lookKey_());
  return key;
}

bool SteadyBackdrop::Showing() const { return widget_->testAttribute(Qt::WA_OpaquePaintEvent) && !picture_.isNull(); }

// Before anything is painted from a stale picture, the ancestors paint behind the widget again.
void SteadyBackdrop::Drop() {
  if (widget_->testAttribute(Qt::WA_OpaquePaintEvent)) {
    widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    widget_->update();
  }
  picture_ = QPixmap();
  // Several drops before the timer fires share one rebuild.
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    Make();
  });
}

// A see-through window shows what lies behind it.
bool SteadyBackdrop::Usable() const {
  return !widget_->isWindow() && PicturesLineUp(widget_->devicePixelRatioF()) &&
         !widget_->window()->testAttribute(Qt::WA_TranslucentBackground) && (!wanted_ || wanted_());
}

void SteadyBackdrop::DropIfHeld() {
  if (!picture_.isNull() || widget_->testAttribute(Qt::WA_OpaquePaintEvent)) Drop();
}

void SteadyBackdrop::Check() {
  if (!widget_->isVisible()) return;
  if (!Usable()) {
    DropIfHeld();
    return;
  }
  if (picture_.isNull() || Current() != madeFrom_) Drop();
}

void SteadyBackdrop::Make() {
  // Checked again, since the widget may have been hidden or become unusable while the timer was
  // pending.
  if (!widget_->isVisible() || !Usable() || !picture_.isNull()) return;
  Watch();
  const qreal ratio = widget_->devicePixelRatioF();
  const std::vector<QWidget*> ancestors = Ancestors();
  // Usable has ruled out a window, so the chain holds at least the parent.
  QWidget* window = ancestors.front();
  QPixmap picture(widget_->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(window->palette().color(QPalette::Window));
  {
    QPainter paint(&picture);
    for (QWidget* a : ancestors) {
      const QRect area(widget_->mapTo(a, QPoint(0, 0)), widget_->size());
      // Without DrawChildren in the flags, neither the widget itself nor its siblings get into the
      // picture.
      a->render(&paint, QPoint(0, 0), QRegion(area), a == window ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    if (look_) look_(paint);
  }
  picture_ = picture;
  madeFrom_ = Current();
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool SteadyBackdrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
      if (watched == widget_ && Showing()) {
        QPainter paint(widget_);
        paint.drawPixmap(0, 0, picture_);
      }
      break;
    // The window gets this request before it paints, so a stale picture is gone by then.
    case QEvent::UpdateRequest:
      Check();
      break;
    case QEvent::Show:
      if (watched == widget_) Check();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ScreenChangeInternal:
      DropIfHeld();
      break;
    case QEvent::ParentChange:
      // Drops even when no picture is held, because that also queues the rebuild behind the new
      // parent.
      Drop();
      Watch();
      break;
    default:
      break;
  }
  // Nothing is swallowed: after the picture, the widget still gets its paint event and draws over
  // it.
  return false;
}
