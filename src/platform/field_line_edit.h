#pragma once
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <optional>

#include "text_shots.h"

class SteadyBackdrop;
struct KeptText;

// A text field that, while it is not being edited (no focus, no selection) and its text fits,
// paints its text from a kept layout (see KeptText) instead of measuring and drawing it anew at
// every paint; it looks as a QLineEdit does. Being edited, it is a QLineEdit in every way: before
// it takes the focus, a click or a drop, QLineEdit's own paint runs once off the screen, since it
// keeps where the text stands, which clicks are mapped by. A framed field's panel goes into a
// picture of what lies behind it (SteadyBackdrop) while the field is idle. A frameless field, which
// the style fills whole in one colour, is marked opaque: its parent (a spin field's frame, a list's)
// need not paint behind it when only its text changes.
class FieldLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FieldLineEdit(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Idle {
    QStyleOptionFrame panel;
    QRect contents;
    QPoint textAt;
    const KeptText* kept = nullptr;  // none for an empty field
  };
  bool IdleLayout(Idle& idle) const;
  bool PaintIdle();
  bool PaintShot(QPainter& painter, const Idle& idle);
  void PaintText(QPainter& painter, const Idle& idle) const;
  void PlaceTextAsQt();
  qint64 PanelKey(const QStyleOptionFrame& panel) const;
  bool FillsItself() const;
  void MarkOpaque();

  SteadyBackdrop* backdrop_ = nullptr;
  TextShots shots_;
  bool panelOnly_ = false;  // while the backdrop takes the panel
  std::optional<bool> markedFrame_;  // whether the field had a frame when its opaque mark was set

  bool idlePainted_ = false;  // since QLineEdit last placed the text
  bool asQt_ = false;
  bool dragOver_ = false;
};
