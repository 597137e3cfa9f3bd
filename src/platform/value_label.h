#pragma once
#include <QGridLayout>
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

  // As setText; a grid of value labels (ValueLabelGrid) is not laid out again when the label's
  // size hints stay as they were, which a layout would find only after laying out all of it.
  void SetShownText(const QString& text);
  // The label whose text is being set with its hints unchanged, if any (on the window's thread).
  static const ValueLabel* ChangingInPlace() { return inPlace_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Whether the label's size hints with `text` are known to be those it has now.
  virtual bool SameHintsWith(const QString& text) const;

 private:
  static const ValueLabel* inPlace_;
};

// Shows a text on a label: as ValueLabel::SetShownText on a value label, else as setText.
void ShowLabelText(QLabel* label, const QString& text);

// A grid that a value label inside does not lay out again when only its text changes (see
// ValueLabel::SetShownText); every other change lays it out as usual.
class ValueLabelGrid : public QGridLayout {
 public:
  using QGridLayout::QGridLayout;
  void invalidate() override;
  // Whether `widget`, in a column of its own cell, with hints no wider than `hint` and `least`,
  // leaves its column's width to the column's other items: they are at least as wide.
  bool OthersSetColumnWidth(const QWidget* widget, QSize hint, QSize least) const;
};
