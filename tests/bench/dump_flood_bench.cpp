// Dumps nobody asked for, back to back at the window's MIDI In (fake ports): the time until the
// window has handled all of them, the longest turn of its event loop meanwhile (longest_turn_ms:
// how long a click could wait), and how many lines its log took.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "bank/default_bank.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

struct Flood {
  Flood() : w(FakeMidiSystem({"Box:out"}, {"Box:in"})), f(*w.form) {
    f.MIDIInComboBox->setCurrentIndex(1);
    f.MIDIOutComboBox->setCurrentIndex(1);
    f.MIDIOutComboBoxChange();
    const QByteArray dump = DumpBytes(bank::DefaultBankImage());
    for (int b = 0; b < 16; ++b) blocks.push_back(dump.mid(b * 265, 265));
    QObject::connect(f.ListBox, &MessageLogView::LinesAdded, [this](int first, int last) { lines += last - first + 1; });
    QObject::connect(&w.in(), &TMidiIn::OnSysEx, [this] { ++handled; });
  }
  void Reset() {
    f.ListBoxClick();
    f.ResetReceiverBuffer();
    lines = 0;
    handled = 0;
  }
  TestWindows w;
  TForm1& f;
  std::vector<QByteArray> blocks;
  long long lines = 0;  // all the log took, also what went again past its limit
  long long handled = 0;
};

}  // namespace

// As the port hands over what waits: in slices, the event loop turning in between.
static void BM_DumpsBackToBack(benchmark::State& state) {
  const int dumps = static_cast<int>(state.range(0));
  Flood flood;
  std::vector<QByteArray> messages;
  for (int d = 0; d < dumps; ++d) messages.insert(messages.end(), flood.blocks.begin(), flood.blocks.end());
  double longestTurn = 0;
  for (auto _ : state) {
    flood.Reset();
    QElapsedTimer t, turn;
    qint64 lastTurn = 0;
    QTimer turns;  // fires once per turn of the event loop
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
      const qint64 now = turn.nsecsElapsed();
      longestTurn = std::max(longestTurn, (now - lastTurn) / 1e6);
      lastTurn = now;
    });
    t.start();
    turn.start();
    turns.start();
    flood.w.in().ReceiveBackToBack(messages);
    while (flood.handled < static_cast<long long>(messages.size())) QCoreApplication::processEvents();
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  state.counters["log_lines"] = static_cast<double>(flood.lines);
  state.counters["longest_turn_ms"] = longestTurn;
}
BENCHMARK(BM_DumpsBackToBack)->Arg(100)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One message at a time, each handled before the next is given: the window never turns its loop.
static void BM_DumpsOneByOne(benchmark::State& state) {
  const int dumps = static_cast<int>(state.range(0));
  Flood flood;
  for (auto _ : state) {
    flood.Reset();
    QElapsedTimer t;
    t.start();
    for (int d = 0; d < dumps; ++d)
      for (const QByteArray& block : flood.blocks) flood.w.in().Receive(block);
    QCoreApplication::processEvents();
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  state.counters["log_lines"] = static_cast<double>(flood.lines);
}
BENCHMARK(BM_DumpsOneByOne)->Arg(20)->Arg(60)->Arg(100)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
