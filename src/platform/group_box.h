#pragma once
#include <QGroupBox>

// A group box that lays out its title text only when the title itself is repainted: a field
// inside that changes repaints the box's frame behind it, not the title.
class TGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
