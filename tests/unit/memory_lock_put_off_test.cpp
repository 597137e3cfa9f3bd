#include "platform/memory_lock_put_off_core.h"

#include <gtest/gtest.h>

#include "support/locked_memory.h"

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;

class MemoryLockPutOff : public testing::Test {
 protected:
  void SetUp() override {
    memlock::ForgetPutOff();
    while (memlock::LockNextPutOff()) {
    }
    // More than one piece, and within what the user may lock.
    if (!MayLock(12 * kMiB)) GTEST_SKIP() << "this user may not lock 12 MiB";
  }
};

TEST_F(MemoryLockPutOff, LargeLockOnOpeningThreadWaitsForTheWindowThenComesInPieces) {
  Mapping graph(12 * kMiB), small(4 * kKiB), elsewhere(2 * kMiB), later(2 * kMiB);
  const size_t before = LockedBytes();
  memlock::PutOffUntilShown();
  {
    const memlock::OpeningThread opening;
    ASSERT_EQ(mlock(graph.at, graph.length), 0);
    EXPECT_EQ(LockedBytes(), before);
    EXPECT_EQ(memlock::PutOffBytes(), graph.length);
    ASSERT_EQ(mlock(small.at, small.length), 0);  // small: at once
    EXPECT_EQ(LockedBytes(), before + small.length);
  }
  ASSERT_EQ(mlock(elsewhere.at, elsewhere.length), 0);  // not opening a client: at once
  const size_t shown = LockedBytes();
  EXPECT_EQ(shown, before + small.length + elsewhere.length);

  EXPECT_TRUE(memlock::LockNextPutOff());
  EXPECT_EQ(LockedBytes(), shown + 8 * kMiB);
  EXPECT_FALSE(memlock::LockNextPutOff());
  EXPECT_EQ(LockedBytes(), shown + graph.length);
  EXPECT_EQ(memlock::PutOffBytes(), 0u);
  EXPECT_FALSE(memlock::LockNextPutOff());

  // Once the window is up, a client that opens again locks at once.
  const memlock::OpeningThread opening;
  ASSERT_EQ(mlock(later.at, later.length), 0);
  EXPECT_EQ(LockedBytes(), shown + graph.length + later.length);
}

TEST_F(MemoryLockPutOff, MemoryThatGoesIsNeverLocked) {
  struct Case {
    const char* what;
    bool forget;  // told before the unmapping, as a closing client does
  };
  for (const Case& c : {Case{"forgotten", true}, Case{"unmapped unannounced", false}}) {
    SCOPED_TRACE(c.what);
    Mapping graph(12 * kMiB);
    const size_t before = LockedBytes();
    memlock::PutOffUntilShown();
    {
      const memlock::OpeningThread opening;
      ASSERT_EQ(mlock(graph.at, graph.length), 0);
    }
    if (c.forget) memlock::ForgetPutOff();
    graph.Unmap();
    // A refused piece ends it, as a refused lock would have.
    EXPECT_FALSE(memlock::LockNextPutOff());
    EXPECT_EQ(memlock::PutOffBytes(), 0u);
    EXPECT_EQ(LockedBytes(), before);
  }
}

}  // namespace
