#include "test_windows.h"

#include <QFile>
#include <QTest>
#include "platform/message_log_view.h"

TestWindows::TestWindows() : TestWindows(FakeMidiSystem{}) {}

TestWindows::TestWindows(FakeMidiSystem devices) : midi(std::move(devices)) {
  form = std::make_unique<TForm1>(nullptr, &midi);
  ZezozEriv = new TZezozEriv;
}

TestWindows::TestWindows(MidiPortFactory& ports) {
  form = std::make_unique<TForm1>(nullptr, &ports);
  ZezozEriv = new TZezozEriv;
}

TestWindows::~TestWindows() {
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
  QStringList parts = window.windowTitle().split("[*][*]");
  for (QString& p : parts) p.replace("[*]", window.isWindowModified() ? "*" : "");
  return parts.join("[*]");
}

bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}
