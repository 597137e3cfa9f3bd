// Over JACK against the box simulator: a backup of all 64 banks by the window, against the least it
// can take (64 x the box's one second + each dump's transfer), and the window thread's longest
// stall while it runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "app/whole_box.h"
#include "platform/message_log_view.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

void BM_BackUpWholeBox(benchmark::State& state) {
  BoxSim box({"--bank-names"});
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  if (!box.Started() || !ConnectWindowToBox(f, box)) {
    state.SkipWithError("no JACK server or box simulator");
    return;
  }
  const QString folder = FreshTestFolder("bench-whole-box");
  for (auto _ : state) {
    QElapsedTimer clock;
    // When each dump request left and the last block of its dump came in, as the log shows them.
    QList<qint64> requested, received;
    int saved = 0;
    auto c = QObject::connect(f.ListBox, &MessageLogView::LinesAdded, f.ListBox,
                              [&](int first, int last) {
                                for (int i = first; i <= last; ++i) {
                                  const QString line = f.ListBox->Line(i);
                                  if (line.startsWith("Requested Knobrig64E Bank from")) requested << clock.nsecsElapsed();
                                  if (line.startsWith("Received SysEx block #16 ")) received << clock.nsecsElapsed();
                                  if (line.startsWith("Backup: bank ") && line.contains(" saved as ")) ++saved;
                                }
                              });
    // A 5 ms timer on the window thread: a late tick is a stall.
    qint64 lastTick = 0, longestStall = 0, stallAt = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      if (now - lastTick - 5'000'000 > longestStall) longestStall = now - lastTick - 5'000'000, stallAt = now;
      lastTick = now;
    });
    clock.start();
    probe.start(5);
    f.WholeBox->StartBackup(folder);
    while (f.WholeBox->Running() && clock.elapsed() < 300000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double total = clock.nsecsElapsed() / 1e9;
    probe.stop();
    QObject::disconnect(c);
    if (saved != 64 || requested.size() != 64 || received.size() != 64) {
      state.SkipWithError("the backup did not save 64 banks");
      return;
    }
    double transfer = 0;
    for (int k = 0; k < 64; ++k) transfer += (received[k] - requested[k]) / 1e9;
    const double least = 64 * 1.0 + transfer;
    state.SetIterationTime(total);
    state.counters["total_s"] = total;
    state.counters["least_s"] = least;
    state.counters["ratio"] = total / least;
    state.counters["dump_ms"] = transfer / 64 * 1000;
    state.counters["stall_ms"] = longestStall / 1e6;
    state.counters["stall_at_s"] = stallAt / 1e9;
  }
}

}  // namespace

BENCHMARK(BM_BackUpWholeBox)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
