#pragma once
#include <QPushButton>

// A push button drawn as a rubber pad of a controller box, with a mouse-down event that tells
// which mouse button went down (a push button's own signals only know the left one). Lit shows
// the pad's LED.
class TPadButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(bool Lit READ Lit WRITE SetLit)
 public:
  explicit TPadButton(const QString& caption, QWidget* parent = nullptr);

  bool Lit() const { return lit_; }
  void SetLit(bool lit);

 signals:
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
};
