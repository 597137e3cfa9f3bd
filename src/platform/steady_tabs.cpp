/*
 * Swallows a tab widget's layout requests while nine sizes, its own and the hints of its bar,
 * corners and pages, equal those at the last request let through.
 */
#include "steady_tabs.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

SteadyTabs::SteadyTabs(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) { tabs_->installEventFilter(this); }

SteadyTabs::Key SteadyTabs::Current() const {
  // An absent or hidden part counts as an invalid size, so showing or hiding one changes the key.
  auto hint = [](const QWidget* w) { return w && w->isVisible() ? w->sizeHint() : QSize(); };
  auto least = [](const QWidget* w) { return w && w->isVisible() ? w->minimumSizeHint() : QSize(); };
  const QWidget* left = tabs_->cornerWidget(Qt::TopLeftCorner);
  const QWidget* right = tabs_->cornerWidget(Qt::TopRightCorner);
  const auto* pages = tabs_->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
  return {tabs_->size(),  hint(tabs_->tabBar()), least(tabs_->tabBar()), hint(left),   least(left),
          hint(right),    least(right),          hint(pages),            least(pages)};
}

bool SteadyTabs::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabs_ || event->type() != QEvent::LayoutRequest) return false;
  if (!tabs_->isVisible()) {
    known_ = false;  // laid out afresh when shown
    return false;
  }
  const Key now = Current();
  // Returning true ends delivery before the tab widget sees the request.
  if (known_ && now == last_) return true;
  last_ = now;
  known_ = true;
  return false;
}
