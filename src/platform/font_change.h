#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Runs `react` once now and again each time the widget's font changes, as when the desktop's
// changes while the program runs. Owned by the widget.
class FollowsFont : public QObject {
 public:
  FollowsFont(QWidget* widget, std::function<void()> react) : QObject(widget), react_(std::move(react)) {
    react_();
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FontChange) react_();
    return false;
  }

 private:
  std::function<void()> react_;
};
