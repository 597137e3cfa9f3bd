/*
 * Keeps encoder values out of undo and out of the unsaved-change test: images are stripped of them
 * before they are recorded, saved or compared, and undo and redo put the live ones back.
 */
#include "edit_tracker.h"

#include <algorithm>

namespace bank {

BankImage EditTracker::WithoutValues(const BankImage& image) {
  BankImage out = image;
  std::fill_n(out.bytes.begin() + kEncoderValuesAt, kEncoderCount, uint8_t{0});
  return out;
}

BankImage EditTracker::WithValuesOf(BankImage image, const BankImage& live) {
  std::copy_n(live.bytes.begin() + kEncoderValuesAt, kEncoderCount, image.bytes.begin() + kEncoderValuesAt);
  return image;
}

void EditTracker::start(const BankImage& image) {
  history_.reset(WithoutValues(image));
  saved_ = WithoutValues(image);
}

void EditTracker::takeOver(const BankImage& image) {
  // Closed before and after, so the new bank folds into no earlier step and no later edit folds
  // into it.
  history_.closeStep();
  history_.record(WithoutValues(image));
  history_.closeStep();
  saved_ = WithoutValues(image);
}

void EditTracker::saved(const BankImage& image) { saved_ = WithoutValues(image); }

bool EditTracker::changed(const BankImage& image, int mergeKey) {
  return history_.record(WithoutValues(image), mergeKey);
}

// Compared by content, so undoing back to the saved bank counts as unmodified again.
bool EditTracker::modified(const BankImage& image) const { return WithoutValues(image) != saved_; }

BankImage EditTracker::undo(const BankImage& live) { return WithValuesOf(history_.undo(), live); }

BankImage EditTracker::redo(const BankImage& live) { return WithValuesOf(history_.redo(), live); }

}  // namespace bank
