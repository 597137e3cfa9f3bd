// Over JACK against the box simulator: from the box's last dump byte to the take-over done.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include "platform/message_log_view.h"
#include <QTest>
#include <cstdio>

#include "app/module_state.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "transfer/requests.h"

namespace {

qint64 MonotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<qint64>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

void BM_TakeOverAfterLastDumpByte(benchmark::State& state) {
  BoxSim box({});
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  if (!box.Started() || !ConnectWindowToBox(f, box)) {
    state.SkipWithError("no JACK server or box simulator");
    return;
  }
  qint64 copiedAt = 0;
  QObject::connect(f.ListBox, &MessageLogView::LinesAdded, f.ListBox,
                   [&](int first, int last) {
                     for (int i = first; i <= last; ++i)
                       if (f.ListBox->Line(i) == "Copied SysEx Dump to Configuration Structure")
                         copiedAt = MonotonicMicros();
                   });
  int round = 0;
  for (auto _ : state) {
    f.ResetReceiverBuffer();
    copiedAt = 0;
    const int sentBefore = box.LinesStartingWith("sent ").size();
    const auto request = transfer::DumpRequest(0);
    f.MidiOut1->SysEx(request.data(), static_cast<int>(request.size()));
    if (!WaitUntil([&] { return copiedAt != 0 && box.LinesStartingWith("sent ").size() >= sentBefore + 16; }, 5000)) {
      state.SkipWithError("no take-over");
      return;
    }
    const qint64 boxStamp = box.StampOf(QString("dump block 15 of bank #1"), ++round);
    state.SetIterationTime(static_cast<double>(copiedAt - boxStamp) / 1e6);
  }
}
BENCHMARK(BM_TakeOverAfterLastDumpByte)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
