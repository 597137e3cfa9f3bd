#pragma once
#include <QObject>

// The busy mark: a control's "Tag" property. While it is 1, the control's own handler does nothing,
// so a handler can set another control without running that control's handler.
inline int Tag(const QObject* control) { return control->property("Tag").toInt(); }
inline void SetTag(QObject* control, int tag) { control->setProperty("Tag", tag); }

// Marks a control busy for one scope.
class BusyMark {
 public:
  explicit BusyMark(QObject* control) : control_(control) { SetTag(control_, 1); }
  ~BusyMark() { SetTag(control_, 0); }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;

 private:
  QObject* control_;
};
