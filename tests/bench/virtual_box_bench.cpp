#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "support/test_windows.h"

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

// The offscreen platform warns about every raise and size hint; the figures are what counts.
static void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietPlatformWarnings);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settings;  // the user's own settings stay untouched
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
