#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// Repaints a window at most once per frame of its screen: what changes within a frame is painted
// together at the frame's end, however many changes come. Holds back the window's update requests
// that come sooner than a frame after the last paint; the widgets stay marked and nothing is lost.
class FramePacer : public QObject {
  Q_OBJECT
 public:
  explicit FramePacer(QWidget* window);
  int FrameMilliseconds() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();

  QWidget* window_;
  QElapsedTimer sincePaint_;
  QTimer held_;
  bool releasing_ = false;
};
