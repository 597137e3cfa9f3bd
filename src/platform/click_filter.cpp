/*
 * Watches a widget's events and runs a handler on a left click.
 */
#include "click_filter.h"

#include <QMouseEvent>
#include <QWidget>

ClickFilter::ClickFilter(QObject* parent, std::function<void()> handler)
    : QObject(parent), handler_(std::move(handler)) {}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // A press dragged off the widget before release does not count.
    if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint())) handler_();
  }
  return QObject::eventFilter(watched, event);
}

void OnClick(QWidget* widget, std::function<void()> handler) {
  // The widget is the filter's parent and deletes it.
  widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
}
