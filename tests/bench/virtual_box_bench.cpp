#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QThread>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

// "Virtual Box" with 64 knobs: removal, generation, refresh from the bank, showing and the first
// paint of the window.
static void BM_OpenVirtualBox64Knobs(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.KnobCount = 64;
  for (auto _ : state) {
    f.ShowZezozErivClick();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenVirtualBox64Knobs)->Unit(benchmark::kMillisecond);

// One knob change, from the knob's change event through KnobChange and the LCD redraw to the
// message handed to the output port.
static void BM_KnobChangeToPort(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.KnobCount = 64;
  f.ShowZezozErivClick();
  QApplication::processEvents();
  int handed = 0;
  QObject::connect(f.MidiOut1, &TMidiOut::Sent, [&handed](int, int, int) { ++handed; });
  TKnob* knob = f.Knobs[3];
  int v = 64;
  for (auto _ : state) {
    knob->SetPosition(v);
    v ^= 1;
  }
  if (handed != static_cast<int>(state.iterations())) state.SkipWithError("a change did not reach the port");
}
BENCHMARK(BM_KnobChangeToPort)->Unit(benchmark::kMicrosecond);

namespace {

// Counts the widgets painted, by the paint events the application delivers.
struct PaintCounter : QObject {
  long painted = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++painted;
    return false;
  }
};

}  // namespace

// Followed messages one event-loop turn apart, as a steady stream of them arrives: MidiIn1Short
// turns a knob, then the event loop runs once. The window paints once a frame, what changed in it
// together, so the time per message holds its share of the paints. Arg: knobs in the window.
// painted_per_message: widgets painted on average per message.
static void BM_FollowedMessageAndRepaint(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.KnobCount = static_cast<int>(state.range(0));
  f.ShowZezozErivClick();
  f.vMotPots->setChecked(true);
  QApplication::processEvents();
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  int i = 0;
  for (auto _ : state) {
    f.MidiIn1Short(0xB0, i % 16, i % 128);
    ++i;
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  qApp->removeEventFilter(&counter);
  state.counters["painted_per_message"] = double(counter.painted) / double(i);
}
BENCHMARK(BM_FollowedMessageAndRepaint)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// One followed message and the repaint it causes, timed alone: a frame has passed since the last
// paint before each message, so the message is painted at once (widgets painted: the knob, its
// value label, the display and the plate behind the first two). painted_per_message as above.
static void BM_FollowedMessageRepaintedAlone(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.KnobCount = static_cast<int>(state.range(0));
  f.ShowZezozErivClick();
  f.vMotPots->setChecked(true);
  QApplication::processEvents();
  PaintCounter counter;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QApplication::processEvents();
    QThread::msleep(20);
    qApp->installEventFilter(&counter);
    state.ResumeTiming();
    f.MidiIn1Short(0xB0, i % 16, i % 128);
    ++i;
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    state.PauseTiming();
    qApp->removeEventFilter(&counter);
    state.ResumeTiming();
  }
  state.counters["painted_per_message"] = double(counter.painted) / double(i);
}
BENCHMARK(BM_FollowedMessageRepaintedAlone)->Arg(16)->Arg(64)->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
