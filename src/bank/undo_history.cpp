/*
 * Keeps a row of bank snapshots and an index into it: undo and redo move the index, while
 * recording a changed image first drops the states after it. At least one state is held at all
 * times, so indexing needs no check.
 */
#include "undo_history.h"

namespace bank {

UndoHistory::UndoHistory(size_t maxSteps) : maxSteps_(maxSteps < 1 ? 1 : maxSteps) { states_.emplace_back(); }

void UndoHistory::reset(const BankImage& image) {
  states_.clear();
  states_.push_back(image);
  position_ = 0;
  lastMergeKey_ = 0;
}

bool UndoHistory::record(const BankImage& image, int mergeKey) {
  if (image == states_[position_]) return false;
  states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(position_) + 1, states_.end());
  if (mergeKey != 0 && mergeKey == lastMergeKey_ && position_ > 0) {
    if (image == states_[position_ - 1]) {
      // Typed back to where the step began: no step is left, and the next typing starts anew.
      states_.pop_back();
      --position_;
      lastMergeKey_ = 0;
      return false;
    }
    states_[position_] = image;
    return false;
  }
  states_.push_back(image);
  ++position_;
  // With a limit of 2, a fourth state drops the oldest and the index falls from 3 to 2, still
  // naming the newest.
  while (states_.size() > maxSteps_ + 1) {
    states_.pop_front();
    --position_;
  }
  lastMergeKey_ = mergeKey;
  return true;
}

const BankImage& UndoHistory::undo() {
  if (position_ > 0) --position_;
  lastMergeKey_ = 0;
  return states_[position_];
}

const BankImage& UndoHistory::redo() {
  if (position_ + 1 < states_.size()) ++position_;
  lastMergeKey_ = 0;
  return states_[position_];
}

}  // namespace bank
