/*
 * Creates the window pair for a test and offers helpers for files, log lines, titles and bank
 * dumps. Each constructor makes the form first and then sets ZezozEriv, which is not a member, so
 * only one TestWindows may be alive at a time.
 */
#include "test_windows.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "bank/dump_codec.h"
#include "bank/sysex_buffer.h"
#include "platform/message_log_view.h"
#include "encoded_bank.h"

TestWindows::TestWindows() : TestWindows(FakeMidiSystem{}) {}

TestWindows::TestWindows(FakeMidiSystem devices) : midi(std::move(devices)) {
  form = std::make_unique<TForm1>(nullptr, &midi);
  ZezozEriv = new TZezozEriv;
}

TestWindows::TestWindows(MidiPortFactory& ports) {
  form = std::make_unique<TForm1>(nullptr, &ports);
  ZezozEriv = new TZezozEriv;
}

TestWindows::TestWindows(TForm1::PageBuilding pages) {
  form = std::make_unique<TForm1>(nullptr, &midi, pages);
  ZezozEriv = new TZezozEriv;
}

TestWindows::~TestWindows() {
  // ZezozEriv goes before the form, and the form before the member `midi`, whose address it may
  // have been given.
  delete ZezozEriv;
  ZezozEriv = nullptr;
  form.reset();
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QStringList LogLines(TForm1& form) {
  QStringList lines;
  for (int i = 0; i < form.ListBox->count(); ++i) lines << form.ListBox->Line(i);
  return lines;
}

QString ShownTitle(const QWidget& window) {
  // Qt reads a doubled "[*]" as a literal one, so the title is split there before single marks are
  // replaced: "A[*][*]B[*]" becomes "A[*]B*" when modified and "A[*]B" otherwise.
  QStringList parts = window.windowTitle().split("[*][*]");
  for (QString& p : parts) p.replace("[*]", window.isWindowModified() ? "*" : "");
  return parts.join("[*]");
}

bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

QByteArray DumpBytes(const bank::BankImage& image) {
  const std::vector<uint8_t> dump = EncodedDump(image);
  return QByteArray(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
}

bank::BankImage DecodedBank(const QByteArray& dump, bool* accepted) {
  bank::BankImage image;
  const bool ok =
      bank::DecodeDump(reinterpret_cast<const uint8_t*>(dump.constData()), static_cast<size_t>(dump.size()), image).accepted;
  if (accepted) *accepted = ok;
  return image;
}
