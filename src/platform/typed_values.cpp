#include "typed_values.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// The numeric field that holds the window's focus: the spin box itself or its line edit.
QAbstractSpinBox* FocusedNumericField(QWidget* window) {
  if (!window) return nullptr;
  for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget()) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin;
  }
  return nullptr;
}

}  // namespace

void CommitTypedValue(QWidget* window) {
  // Runs the field's change handler only when the taken-over value differs from the one it had.
  if (QAbstractSpinBox* field = FocusedNumericField(window)) field->interpretText();
}

TypedValueCommit::TypedValueCommit(QWidget* window) : QObject(window), window_(window) {
  qApp->installEventFilter(this);
}

bool TypedValueCommit::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop: {
      // A click into the field itself (its arrows, its text) is part of the typing.
      auto* target = qobject_cast<QWidget*>(watched);
      QAbstractSpinBox* field = FocusedNumericField(window_);
      if (field && target && target != field && !field->isAncestorOf(target)) field->interpretText();
      break;
    }
    case QEvent::Shortcut:
      CommitTypedValue(window_);
      break;
    case QEvent::Close:
      if (watched == window_) CommitTypedValue(window_);
      break;
    default:
      break;
  }
  return false;
}
