/*
 * Filters the window's update requests by the time since the last paint: a due one passes, an
 * early one is swallowed and a single-shot timer sends another in its place at the frame's end.
 * PaintIfDue() takes the same way out as the timer, through Release().
 */
#include "frame_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
qint64 SteadyMilliseconds() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}
}  // namespace

FramePacer::FramePacer(QWidget* window, Clock clock)
    : QObject(window), window_(window), clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
  held_.setSingleShot(true);
  held_.setTimerType(Qt::PreciseTimer);
  connect(&held_, &QTimer::timeout, this, &FramePacer::Release);
  window_->installEventFilter(this);
}

int FramePacer::FrameMilliseconds() const {
  const QScreen* screen = window_->screen();
  const double rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
  // Rounded down to whole milliseconds: 60 Hz gives 16. The clamp turns the 100 of a 10 Hz screen
  // into 50.
  return std::clamp(static_cast<int>(std::floor(1000.0 / rate)), 1, 50);
}

qint64 FramePacer::SinceLastPaint() const { return lastPaint_ < 0 ? -1 : clock_() - lastPaint_; }

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::UpdateRequest || releasing_) return false;
  const int frame = FrameMilliseconds();
  const qint64 since = SinceLastPaint();
  if (since < 0 || since >= frame) {
    lastPaint_ = clock_();
    return false;
  }
  // With a frame of 16 ms, a request 5 ms after the last paint waits 11 ms; further ones until
  // then share the running timer.
  if (!held_.isActive()) held_.start(static_cast<int>(frame - since));
  return true;
}

void FramePacer::PaintIfDue() {
  if (!window_->isVisible()) return;
  const qint64 since = SinceLastPaint();
  if (since >= 0 && since < FrameMilliseconds()) return;
  held_.stop();
  Release();
}

void FramePacer::Release() {
  lastPaint_ = clock_();
  // The request sent below passes through eventFilter() as well, and with lastPaint_ just set it
  // would be held back again but for this flag.
  releasing_ = true;
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(window_, &request);
  releasing_ = false;
}
