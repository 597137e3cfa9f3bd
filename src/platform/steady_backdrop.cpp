#include "steady_backdrop.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

SteadyBackdrop::SteadyBackdrop(QWidget* widget) : QObject(widget), widget_(widget) {
  for (QWidget* w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) ancestors_.push_back(w);
  std::reverse(ancestors_.begin(), ancestors_.end());
  widget_->installEventFilter(this);
  for (QWidget* a : ancestors_) a->installEventFilter(this);
}

std::vector<qint64> SteadyBackdrop::Current() const {
  std::vector<qint64> key;
  auto add = [&key](const QWidget* w) {
    const QRect g = w->geometry();
    key.insert(key.end(), {g.x(), g.y(), g.width(), g.height(), w->palette().cacheKey(),
                           static_cast<qint64>(reinterpret_cast<quintptr>(w->style())), w->isEnabled()});
  };
  add(widget_);
  for (const QWidget* a : ancestors_) add(a);
  key.push_back(widget_->isActiveWindow());
  key.push_back(std::llround(widget_->devicePixelRatioF() * 1000));
  return key;
}

// Before anything is painted from a stale picture, the ancestors paint behind the widget again.
void SteadyBackdrop::Drop() {
  if (widget_->testAttribute(Qt::WA_OpaquePaintEvent)) {
    widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    widget_->update();
  }
  picture_ = QPixmap();
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    Make();
  });
}

// At a fractional scale the widget's place falls between pixels, where a picture drawn at its
// origin would not line up; a see-through window shows what lies behind it.
bool SteadyBackdrop::Usable() const {
  const qreal ratio = widget_->devicePixelRatioF();
  return !ancestors_.empty() && ratio == std::round(ratio) &&
         !ancestors_.front()->testAttribute(Qt::WA_TranslucentBackground);
}

void SteadyBackdrop::Check() {
  if (!widget_->isVisible()) return;
  if (!Usable()) {
    if (!picture_.isNull() || widget_->testAttribute(Qt::WA_OpaquePaintEvent)) Drop();
    return;
  }
  if (picture_.isNull() || Current() != madeFrom_) Drop();
}

void SteadyBackdrop::Make() {
  if (!widget_->isVisible() || !Usable() || !picture_.isNull()) return;
  const qreal ratio = widget_->devicePixelRatioF();
  QWidget* window = ancestors_.front();
  QPixmap picture(widget_->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(window->palette().color(QPalette::Window));
  {
    QPainter paint(&picture);
    for (QWidget* a : ancestors_) {
      const QRect area(widget_->mapTo(a, QPoint(0, 0)), widget_->size());
      a->render(&paint, QPoint(0, 0), QRegion(area), a == window ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
  }
  picture_ = picture;
  madeFrom_ = Current();
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool SteadyBackdrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
      if (watched == widget_ && widget_->testAttribute(Qt::WA_OpaquePaintEvent) && !picture_.isNull()) {
        QPainter paint(widget_);
        paint.drawPixmap(0, 0, picture_);
      }
      break;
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
    case QEvent::ParentChange:
      if (!picture_.isNull() || widget_->testAttribute(Qt::WA_OpaquePaintEvent)) Drop();
      break;
    default:
      break;
  }
  return false;
}
