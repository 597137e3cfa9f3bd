#pragma once
#include <QString>
#include <memory>

#include "app/Unit1.h"
#include "fake_ports.h"
#include "platform/message_log_view.h"
#include "virtualbox/Unit2.h"

// The two windows of a run, created as the program creates them. Their ports are fake ones on
// `midi`, with the devices given, unless a test gives the machine's own (SystemMidiPorts()).
struct TestWindows {
  TestWindows();
  explicit TestWindows(FakeMidiSystem devices);
  explicit TestWindows(MidiPortFactory& ports);
  // As main() makes them: the editor pages follow the first paint.
  explicit TestWindows(TForm1::PageBuilding pages);
  ~TestWindows();
  FakeMidiIn& in() { return *midi.in; }
  FakeMidiOut& out() { return *midi.out; }
  FakeMidiSystem midi;
  std::unique_ptr<TForm1> form;
};

// Reads a whole file into bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// The dump the editor sends and stores for `image`: 16 blocks.
QByteArray DumpBytes(const bank::BankImage& image);

// The bank a dump holds, as the editor decodes it (whether or not it is accepted: `accepted` says).
bank::BankImage DecodedBank(const QByteArray& dump, bool* accepted = nullptr);

// The log's lines, oldest first.
QStringList LogLines(TForm1& form);

// Shows a window and waits until it is the active one, as keys and the focus need it.
bool ShowActive(QWidget& window);

// The window title as the desktop shows it: "[*]" gives way to the unsaved mark "*" or to nothing.
QString ShownTitle(const QWidget& window);
