// Motorised following over JACK: a peer plays 10,000 controller messages into the window's MIDI In
// with "Virtual Motorized Encs" ticked and the virtual box open; every one turns a knob, which
// stores, redraws and sends its echo to the peer. Timed from the first message sent until the
// peer has heard the last echo. The window stays responsive meanwhile: max_stall_ms is the longest
// gap between two ticks of a 1 ms timer on the window's thread, in a run of its own.
#include <benchmark/benchmark.h>
#include <rtmidi/RtMidi.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

constexpr int kMessages = 10000;

struct Peer {
  Peer() {
    const std::string base = "Incoming Bench " + std::to_string(getpid());
    out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, base);
    out->openVirtualPort("out");
    in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, base + " Ears");
    in->setCallback(&Peer::Heard, this);
    in->openVirtualPort("in");
    outName = QString::fromStdString(base + ":out");
    inName = QString::fromStdString(base + " Ears:in");
  }
  void Send(int status, int d1, int d2) {
    const unsigned char m[3] = {static_cast<unsigned char>(status), static_cast<unsigned char>(d1),
                                static_cast<unsigned char>(d2)};
    out->sendMessage(m, 3);
  }
  static void Heard(double, std::vector<unsigned char>*, void* self) {
    auto* peer = static_cast<Peer*>(self);
    peer->heardAt = std::chrono::steady_clock::now().time_since_epoch().count();
    ++peer->echoes;
  }

  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<RtMidiIn> in;
  QString outName, inName;
  std::atomic<int> echoes{0};
  std::atomic<long long> heardAt{0};  // steady clock of the last message heard
};

