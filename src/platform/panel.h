#pragma once
#include <QFrame>

// A panel with a click event: a left click that ends on the panel or on one of its labels
// (labels let mouse presses through to their parent).
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);

 signals:
  void OnClick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
