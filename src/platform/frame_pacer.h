#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Repaints a window at most once per frame of its screen: what changes within a frame is painted
// together at the frame's end, however many changes come. Holds back the window's update requests
// that come sooner than a frame after the last paint; the widgets stay marked and nothing is lost.
//
// Input that keeps coming without a pause holds the event loop, and with it the held paint, for
// as long as it lasts; its handler calls PaintIfDue after each change, so that a due frame is
// painted in between all the same.
class FramePacer : public QObject {
  Q_OBJECT
 public:
  // Milliseconds of a steady clock; the window's own unless a test gives one.
  using Clock = std::function<qint64()>;

  explicit FramePacer(QWidget* window, Clock clock = {});
  int FrameMilliseconds() const;

  // Paints what is waiting now if a frame or more has passed since the last paint.
  void PaintIfDue();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();
  qint64 SinceLastPaint() const;

  QWidget* window_;
  Clock clock_;
  qint64 lastPaint_ = -1;  // on clock_, or -1 before the first
  QTimer held_;
  bool releasing_ = false;
};
