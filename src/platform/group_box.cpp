#include "group_box.h"

#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TGroupBox::paintEvent(QPaintEvent* event) {
  QStylePainter paint(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  constexpr QStyle::SubControls kTitle = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
  const QRect title = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this) |
                      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
  if (!event->region().intersects(title)) option.subControls &= ~kTitle;
  paint.drawComplexControl(QStyle::CC_GroupBox, option);
}
