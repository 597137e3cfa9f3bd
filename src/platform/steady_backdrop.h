#pragma once
#include <QObject>
#include <QPixmap>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Whether a picture drawn at a widget's own origin lines up with what is drawn in place: not at a
// fractional scale, where the widget's place on the screen falls between pixels.
bool PicturesLineUp(qreal devicePixelRatio);

// Paints what a widget's ancestors show behind it (the window's background, a tab page's pane)
// from a picture, and marks the widget opaque: a field inside that changes then repaints itself
// and the widget's picture, not the ancestors. The picture is made outside painting, by the
// ancestors themselves, and dropped before the next paint whenever anything it was made from may
// have changed (a size, a place, a palette, a style, the window's activation, the scale); until
// it is made again the ancestors paint as usual.
class SteadyBackdrop : public QObject {
 public:
  // `look` paints the widget's own parts that belong in the picture too (a frame, never text, which
  // is smoothed for the screen only when drawn in place); `lookKey` changes whenever they do.
  explicit SteadyBackdrop(QWidget* widget, std::function<void(QPainter&)> look = {},
                          std::function<qint64()> lookKey = {});
  // Whether the widget is painted from the picture now, its own parts included.
  bool Showing() const;
  // While `wanted` says no, the widget paints all of itself in place (for a widget that paints
  // its own parts itself in some states); it is asked before every paint of the window.
  void SetWanted(std::function<bool()> wanted) { wanted_ = std::move(wanted); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QWidget*> Ancestors() const;
  void Watch();
  std::vector<qint64> Current() const;
  bool Usable() const;
  void Drop();
  void DropIfHeld();  // when a picture is held or the widget is marked opaque for one
  void Check();
  void Make();

  QWidget* widget_;
  std::function<void(QPainter&)> look_;
  std::function<qint64()> lookKey_;
  std::function<bool()> wanted_;
  QPixmap picture_;
  std::vector<qint64> madeFrom_;
  bool queued_ = false;
};
