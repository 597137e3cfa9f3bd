/*
 * Steps a fake clock shared with the form and calls the handlers of its active timers by hand.
 */
#include "window_clock.h"

#include <QTimer>

#include "app/whole_box.h"

WindowClock::WindowClock(TForm1& form) : form_(form) { form_.SetTransferClock(clock_); }

void WindowClock::Advance(int milliseconds) {
  for (int k = 0; k < milliseconds; ++k) {
    clock_->Advance(std::chrono::milliseconds(1));
    ++elapsed_;
    // At most one of these two handlers runs per millisecond, WaitTimer's first.
    if (form_.WaitTimer->isActive()) form_.WaitTimerTimer();
    else if (form_.SysexHeadTimer->isActive()) form_.SysexHeadTimerTimer();
    if (form_.WholeBox) form_.WholeBox->Tick();
  }
}
