#pragma once
#include <QObject>
#include <QPixmap>
#include <vector>

class QWidget;

// Paints what a widget's ancestors show behind it (the window's background, a tab page's pane)
// from a picture, and marks the widget opaque: a field inside that changes then repaints itself
// and the widget's picture, not the ancestors. The picture is made outside painting, by the
// ancestors themselves, and dropped before the next paint whenever anything it was made from may
// have changed (a size, a place, a palette, a style, the window's activation, the scale); until
// it is made again the ancestors paint as usual.
class SteadyBackdrop : public QObject {
 public:
  explicit SteadyBackdrop(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<qint64> Current() const;
  bool Usable() const;
  void Drop();
  void Check();
  void Make();

  QWidget* widget_;
  std::vector<QWidget*> ancestors_;  // from the window down to the parent
  QPixmap picture_;
  std::vector<qint64> madeFrom_;
  bool queued_ = false;
};
