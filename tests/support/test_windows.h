#pragma once
#include <QString>
#include <memory>

#include "app/Unit1.h"
#include "platform/message_log_view.h"
#include "virtualbox/Unit2.h"

// The two windows of a run, created as the program creates them.
struct TestWindows {
  TestWindows();
  ~TestWindows();
  std::unique_ptr<TForm1> form;
};

// Reads a whole file into bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// The log's lines, oldest first.
QStringList LogLines(TForm1& form);

// The window title as the desktop shows it: "[*]" gives way to the unsaved mark "*" or to nothing.
QString ShownTitle(const QWidget& window);

// For test programs whose windows need no MIDI: they stay off the JACK server that the MIDI
// tests share, so that their many windows do not load it. Call before the first window.
void StayOffJack();
