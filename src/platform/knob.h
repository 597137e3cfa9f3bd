#pragma once
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

// A rotary knob: a round cap with a pointer and a value arc. Turned by dragging with the left
// mouse button (up or right turns it up), by the wheel and by the arrow keys (Page Up/Down in
// steps of ten, Home and End to the ends).
//
// Position stays within the range, and OnChange comes every time Position, Min or Max is set, by
// the user or the program, also when nothing changes; a user gesture that would not move the knob
// sets nothing. When Min is above Max the knob works over the span between the two (Max..Min):
// it never takes a value outside either bound, and Min and Max keep the values they were given.
class TKnob : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Min READ Min WRITE SetMin NOTIFY OnChange)
  Q_PROPERTY(int Max READ Max WRITE SetMax NOTIFY OnChange)
  Q_PROPERTY(int Position READ Position WRITE SetPosition NOTIFY OnChange)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
  Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

 public:
  explicit TKnob(QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int value);
  void SetMax(int value);
  void SetPosition(int value);
  int Low() const { return min_ < max_ ? min_ : max_; }
  int High() const { return min_ < max_ ? max_ : min_; }

  // The label shows the position followed by a blank, from now on.
  void SetPositionLabel(QLabel* label);
  QLabel* PositionLabel() const { return label_; }

  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);

  // The control's tag, as "Tag" for every control; read on every change, so kept at hand.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  QSize sizeHint() const override { return {40, 40}; }

 signals:
  void OnChange();
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Changed(bool moved = true);
  void TurnTo(int value);
  void UpdateToolTip();
  void ShowPosition();

  int min_ = 0;
  int max_ = 127;
  int position_ = 0;
  QPointer<QLabel> label_;
  QString hint_;
  bool showHint_ = false;
  bool dragging_ = false;
  QPoint dragFrom_;
  int dragStartPosition_ = 0;
  int wheelRest_ = 0;
  int tag_ = 0;
};
