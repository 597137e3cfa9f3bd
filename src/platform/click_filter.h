#pragma once
#include <QObject>
#include <functional>

class QWidget;

// Runs a handler when a left click ends on the widget: plain widgets (labels, panels, a list's
// viewport) have no click signal of their own.
void OnClick(QWidget* widget, std::function<void()> handler);

class ClickFilter : public QObject {
  Q_OBJECT
 public:
  ClickFilter(QObject* parent, std::function<void()> handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> handler_;
};
