#include <QtTest>

#include "platform/memory_lock_put_off_core.h"
#include "platform/midi_ports.h"
#include "support/locked_memory.h"

// The memory lock that the start put off (JACK's graph) is made once the window has painted, and
// not before.
class MemoryLockAfterPaintTest : public QObject {
  Q_OBJECT
 private slots:
  void thePutOffLockFollowsTheFirstPaint() {
    if (!MayLock(12 << 20)) QSKIP("this user may not lock 12 MiB");
    Mapping graph(12 << 20);
    const size_t before = LockedBytes();
    memlock::PutOffUntilShown();
    {
      const memlock::OpeningThread opening;
      QCOMPARE(mlock(graph.at, graph.length), 0);
    }
    QWidget window;
    window.resize(200, 100);
    FinishSystemMidiStartAfterPaint(window);
    QTest::qWait(20);
    QCOMPARE(memlock::PutOffBytes(), graph.length);
    QCOMPARE(LockedBytes(), before);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(memlock::PutOffBytes(), size_t{0});
    QCOMPARE(LockedBytes(), before + graph.length);
  }
};

QTEST_MAIN(MemoryLockAfterPaintTest)
#include "memory_lock_after_paint_test.moc"
