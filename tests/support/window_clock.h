#pragma once
#include <memory>

#include "app/Unit1.h"
#include "fake_clock.h"

// The window's transfers on a fake clock: the test moves the time on, and the transfer's timers
// are woken as their timeouts would wake them, without a real second passing.
class WindowClock {
 public:
  explicit WindowClock(TForm1& form);
  // Moves the time on millisecond by millisecond and wakes the running transfer timer at each.
  void Advance(int milliseconds);
  int Elapsed() const { return elapsed_; }  // milliseconds since the clock was given to the window

 private:
  TForm1& form_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  int elapsed_ = 0;
};
