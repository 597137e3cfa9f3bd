#pragma once
#include <chrono>

#include "transfer/clock.h"

// A clock that moves only when the test moves it.
class FakeClock : public transfer::Clock {
 public:
  transfer::TimePoint Now() const override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  transfer::TimePoint now_{std::chrono::hours(1)};
};
