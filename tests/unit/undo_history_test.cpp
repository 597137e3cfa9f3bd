#include <gtest/gtest.h>

#include "bank/undo_history.h"

namespace {
bank::BankImage With(int offset, uint8_t v) {
  bank::BankImage im;
  im.at(offset) = v;
  return im;
}
}  // namespace

TEST(UndoHistory, StepsBackAndForth) {
  bank::UndoHistory h;
  h.reset(bank::BankImage{});
  EXPECT_FALSE(h.record(bank::BankImage{}));  // no change, no step
  EXPECT_TRUE(h.record(With(1, 1)));
  EXPECT_TRUE(h.record(With(1, 2)));
  EXPECT_EQ(h.undo(), With(1, 1));
  EXPECT_EQ(h.undo(), bank::BankImage{});
  EXPECT_FALSE(h.canUndo());
  EXPECT_EQ(h.undo(), bank::BankImage{});  // at the start: stays
  EXPECT_EQ(h.redo(), With(1, 1));
  EXPECT_TRUE(h.record(With(2, 5)));  // a new edit drops the redo branch
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.undo(), With(1, 1));
}

TEST(UndoHistory, TypingIntoOneFieldIsOneStep) {
  bank::UndoHistory h;
  h.reset(bank::BankImage{});
  EXPECT_TRUE(h.record(With(0x696, 'a'), 7));
  EXPECT_FALSE(h.record(With(0x696, 'b'), 7));
  EXPECT_TRUE(h.record(With(0x697, 'c'), 8));  // another field: a step of its own
  h.closeStep();
  EXPECT_TRUE(h.record(With(0x697, 'd'), 8));
  EXPECT_EQ(h.steps(), 3u);
  EXPECT_EQ(h.undo(), With(0x697, 'c'));
  EXPECT_EQ(h.undo(), With(0x696, 'b'));
  EXPECT_EQ(h.undo(), bank::BankImage{});
}

TEST(UndoHistory, TypingBackToTheStartLeavesNoStep) {
  bank::UndoHistory h;
  h.reset(bank::BankImage{});
  EXPECT_TRUE(h.record(With(5, 1)));
  EXPECT_TRUE(h.record(With(5, 2), 7));
  EXPECT_FALSE(h.record(With(5, 1), 7));  // the field's own undo took the typing back
  EXPECT_EQ(h.steps(), 1u);
  EXPECT_FALSE(h.canRedo());
  EXPECT_TRUE(h.record(With(5, 3), 7));   // new typing is a step of its own, not folded into step 1
  EXPECT_EQ(h.undo(), With(5, 1));
  EXPECT_EQ(h.undo(), bank::BankImage{});
}

TEST(UndoHistory, KeepsTheNewestSteps) {
  bank::UndoHistory h(100);
  h.reset(bank::BankImage{});
  for (int i = 1; i <= 150; ++i) EXPECT_TRUE(h.record(With(3, static_cast<uint8_t>(i % 128))));
  EXPECT_EQ(h.steps(), 100u);
  int undone = 0;
  while (h.canUndo()) {
    h.undo();
    ++undone;
  }
  EXPECT_EQ(undone, 100);
}
