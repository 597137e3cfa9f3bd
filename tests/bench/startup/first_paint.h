#pragma once
// Ends a start-up run at the first paint of the window: prints the wall-clock time of that paint
// in nanoseconds and the peak memory so far in KiB ("first_paint_ns=... peak_kib=..."), then
// leaves at once, so that neither the rest of the loop nor the shut-down is counted.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <ctime>

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != window_ && !window_->isAncestorOf(w)) return false;
    // The whole window is painted in this pass; the report follows right after it.
    if (!reported_) {
      reported_ = true;
      QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Report() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    long peak = 0;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
      for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').first().toLong();
    std::printf("first_paint_ns=%lld peak_kib=%ld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                peak);
    std::fflush(stdout);
    QCoreApplication::quit();
  }

  QWidget* window_;
  bool reported_ = false;
};
