#include "spin_edit.h"

#include <QLineEdit>
#include <algorithm>

#include "field_line_edit.h"

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {
  setLineEdit(new FieldLineEdit(this));
  setKeyboardTracking(false);
  setProperty("Tag", 0);
  // The first of the change signals, ahead of every handler.
  connect(this, &QSpinBox::textChanged, this, [this] { frame_.Release(this); });
}

TCSpinEdit::TCSpinEdit(int minValue, int maxValue, int value, QWidget* parent) : TCSpinEdit(parent) {
  setRange(minValue, maxValue);
  setValue(value);
}

void TCSpinEdit::setValue(int value) {
  const int bounded = std::clamp(value, minimum(), maximum());
  if (bounded == this->value()) {
    const bool special = bounded == minimum() && !specialValueText().isEmpty();
    const QString shown = special ? specialValueText() : prefix() + textFromValue(bounded) + suffix();
    // Typed text that is not committed yet is replaced, as QSpinBox does.
    if (lineEdit()->displayText() == shown) return;
  }
  const StepEnabled arrows = stepEnabled();
  frame_.Hold(this);
  QSpinBox::setValue(value);
  frame_.Release(this);
  if (stepEnabled() != arrows) update();
}

QValidator::State TCSpinEdit::validate(QString& input, int& pos) const {
  QValidator::State s = QSpinBox::validate(input, pos);
  if (s != QValidator::Invalid) return s;
  // Let any plain number through as intermediate; fixup clamps it when it is committed.
  QString t = input.trimmed();
  bool ok = false;
  t.toLongLong(&ok);
  return ok || t.isEmpty() || t == "-" ? QValidator::Intermediate : QValidator::Invalid;
}

void TCSpinEdit::fixup(QString& input) const {
  bool ok = false;
  qlonglong v = input.trimmed().toLongLong(&ok);
  if (!ok) {
    input = QString::number(value());
    return;
  }
  if (v < minimum()) v = minimum();
  if (v > maximum()) v = maximum();
  input = QString::number(v);
}
