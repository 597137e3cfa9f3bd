// Shows the editor as a desktop with other settings would: a font size, a dark palette, one page
// or the virtual box. For looking at the windows under a virtual display.
//   look_at_windows [--point-size N] [--dark] [--page N] [--virtual-box] [--knobs 64]
//                   [--backup DIR]   (a backup from the box simulator over JACK, under way)
//                   [--ports [--open-list]]   (ALSA and JACK ports chosen; the input list opened)
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QTimer>
#include <QStyleFactory>
#include <QTabWidget>

#include "app/bank_library.h"
#include "app/whole_box.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include <memory>

namespace {

QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, base);
  // setColor without a group writes the active, inactive and disabled colours alike, so the grey
  // for disabled text has to come after the calls above; set earlier, it would be overwritten by
  // the light text colour.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // With "--page 2" first on the command line, the option is found at 1 and args[2] gives 2. An
  // option that is missing or comes last gives the fallback; a following word that is no number
  // gives 0.
  auto value = [&args](const QString& option, int fallback) {
    const int at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
  };
  if (const int pt = value("--point-size", 0); pt > 0) {
    QFont f = QApplication::font();
    f.setPointSize(pt);
    QApplication::setFont(f);
  }
  if (args.contains("--dark")) {
    // Fusion paints from the palette, where a desktop's native style may keep colours of its own.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(DarkPalette());
  }
  const int backupAt = args.indexOf("--backup");
  // Declared before the windows and so destroyed after them: the simulated box outlives the form
  // that talks to it.
  std::unique_ptr<BoxSim> box;
  std::unique_ptr<TestWindows> windows;
  if (backupAt >= 0 && backupAt + 1 < args.size()) {
    box = std::make_unique<BoxSim>(QStringList{"--bank-names=Live Set"});
    windows = std::make_unique<TestWindows>(SystemMidiPorts());
  } else if (args.contains("--ports")) {
    FakeMidiSystem midi({"Midi Through:Midi Through Port-0 14:0", "Test Box 4242 Out:MIDI Out", "a2j:Keystation 88 [24] (capture): Keystation 88 MIDI 1"},
                        {"Midi Through:Midi Through Port-0 14:0", "Test Box 4242 In:MIDI In"});
    midi.jack = QStringList{"Test Box 4242 Out:MIDI Out", "Test Box 4242 In:MIDI In",
                            "a2j:Keystation 88 [24] (capture): Keystation 88 MIDI 1"};
    windows = std::make_unique<TestWindows>(std::move(midi));
    // Setting an index in code does not emit activated as a user's pick does, so the change
    // handler is called by hand once both lists are set.
    windows->form->MIDIInComboBox->setCurrentIndex(2);
    windows->form->MIDIOutComboBox->setCurrentIndex(1);
    windows->form->MIDIOutComboBoxChange();
  } else {
    windows = std::make_unique<TestWindows>();
  }
  TestWindows& w = *windows;
  TForm1& f = *w.form;
  f.show();
  if (box) {
    // A simulator that does not start or connect ends the program with 1 before the event loop
    // runs.
    if (!box->Started() || !ConnectWindowToBox(f, *box)) return 1;
    f.PageControl1->setCurrentWidget(f.Library->Page);
    f.WholeBox->StartBackup(args[backupAt + 1]);
  }
  // Comes after the backup's switch to the library page, so that a given --page wins over it.
  if (const int page = value("--page", -1); page >= 0) f.PageControl1->setCurrentIndex(page);
  if (args.contains("--virtual-box")) {
    f.KnobCount = value("--knobs", 16);
    f.ShowZezozErivClick();
  }
  // The timer fires from the event loop started below, when the form is already shown; with the
  // form as context, the call is dropped if the form goes first.
  if (args.contains("--open-list")) QTimer::singleShot(500, &f, [&f] { f.MIDIInComboBox->showPopup(); });
  return app.exec();
}
