#pragma once
#include <QObject>
#include <QSize>
#include <array>

class QTabWidget;

// A tab widget lays out its tab bar and pages and repaints itself whole on every layout request,
// and a page sends one whenever one of its labels changes text. Here a request goes through only
// when something the tab widget's own layout depends on has changed (the sizes of the tab bar,
// the corner widgets and the pages' hints); otherwise the page's own widgets repaint themselves.
class SteadyTabs : public QObject {
 public:
  explicit SteadyTabs(QTabWidget* tabs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Key = std::array<QSize, 9>;
  Key Current() const;

  QTabWidget* tabs_;
  Key last_{};
  bool known_ = false;
};
