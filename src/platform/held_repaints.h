#pragma once
#include <QWidget>

// Holds back a widget's own repaint requests for a while; its children still repaint themselves.
// For a field whose frame stays as it is when its value changes, while the toolkit asks to repaint
// all of it: only the text inside then paints. A widget whose updates are already off (the
// program's own choice) is neither held nor let go.
class HeldRepaints {
 public:
  void Hold(QWidget* widget) {
    if (held_ || widget->testAttribute(Qt::WA_UpdatesDisabled)) return;
    held_ = true;
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
  }
  void Release(QWidget* widget) {
    if (!held_) return;
    held_ = false;
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
  }

 private:
  bool held_ = false;
};
