// Over JACK against the box simulator: a full upload with no delay between blocks, against its
// ideal of the 1000 ms bank change wait and 16 intervals of 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

#include "app/module_state.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

// Each iteration triggers the upload action, then WaitUntil runs the Qt event loop on this same
// thread until UploadInProgress() turns false. The elapsed time is reported as the iteration's
// manual time and summed for the ratio to the ideal.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // Tested after done(), so a condition met in the last pass still counts, even past the limit.
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

void BM_UploadNoDelay(benchmark::State& state) {
  BoxSim box({});
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  if (!box.Started() || !ConnectWindowToBox(f, box)) {
    state.SkipWithError("no JACK server or box simulator");
    return;
  }
  f.SysexSendSpeed->setValue(0);
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    f.SendSysexToKnobrig->trigger();
    if (!WaitUntil([&] { return !f.UploadInProgress(); }, 5000)) {
      state.SkipWithError("upload did not end");
      return;
    }
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    total += s;
    state.SetIterationTime(s);
  }
  state.counters["ideal_ms"] = 1016;
  // Mean seconds per upload over the ideal 1.016 s: a total of 3.81 s in 3 iterations is a mean of
  // 1.27 s, a ratio of 1.25.
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / 1.016;
}
BENCHMARK(BM_UploadNoDelay)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
