#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// Text typed into a numeric field is its value before the window does anything else with the
// bank. Qt takes it over on Enter and when the focus moves on; a key the window consumes, a
// shortcut, a click or wheel turn on a control that takes no focus (tabs, tool buttons, the
// virtual box), a drop and the window's closing leave the focus where it is, so they take it
// over here first, clamped to the field's range as always.

// Takes over what was typed into the window's focused numeric field, if anything.
void CommitTypedValue(QWidget* window);

// Watches the application for the events above and commits before they reach their control.
class TypedValueCommit : public QObject {
  Q_OBJECT
 public:
  explicit TypedValueCommit(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
};
