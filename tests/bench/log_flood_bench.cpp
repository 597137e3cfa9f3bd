// The log under a flood over JACK: a peer sends 30,000 seven-byte acknowledge replies at the
// window's MIDI In, keeping at most `in flight` of them on their way (a JACK port drops what does
// not fit into a cycle). handled_after_last_ms: from the peer's last reply sent until the window
// has handled all of them. A second thread queues a click on another tab every 50 ms during the
// flood; click_median_ms and click_max_ms run from the click queued to the new page painted.
#include <benchmark/benchmark.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/midi_ports.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

constexpr int kReplies = 30000;

qint64 Now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The time from a click queued to the first paint of the page it shows; window thread only.
class PaintStamp : public QObject {
 public:
  explicit PaintStamp(std::vector<double>& out) : out_(out) {}
  void Asked(qint64 queuedAt) { pending_ = queuedAt; }
  // A page that was asked for and left again before it painted counts until it was left.
  void Left() { Take(); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Take();
    return false;
  }

 private:
  void Take() {
    if (pending_ == 0) return;
    out_.push_back((Now() - pending_) / 1000.0);
    pending_ = 0;
  }
  std::vector<double>& out_;
  qint64 pending_ = 0;
};

}  // namespace

static void BM_LogFlood30000Acknowledges(benchmark::State& state) {
  if (!JackReachable()) {
    state.SkipWithError("no JACK server");
    return;
  }
  const std::string base = "Log Flood Bench " + std::to_string(getpid());
  RtMidiOut peer(RtMidi::UNIX_JACK, base);
  peer.openVirtualPort("out");
  TestWindows w(SystemMidiPorts());
  TForm1& f = *w.form;
  f.show();
  if (SelectPortByName(f.MIDIInComboBox, QString::fromStdString(base + ":out")) <= 0) {
    state.SkipWithError("the peer's port is not listed");
    return;
  }
  f.MIDIOutComboBoxChange();
  const unsigned char ack[7] = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0xF7};
  const int inFlight = static_cast<int>(state.range(0));
  // Replies the window has handled: the log holds most of a flood's lines back.
  std::atomic<int> handled{0};
  QObject::connect(f.MidiIn1, &TMidiIn::OnSysEx, [&] { ++handled; });
  auto pump = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  };
  // The connection carries replies once one shows in the log.
  for (int i = 0; i < 200 && f.ListBox->count() == 0; ++i) {
    f.ListBoxClick();
    peer.sendMessage(ack, 7);
    pump(10);
  }
  if (f.ListBox->count() == 0) {
    state.SkipWithError("no reply reached the log");
    return;
  }
  std::vector<double> clicks;
  PaintStamp stamps[2] = {PaintStamp(clicks), PaintStamp(clicks)};
  QWidget* pages[2] = {f.FileSheet, f.BoxSettingsTabsheet};
  for (int i = 0; i < 2; ++i) pages[i]->installEventFilter(&stamps[i]);
  double worstAfterLast = 0;
  for (auto _ : state) {
    f.ListBoxClick();
    f.PageControl1->setCurrentWidget(f.FileSheet);
    pump(30);
    handled = 0;
    std::atomic<qint64> lastSent{0};
    std::atomic<bool> stop{false};
    std::thread sender([&] {
      for (int i = 0; i < kReplies && !stop; ++i) {
        while (i - handled.load() >= inFlight && !stop) std::this_thread::yield();
        peer.sendMessage(ack, 7);
      }
      lastSent = Now();
    });
    std::thread clicker([&] {
      int page = 1;
      while (lastSent == 0 && !stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int target = page;
        const qint64 at = Now();
        QMetaObject::invokeMethod(f.PageControl1, [&f, &stamps, target, at] {
          stamps[target ^ 1].Left();
          stamps[target].Asked(at);
          f.PageControl1->setCurrentIndex(target);
        }, Qt::QueuedConnection);
        page ^= 1;
      }
    });
    QElapsedTimer deadline;
    deadline.start();
    while (handled < kReplies && deadline.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 done = Now();
    stop = true;
    sender.join();
    clicker.join();
    pump(200);  // the last click's page is painted
    if (handled < kReplies) {
      state.SkipWithError("replies missing");
      break;
    }
    worstAfterLast = std::max(worstAfterLast, (done - lastSent) / 1000.0);
    state.SetIterationTime((done - lastSent) / 1e6);
  }
  for (QWidget* page : pages) page->removeEventFilter(&stamps[page == pages[1]]);
  std::sort(clicks.begin(), clicks.end());
  state.counters["handled_after_last_ms"] = worstAfterLast;
  state.counters["clicks"] = static_cast<double>(clicks.size());
  state.counters["click_median_ms"] = clicks.empty() ? 0 : clicks[clicks.size() / 2];
  state.counters["click_max_ms"] = clicks.empty() ? 0 : clicks.back();
  state.counters["in_flight"] = inFlight;
}
BENCHMARK(BM_LogFlood30000Acknowledges)->Arg(500)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
