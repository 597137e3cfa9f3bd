#include "settings_store.h"

#include <QLabel>

QString TextColour(const QLabel* label) {
  const_cast<QLabel*>(label)->ensurePolished();
  return label->palette().color(QPalette::WindowText).name();
}
