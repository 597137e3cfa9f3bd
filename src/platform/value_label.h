#pragma once
#include <QLabel>

// A label for a short text that changes often, such as a knob's position or a field's HEX value:
// each text is laid out once per font, for all such labels and fields together, and drawn from
// then on without laying it out again. Plain text in one line, in any alignment; it looks as a
// QLabel with the same text, font, palette and alignment does (anything else it draws as a
// QLabel).
class ValueLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ValueLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
