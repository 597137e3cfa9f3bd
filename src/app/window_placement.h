#pragma once
#include <QList>
#include <QRect>

class QWidget;

// Where a window stood when it was closed, taken back at the next start. Kept in the settings
// key as decimal text (WINDOW_LEFT, WINDOW_TOP); a position that would put the window where no
// screen shows it (a screen unplugged since) is left to the desktop.
class WindowPlacement {
 public:
  explicit WindowPlacement(QWidget* window);
  void Restore();  // before the window is first shown
  void Save();     // when it closes

  // True when enough of the window's top edge lies on one of the screens for it to be seen and
  // dragged: `frame` is the window with its frame, `screens` the screens' usable areas.
  static bool LandsOnScreen(const QRect& frame, const QList<QRect>& screens);

 private:
  QWidget* window_;
};
