#pragma once
#include <cstddef>

#include "bank_image.h"
#include "undo_history.h"

namespace bank {

// What the user has done to the bank: the undo steps, and the bank as it was last taken over,
// stored or sent. The encoder values are where the knobs stand, not edits: they make no step and
// no unsaved change, and undo leaves them where they are.
class EditTracker {
 public:
  explicit EditTracker(size_t maxSteps = 200) : history_(maxSteps) {}

  // Start-up: nothing to undo, nothing unsaved.
  void start(const BankImage& image);
  // A bank was taken over: one step, and the new bank counts as saved.
  void takeOver(const BankImage& image);
  // The bank was stored or sent as `image`.
  void saved(const BankImage& image);
  // The bank may have changed; a change becomes a step. A non-zero `mergeKey` equal to the last
  // step's folds into it (typing into one field). Returns true when a new step was made.
  bool changed(const BankImage& image, int mergeKey = 0);
  void closeStep() { history_.closeStep(); }

  bool modified(const BankImage& image) const;
  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  // The bank to show after stepping back or forth; `live` gives the encoder values.
  BankImage undo(const BankImage& live);
  BankImage redo(const BankImage& live);

 private:
  static BankImage WithoutValues(const BankImage& image);
  static BankImage WithValuesOf(BankImage image, const BankImage& live);

  UndoHistory history_;
  BankImage saved_;
};

}  // namespace bank
