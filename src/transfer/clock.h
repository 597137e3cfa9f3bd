#pragma once
#include <chrono>

namespace transfer {

using TimePoint = std::chrono::steady_clock::time_point;

// Where transfers take their time from; tests give the window and the job a clock of their own.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace transfer
