// Time to show a bank on all editor pages, and to show one encoder, on the offscreen window.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "app/module_state.h"
#include "platform/spin_edit.h"
#include "support/distinct_encoder.h"
#include "support/paint_count.h"
#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

TForm1* form = nullptr;

// A second bank that differs from the default one in every field the pages show.
bank::BankImage OtherBank(const bank::BankImage& base) {
  bank::BankImage im = base;
  for (int n = 0; n < bank::kEncoderCount; ++n) GiveEncoderOwnFields(im, n);
  for (int b = 0; b < bank::kButtonCount; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x20 + b);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(b);
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(100 - b);
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(b % 3);
  }
  for (int p = 0; p < bank::kPatternCount; ++p)
    for (int e = 0; e < bank::kPatternEntryCount; ++e) im.setLedMask(p, e, static_cast<uint16_t>(~base.ledMask(p, e)));
  im.setBankName("Other Bank");
  im.setNibblePair(bank::kGlobalMidiChannelAt, 5);
  im.setNibblePair(bank::kMorphBankAt, 9);
  im.setNibblePair(bank::kTouchsensorSensitivityAt, 20);
  for (int j = 1; j <= bank::kSroutCount; ++j) im.setNibblePair(bank::SroutMapOffset(j), 16 + j - 1);
  return im;
}

// Arg 0: the handler alone; arg 1: the handler and the repaint of the shown page that follows.
bool WithRepaint(const benchmark::State& state) { return state.range(0) == 1; }

// Alternates between two banks so that every field changes and every handler runs; the encoder
// page is shown.
void BM_LoadSettingsToForm(benchmark::State& state) {
  const bank::BankImage banks[2] = {BankImage, OtherBank(BankImage)};
  int i = 0;
  for (auto _ : state) {
    BankImage = banks[++i & 1];
    form->LoadSettingsToForm->trigger();
    if (WithRepaint(state)) QApplication::processEvents();
  }
  BankImage = banks[0];
  form->LoadSettingsToForm->trigger();
  QApplication::processEvents();
}
BENCHMARK(BM_LoadSettingsToForm)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Times choosing the encoders `next(1)`, `next(2)`, ... after `start`, each with its repaint when
// asked; `watched` is a field that changes with every choice, so that each timed choice must have
// painted it.
template <typename Next>
void TimeEncoderChoices(benchmark::State& state, QWidget* watchedField, int start, Next next) {
  auto* watched = new PaintCount(watchedField);
  form->PotNumber->setValue(start);
  QApplication::processEvents();
  int i = 0;
  int64_t painted = 0;
  for (auto _ : state) {
    const int before = watched->paints;
    form->PotNumber->setValue(next(++i));
    if (WithRepaint(state)) QApplication::processEvents();
    painted += watched->paints > before;
  }
  delete watched;
  state.counters["painted"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
  if (WithRepaint(state) && painted != state.iterations())
    state.SkipWithError("a choice was timed without the paint that shows it");
}

// Selecting another encoder, whose fields all differ from the one shown: the handler runs inside
// setValue, as when the user picks the number; with the repaint, the clock stops once the event
// loop has run the layout requests and painted the changed fields into the window's backing
// store, which is what the screen shows next. Each timed choice must have painted the new values
// (a field that changes with every choice is watched); "painted" is the share that did, 0 for the
// handler alone.
void BM_UpdatePotProps(benchmark::State& state) {
  const bank::BankImage saved = BankImage;
  BankImage = OtherBank(saved);
  // The first timed choice shows another encoder too.
  TimeEncoderChoices(state, form->PotMaxHEX, 0, [](int i) { return i & 1 ? 17 : 90; });
  BankImage = saved;
}
BENCHMARK(BM_UpdatePotProps)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Stepping to the next encoder of the built-in bank, as Page Down does: the number, the data byte
// and the label change, the group, the event, the range and the options stay. Timed as above.
void BM_UpdatePotPropsNextEncoder(benchmark::State& state) {
  // 33..47 and round again, within one group.
  TimeEncoderChoices(state, form->PotByte1HEX, 32, [](int i) { return 32 + i % 15; });
}
BENCHMARK(BM_UpdatePotPropsNextEncoder)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, [] {
    auto windows = std::make_unique<TestWindows>();
    form = windows->form.get();
    form->show();
    form->PageControl1->setCurrentWidget(form->PotSettings);
    return windows;
  });
}
