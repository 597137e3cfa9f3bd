/*
 * Thins out lines that differ only in their numbers. Add reduces a line to its kind, passes it to
 * the caller's list while the kind's quota lasts, and after that only counts it and keeps the
 * latest text. End writes what was held back and resets the state, so held lines stay out of sight
 * until it is called.
 */
#include "repeated_lines.h"

#include <algorithm>

namespace bank {

namespace {

bool IsWordChar(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

}  // namespace

std::string RepeatedLines::KindOf(std::string_view line) {
  std::string kind;
  kind.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    if (!IsWordChar(line[i])) {
      kind += line[i++];
      continue;
    }
    size_t end = i;
    bool digit = false;
    for (; end < line.size() && IsWordChar(line[end]); ++end) digit = digit || (line[end] >= '0' && line[end] <= '9');
    // "Block 17 at 0x0f00" gives "Block # at #", so the same line with other numbers shares its
    // run.
    if (digit) kind += '#';
    else kind.append(line.substr(i, end - i));
    i = end;
  }
  return kind;
}

std::string RepeatedLines::MoreLine(long long more) {
  std::string digits = std::to_string(more);
  // Works from the right, so an inserted comma does not shift the next place: 1234567 becomes
  // 1234,567 and then 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return "... and " + digits + (more == 1 ? " more such line" : " more such lines");
}

bool RepeatedLines::ReadMoreLine(std::string_view line, long long& more) {
  constexpr std::string_view start = "... and ";
  if (line.substr(0, start.size()) != start) return false;
  more = 0;
  size_t at = start.size();
  for (; at < line.size() && ((line[at] >= '0' && line[at] <= '9') || line[at] == ','); ++at)
    if (line[at] != ',') more = more * 10 + (line[at] - '0');
  return more > 0 && line.substr(at) == (more == 1 ? " more such line" : " more such lines");
}

void RepeatedLines::Add(const std::string& line, std::vector<std::string>& shown, long long times) {
  long long more = 0;
  if (previous_ != runs_.end() && previousHeld_ && ReadMoreLine(line, more)) {
    previous_->second.held += more * times;
    return;
  }
  Add(KindOf(line), line, shown, times);
}

void RepeatedLines::Add(std::string_view kind, const std::string& line, std::vector<std::string>& shown,
                        long long times) {
  if (times <= 0) return;
  auto it = runs_.find(kind);
  if (it == runs_.end()) it = runs_.emplace(std::string(kind), Run{}).first;
  Run& run = it->second;
  // On a fresh kind, 150 times shows 100 and holds 50; once the quota is used up this is 0.
  const long long show = std::min(times, kShown - run.shown);
  for (long long k = 0; k < show; ++k) shown.push_back(line);
  run.shown += show;
  previous_ = it;
  previousHeld_ = show < times;
  if (show == times) return;
  if (run.held == 0) heldKinds_.push_back(it->first);
  run.held += times - show;
  run.last = line;
}

void RepeatedLines::End(std::vector<std::string>& shown) {
  for (const std::string& kind : heldKinds_) {
    const Run& run = runs_.find(kind)->second;
    shown.push_back(run.last);
    // The last line, just written, is itself one of the held ones, hence 1 less.
    if (run.held > 1) shown.push_back(MoreLine(run.held - 1));
  }
  Clear();
}

void RepeatedLines::Clear() {
  runs_.clear();
  heldKinds_.clear();
  // Clearing the map invalidates the iterator, so it must be set anew.
  previous_ = runs_.end();
  previousHeld_ = false;
}

}  // namespace bank
