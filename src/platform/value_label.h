#pragma once
#include <QLabel>

// A label for a short value that changes often, such as a knob's position: each text is laid out
// once per font, for all value labels together, and drawn from then on without laying it out
// again. Plain text in one line at the top; it looks as a QLabel with the same text, font,
// palette and alignment does (anything else it draws as a QLabel).
class ValueLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ValueLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