// Runs the window's event loop until `done` or the deadline; false on the deadline. `done` is
// looked at after each event; whoever makes it true from another thread wakes the loop.
template <typename Done>
bool RunUntil(Done done, int milliseconds) {
  QElapsedTimer t;
  t.start();
  QTimer deadline;  // wakes the loop at the deadline
  deadline.setSingleShot(true);
  deadline.start(milliseconds);
  while (!done()) {
    if (t.elapsed() >= milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Wakes the window's event loop from another thread.
void WakeLoop() {
  QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
}

// The CPU time of the calling thread, or of the whole process, in microseconds.
double CpuMicros(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// How long the virtual box showed a stale picture: from the first change after a paint (a knob's
// echo handed to the port) to the window's next paint (any of its widgets). Time in which nothing
// changed does not count; a flood that holds back painting does.
struct RedrawGaps : QObject {
  QElapsedTimer clock;
  qint64 firstUnpainted = -1;
  qint64 worst = 0;
  void Changed() {
    if (firstUnpainted < 0) firstUnpainted = clock.nsecsElapsed();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && firstUnpainted >= 0 && o->isWidgetType() &&
        static_cast<QWidget*>(o)->window() == ZezozEriv) {
      worst = std::max(worst, clock.nsecsElapsed() - firstUnpainted);
      firstUnpainted = -1;
    }
    return false;
  }
  void Start() {
    clock.start();
    firstUnpainted = -1;
    worst = 0;
  }
};

}  // namespace

// Arg: how many messages the peer keeps on their way at most (in_flight); a JACK MIDI port
// carries only so much per cycle and drops the rest, so a real sender paces itself too.
// window_us_per_msg: the CPU time of the window's thread per message (its own share, repaints
// included) from the first message sent until the last echo is heard; process_us_per_msg: the
// whole process's in that time but the sender thread's (which spins while its messages are all on
// their way), so the MIDI clients' threads of the window and of the peer are in it. Nothing of the
// benchmark wakes the window's loop during the timed runs but the one wake-up after the last echo.
// max_stall_ms: the longest gap between two ticks of a 1 ms timer on the window's thread in one
// more run before the timed ones (the timer's own turns of the loop would be in the figures
// above); max_redraw_gap_ms: the longest time a change waited for the virtual box's next paint,
// in all runs.
static void BM_FollowIncoming10000(benchmark::State& state) {
  if (!JackReachable()) {
    state.SkipWithError("no JACK server");
    return;
  }
  Peer peer;
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  if (SelectPortByName(f.MIDIInComboBox, peer.outName) <= 0 || SelectPortByName(f.MIDIOutComboBox, peer.inName) <= 0) {
    state.SkipWithError("the peer's ports are not listed");
    return;
  }
  f.MIDIOutComboBoxChange();
  f.ShowZezozErivClick();
  f.vMotPots->setChecked(true);
  QTimer heartbeat;  // wakes the loop while it waits for the peer's side; the stall probe
  heartbeat.start(1);
  QElapsedTimer sinceTick;
  qint64 stall = 0;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    stall = std::max(stall, sinceTick.restart());
  });
  // The connection carries messages once an echo comes back.
  if (!RunUntil([&] { peer.Send(0xB0, 0x0F, 0); QThread::msleep(5); return peer.echoes > 0; }, 10000)) {
    state.SkipWithError("no echo over the connection");
    return;
  }
  const int inFlight = static_cast<int>(state.range(0));
  RedrawGaps gaps;
  qApp->installEventFilter(&gaps);
  QObject::connect(f.MidiOut1, &TMidiOut::Sent, &gaps, [&gaps](int, int, int) { gaps.Changed(); });

  struct Run {
    bool all = false;  // every message had its echo or was counted lost
    int lost = 0;
    double windowCpu = 0, processCpu = 0;
  };
  // One run of kMessages messages, `inFlight` at most on their way.
  auto play = [&]() -> Run {
    RunUntil([] { return false; }, 20);  // settle: the last run's stragglers are in
    peer.echoes = 0;
    Run run;
    const double window0 = CpuMicros(CLOCK_THREAD_CPUTIME_ID), process0 = CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    gaps.Start();
    std::atomic<bool> stop{false};
    std::atomic<int> lost{0};
    std::atomic<bool> finished{false};
    double senderCpu = 0;
    std::thread sender([&] {
      const double own0 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
      struct Own {
        double start;
        double& total;
        ~Own() { total = CpuMicros(CLOCK_THREAD_CPUTIME_ID) - start; }
      } own{own0, senderCpu};
      // Waits until fewer than `limit` messages are on their way. A JACK MIDI port carries only so
      // many events per cycle and drops the rest; messages that have had no echo for a quarter of a
      // second are counted lost, so that a drop in transit does not stall the run.
      auto waitBelow = [&](int sent, int limit) {
        int seen = peer.echoes.load();
        auto since = std::chrono::steady_clock::now();
        while (sent - peer.echoes.load() - lost.load() >= limit && !stop) {
          if (peer.echoes.load() != seen) {
            seen = peer.echoes.load();
            since = std::chrono::steady_clock::now();
          } else if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(250)) {
            lost = sent - peer.echoes.load();
          }
          std::this_thread::yield();
        }
      };
      for (int i = 0; i < kMessages && !stop; ++i) {
        waitBelow(i, inFlight);
        peer.Send(0xB0, i % 16, i % 128);
      }
      waitBelow(kMessages, 1);
      finished = true;
      WakeLoop();
    });
    sinceTick.start();
    stall = 0;
    run.all = RunUntil([&] { return finished.load(); }, 30000) && peer.echoes.load() + lost.load() >= kMessages;
    run.windowCpu = CpuMicros(CLOCK_THREAD_CPUTIME_ID) - window0;
    const double processNow = CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    stop = true;
    sender.join();
    run.lost = lost;
    run.processCpu = processNow - process0 - senderCpu;  // the sender's own pacing is not the program's
    return run;
  };

  if (!play().all) {
    state.SkipWithError("echoes missing");
    return;
  }
  const qint64 worstStall = stall;
  heartbeat.stop();
  qint64 worstGap = gaps.worst;
  double windowCpu = 0, processCpu = 0;
  int followed = 0, lostInTransit = 0;
  for (auto _ : state) {
    const Run run = play();
    if (!run.all) {
      state.SkipWithError("echoes missing");
      break;
    }
    windowCpu += run.windowCpu;
    processCpu += run.processCpu;
    lostInTransit += run.lost;
    followed += kMessages;
    worstGap = std::max(worstGap, gaps.worst);
  }
  qApp->removeEventFilter(&gaps);
  state.counters["max_stall_ms"] = static_cast<double>(worstStall);
  state.counters["in_flight"] = inFlight;
  state.counters["lost_in_transit"] = lostInTransit;
  state.counters["window_us_per_msg"] = followed ? windowCpu / followed : 0;
  state.counters["process_us_per_msg"] = followed ? processCpu / followed : 0;
  state.counters["max_redraw_gap_ms"] = worstGap / 1e6;
}
BENCHMARK(BM_FollowIncoming10000)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A knob of the virtual box turned with the window's MIDI Out open over JACK: from the change
// until the peer's input callback has the message. The JACK cycle (the server's period) is most
// of it; window_us is the time until the knob's change has handed the message to the port.
static void BM_KnobChangeToPeerOverJack(benchmark::State& state) {
  if (!JackReachable()) {
    state.SkipWithError("no JACK server");
    return;
  }
  Peer peer;
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  if (SelectPortByName(f.MIDIOutComboBox, peer.inName) <= 0) {
    state.SkipWithError("the peer's port is not listed");
    return;
  }
  f.MIDIOutComboBoxChange();
  f.KnobCount = 64;
  f.ShowZezozErivClick();
  QCoreApplication::processEvents();
  TKnob* knob = f.Knobs[3];
  int v = 64;
  double handed = 0;
  for (auto _ : state) {
    const int before = peer.echoes;
    const auto start = std::chrono::steady_clock::now();
    knob->SetPosition(v);
    handed += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    v ^= 1;
    QElapsedTimer deadline;
    deadline.start();
    while (peer.echoes == before && deadline.elapsed() < 1000) std::this_thread::yield();
    if (peer.echoes == before) {
      state.SkipWithError("the message did not reach the peer");
      return;
    }
    const auto heard = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(peer.heardAt.load()));
    state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
    QCoreApplication::processEvents();  // the knob and the LCD repaint between turns, as in use
  }
  state.counters["window_us"] = handed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KnobChangeToPeerOverJack)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The window's share alone: one incoming message through MidiIn1Short to the knob, the bank, the
