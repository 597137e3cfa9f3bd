#pragma once
#include <cstddef>
#include <deque>

#include "bank_image.h"

namespace bank {

// Snapshots of the bank after each edit step. The 4096-byte image makes whole copies cheap, so a
// step is simply the image as it stood after the step.
class UndoHistory {
 public:
  explicit UndoHistory(size_t maxSteps = 200);

  // Forgets every step; `image` becomes the state nothing can be undone past.
  void reset(const BankImage& image);

  // Records the image after a change. Nothing is recorded when it equals the current state. A
  // non-zero `mergeKey` equal to the last step's folds this change into that step (typing into one
  // text field). Returns true when a new step was made.
  bool record(const BankImage& image, int mergeKey = 0);

  // Ends folding: the next change makes a step of its own even with the same merge key.
  void closeStep() { lastMergeKey_ = 0; }

  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ + 1 < states_.size(); }
  const BankImage& undo();
  const BankImage& redo();
  const BankImage& current() const { return states_[position_]; }
  size_t steps() const { return states_.size() - 1; }

 private:
  std::deque<BankImage> states_;
  size_t position_ = 0;
  size_t maxSteps_;
  int lastMergeKey_ = 0;
};

}  // namespace bank
