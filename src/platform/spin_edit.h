#pragma once
#include <QSpinBox>

#include "held_repaints.h"

// Numeric field that keeps its value inside its range: the program's values are clamped by
// QSpinBox itself, and a typed value outside the range is accepted while typing and brought back
// into the range when committed, before valueChanged reaches any handler.
class TCSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TCSpinEdit(QWidget* parent = nullptr);
  TCSpinEdit(int minValue, int maxValue, int value, QWidget* parent = nullptr);

  // As QSpinBox::setValue, except that only the text repaints: QSpinBox repaints the whole field,
  // frame and arrows, on every set, and the frame changes only when an arrow turns on or off at an
  // end of the range. A value the field already shows repaints nothing.
  void setValue(int value);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  HeldRepaints frame_;  // from a new value until its handlers run, which may change the frame
};