// LCD and the output port, without a MIDI system.
static void BM_MidiIn1ShortFollowed(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.ShowZezozErivClick();
  f.vMotPots->setChecked(true);
  QApplication::processEvents();
  int handed = 0;
  QObject::connect(f.MidiOut1, &TMidiOut::Sent, [&handed](int, int, int) { ++handed; });
  int i = 0;
  for (auto _ : state) {
    f.MidiIn1Short(0xB0, i % 16, i % 128);
    ++i;
  }
  if (handed != i) state.SkipWithError("a message was not echoed");
}
BENCHMARK(BM_MidiIn1ShortFollowed)->Unit(benchmark::kMicrosecond);

// One frame of the virtual box during a flood: every one of the 16 knobs followed to a new value
// since the last paint, then the frame that shows them. Only the frame is timed (from the update
// request the pacer lets through until the window is painted); the messages and the wait for the
// frame are not. painted_per_frame: widgets painted per frame.
static void BM_FollowedFrameOf16Knobs(benchmark::State& state) {
  TestWindows w;
  TForm1& f = *w.form;
  f.ShowZezozErivClick();
  f.vMotPots->setChecked(true);
  QApplication::processEvents();
  struct Painted : QObject {
    long count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      return false;
    }
  } painted;
  int value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    value = (value + 7) % 128;
    for (int k = 0; k < 16; ++k) f.MidiIn1Short(0xB0, k, (value + k) % 128);
    QApplication::processEvents();  // the pacer holds the paint back until the frame is due
    QThread::msleep(20);
    qApp->installEventFilter(&painted);
    state.ResumeTiming();
    QApplication::processEvents();  // the held frame
    state.PauseTiming();
    qApp->removeEventFilter(&painted);
    state.ResumeTiming();
  }
  state.counters["painted_per_frame"] = double(painted.count) / double(state.iterations());
}
BENCHMARK(BM_FollowedFrameOf16Knobs)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
