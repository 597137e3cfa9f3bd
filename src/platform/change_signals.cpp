/*
 * Connects a control's change signal to a handler that takes no arguments; the lambdas drop the
 * signal's value. The control is also the connection's context object, so the handler is released
 * with the control.
 */
#include "change_signals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "combo_box.h"

void OnChange(QSpinBox* control, std::function<void()> handler) {
  QObject::connect(control, &QSpinBox::valueChanged, control, [h = std::move(handler)] { h(); });
}

void OnChange(QLineEdit* control, std::function<void()> handler) {
  QObject::connect(control, &QLineEdit::textChanged, control, [h = std::move(handler)] { h(); });
}

void OnChange(TComboBox* control, std::function<void()> handler) {
  QObject::connect(control, &TComboBox::Change, control, [h = std::move(handler)] { h(); });
}

void OnStateChange(QCheckBox* control, std::function<void()> handler) {
  QObject::connect(control, &QCheckBox::toggled, control, [h = std::move(handler)] { h(); });
}
