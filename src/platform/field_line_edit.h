#pragma once
#include <QLineEdit>

// A text field that, while it is not being edited (no focus, no selection) and its text fits,
// paints its text from a kept layout (see KeptText) instead of measuring and drawing it anew at
// every paint; it looks as a QLineEdit does. Being edited, it is a QLineEdit in every way: before
// it takes the focus, a click or a drop, QLineEdit's own paint runs once off the screen, since it
// keeps where the text stands, which clicks are mapped by.
class FieldLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FieldLineEdit(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool PaintIdle();
  void PlaceTextAsQt();

  bool idlePainted_ = false;  // since QLineEdit last placed the text
  bool asQt_ = false;
  bool dragOver_ = false;
};
