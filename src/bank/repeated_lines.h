#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// Lines of one kind (the same text but for its numbers) that come by the thousand, as from a dump
// stored twice or dumps back to back: of each kind the first kShown are shown where they come, the
// others are held back and counted. When the stretch ends, each kind held back shows its last line
// and then "... and 4,096 more such lines" for the rest.
class RepeatedLines {
 public:
  static constexpr int kShown = 100;

  RepeatedLines() = default;
  RepeatedLines(const RepeatedLines&) = delete;
  RepeatedLines& operator=(const RepeatedLines&) = delete;

  // `times` lines alike; the shown ones are appended to `shown`. The kind is KindOf(line) unless
  // given. A line that counts more lines ("... and 12 more such lines") counts them to the kind
  // of the line before it when that one was held back.
  void Add(const std::string& line, std::vector<std::string>& shown, long long times = 1);
  void Add(std::string_view kind, const std::string& line, std::vector<std::string>& shown, long long times = 1);
  // The stretch is over: what was held back, kind by kind as the holding began; then all starts anew.
  void End(std::vector<std::string>& shown);
  void Clear();

  // The line with every word that holds a digit ("#17", "0x0f00", "3A") taken out.
  static std::string KindOf(std::string_view line);
  // "... and 4,096 more such lines".
  static std::string MoreLine(long long more);
  // The count of a MoreLine; false for any other line.
  static bool ReadMoreLine(std::string_view line, long long& more);

 private:
  struct Run {
    long long shown = 0;
    long long held = 0;
    std::string last;
  };
  using Runs = std::map<std::string, Run, std::less<>>;
  Runs runs_;
  std::vector<std::string> heldKinds_;  // in the order their holding began
  Runs::iterator previous_ = runs_.end();  // the kind of the line added last
  bool previousHeld_ = false;
};

}  // namespace bank
