#include "frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

FramePacer::FramePacer(QWidget* window) : QObject(window), window_(window) {
  held_.setSingleShot(true);
  held_.setTimerType(Qt::PreciseTimer);
  connect(&held_, &QTimer::timeout, this, &FramePacer::Release);
  window_->installEventFilter(this);
}

int FramePacer::FrameMilliseconds() const {
  const QScreen* screen = window_->screen();
  const double rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
  return std::clamp(static_cast<int>(std::floor(1000.0 / rate)), 1, 50);
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::UpdateRequest || releasing_) return false;
  const int frame = FrameMilliseconds();
  if (!sincePaint_.isValid() || sincePaint_.elapsed() >= frame) {
    sincePaint_.restart();
    return false;
  }
  if (!held_.isActive()) held_.start(static_cast<int>(frame - sincePaint_.elapsed()));
  return true;
}

void FramePacer::Release() {
  sincePaint_.restart();
  releasing_ = true;
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(window_, &request);
  releasing_ = false;
}
