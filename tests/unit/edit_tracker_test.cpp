#include <gtest/gtest.h>

#include "bank/edit_tracker.h"

namespace {
bank::BankImage With(int offset, uint8_t v, bank::BankImage im = {}) {
  im.at(offset) = v;
  return im;
}
const int kLabel = bank::EncoderLabelOffset(5) + 1;
const int kValue = bank::EncoderValueOffset(5);
}  // namespace

TEST(EditTracker, UnsavedUntilStoredOrUndone) {
  bank::EditTracker t;
  const bank::BankImage start = With(kLabel, 'A');
  t.start(start);
  EXPECT_FALSE(t.modified(start));
  EXPECT_FALSE(t.canUndo());

  const bank::BankImage edited = With(kLabel, 'B');
  EXPECT_TRUE(t.changed(edited));
  EXPECT_TRUE(t.modified(edited));
  EXPECT_EQ(t.undo(edited), start);
  EXPECT_FALSE(t.modified(start));  // back where it was stored: nothing unsaved
  EXPECT_EQ(t.redo(start), edited);

  t.saved(edited);
  EXPECT_FALSE(t.modified(edited));
  EXPECT_TRUE(t.modified(start));  // undoing a stored edit is a change again
  EXPECT_TRUE(t.canUndo());
}

TEST(EditTracker, KnobValuesAreNeitherStepsNorEdits) {
  bank::EditTracker t;
  t.start({});
  const bank::BankImage turned = With(kValue, 99);
  EXPECT_FALSE(t.changed(turned));
  EXPECT_FALSE(t.modified(turned));

  // An edit after the knob turn; undo and redo keep the knob where it stands now.
  const bank::BankImage edited = With(kLabel, 'x', turned);
  EXPECT_TRUE(t.changed(edited));
  const bank::BankImage live = With(kValue, 17, edited);
  EXPECT_EQ(t.undo(live), With(kValue, 17));
  EXPECT_EQ(t.redo(With(kValue, 18)), With(kLabel, 'x', With(kValue, 18)));
}

TEST(EditTracker, TakeOverIsOneStepAndTheNewSavedBank) {
  bank::EditTracker t;
  t.start({});
  EXPECT_TRUE(t.changed(With(kLabel, 'a'), 7));
  const bank::BankImage file = With(0x200, 0x19);
  t.takeOver(file);
  EXPECT_FALSE(t.modified(file));
  // Typing after the take-over starts a step of its own, even in the same field.
  EXPECT_TRUE(t.changed(With(kLabel, 'b', file), 7));
  EXPECT_EQ(t.undo({}), file);
  EXPECT_EQ(t.undo({}), With(kLabel, 'a'));
  EXPECT_TRUE(t.modified(With(kLabel, 'a')));
  EXPECT_EQ(t.undo({}), bank::BankImage{});
  EXPECT_FALSE(t.canUndo());
}
