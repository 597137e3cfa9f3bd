/*
 * Emits OnClick for a left release inside the panel; accepting the press makes that release arrive
 * here.
 */
#include "panel.h"

#include <QMouseEvent>

TPanel::TPanel(QWidget* parent) : QFrame(parent) { setProperty("Tag", 0); }

void TPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit OnClick();
}
