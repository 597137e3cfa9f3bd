// Over JACK against the box simulator, with the virtual box open: from the box's last dump byte
// to the main window's first paint after the take-over and the virtual box's rebuild;
// copied_to_painted_ms is the part after the bank was taken over (the "Copied SysEx Dump ..."
// line).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include "platform/message_log_view.h"
#include <QTest>
#include <cstdio>

#include "app/module_state.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "window_bench_main.h"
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
  // The virtual box is open, so the take-over rebuilds it (and hides it); the user sees the new
  // bank once the main window is painted again.
  f.show();
  f.ShowZezozErivClick();
  QCoreApplication::processEvents();
  qint64 copiedAt = 0, paintedAt = 0;
  struct FirstPaintAfterCopy : QObject {
    qint64& copied;
    qint64& painted;
    FirstPaintAfterCopy(qint64& c, qint64& p) : copied(c), painted(p) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && copied != 0 && painted == 0 && o->isWidgetType() &&
          static_cast<QWidget*>(o)->window() == Form1)
        painted = MonotonicMicros();
      return false;
    }
  } paints(copiedAt, paintedAt);
  qApp->installEventFilter(&paints);
  double copyToPaint = 0;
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
    paintedAt = 0;
    const int sentBefore = box.LinesStartingWith("sent ").size();
    const auto request = transfer::DumpRequest(0);
    f.MidiOut1->SysEx(request.data(), static_cast<int>(request.size()));
    if (!WaitUntil([&] { return paintedAt != 0 && box.LinesStartingWith("sent ").size() >= sentBefore + 16; }, 5000)) {
      state.SkipWithError(copiedAt == 0 ? "no take-over" : "no paint after the take-over");
      return;
    }
    const qint64 boxStamp = box.StampOf(QString("dump block 15 of bank #1"), ++round);
    state.SetIterationTime(static_cast<double>(paintedAt - boxStamp) / 1e6);
    copyToPaint += static_cast<double>(paintedAt - copiedAt) / 1000.0;
  }
  qApp->removeEventFilter(&paints);
  state.counters["copied_to_painted_ms"] = copyToPaint / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TakeOverAfterLastDumpByte)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
