// Dumps nobody asked for, back to back at the MIDI input (fake ports, fake clock): the window
// takes them in slices, answers in between and logs a bounded number of lines.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <vector>

#include "app/module_state.h"
#include "bank/default_bank.h"
#include "support/test_windows.h"
#include "support/window_clock.h"

class InputFloodTest : public QObject {
  Q_OBJECT

 private slots:
  void tenThousandDumpsBackToBack() {
    TestWindows w({{"Box:out"}, {"Box:in"}});
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.MIDIInComboBox->setCurrentIndex(1);
    f.MIDIOutComboBox->setCurrentIndex(1);
    f.MIDIOutComboBoxChange();
    f.ListBoxClick();

    bank::BankImage flood = bank::DefaultBankImage();
    flood.setBankName("Flood");
    const QByteArray dump = DumpBytes(flood);
    constexpr int kDumps = 10000;
    std::vector<QByteArray> messages;
    for (int d = 0; d < kDumps; ++d)
      for (int b = 0; b < 16; ++b) messages.push_back(dump.mid(b * 265, 265));
    const int total = static_cast<int>(messages.size());
    int handled = 0;
    connect(&w.in(), &TMidiIn::OnSysEx, this, [&handled] { ++handled; });

    w.in().ReceiveBackToBack(messages);
    const int firstSlice = handled;
    // Queued while the dumps wait, as a click on a tab would be: it runs between two slices.
    int handledAtClick = -1;
    QMetaObject::invokeMethod(f.PageControl1, [&] {
      handledAtClick = handled;
      f.PageControl1->setCurrentIndex(1);
    }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(handled == total, 300000);
    QVERIFY(firstSlice > 0 && firstSlice < total);
    QVERIFY2(handledAtClick > firstSlice && handledAtClick < total, qPrintable(QString::number(handledAtClick)));
    QCOMPARE(f.PageControl1->currentIndex(), 1);

    // The first dump is taken over; every later 16th block finds the collection over its 16
    // blocks, and the collection stops at its capacity.
    QCOMPARE(f.BlocksReceived->text(), QString("966"));
    QCOMPARE(f.BytesReceived->text(), QString("255990"));
    QCOMPARE(BankImage.bankName(), std::string("Flood"));
    const QStringList log = LogLines(f);
    QCOMPARE(log.filter("Copied SysEx Dump to Configuration Structure").size(), 1);
    QVERIFY2(log.size() < 1000, qPrintable(QString::number(log.size())));
    QCOMPARE(log.filter(QRegularExpression("^Received SysEx block #")).size(), 101);
    const int lastBlockLine = log.lastIndexOf(
        "Received SysEx block #967 from device 00 with 265 bytes in Knobrig64E format (@0x0f00)");
    QVERIFY(lastBlockLine > 0);
    QCOMPARE(log[lastBlockLine + 1], QString("... and 159,899 more such lines"));
    QCOMPARE(log.filter("Buffer is full -- block ignored!!!").size(), 101);
    QVERIFY(log.contains("... and 158,933 more such lines"));
    QCOMPARE(log.filter("ERROR: Dump data not taken due to previous error(s)!").size(), 101);
    // Each count follows a line of the kind it counts.
    const QRegularExpression count("^\\.\\.\\. and [0-9,]+ more such lines$");
    for (int i = 0; i < log.size(); ++i)
      if (count.match(log[i]).hasMatch()) QVERIFY2(i > 0 && !count.match(log[i - 1]).hasMatch(), qPrintable(log[i]));

    // Input that comes on its own again is logged line by line.
    f.ListBoxClick();
    w.in().ReceiveBackToBack({dump.mid(0, 265)});
    QCOMPARE(LogLines(f), (QStringList{"Received SysEx block #967 from device 00 with 265 bytes in Knobrig64E format (@0x0000)",
                                       "Buffer is full -- block ignored!!!"}));
  }
};

QTEST_MAIN(InputFloodTest)
#include "input_flood_test.moc"
