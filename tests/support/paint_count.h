#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paints a widget receives itself (its children's are not counted).
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};
