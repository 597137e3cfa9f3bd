/*
 * Checks what the main window takes from the program's settings store when it is built, and what
 * it writes there when it closes. The tests bring the store to a known state first, with
 * StoreSettings() or by deleting its folder, and then build TestWindows, whose form shows the
 * values it found. The store outlives the windows, which lets a test close one and read back what
 * it left.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/settings_store.h"
#include "support/test_windows.h"

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStart() {
    // No stored key at all: not even the store's folder.
    const QString storeFile = ProgramSettings().fileName();
    // Removes the whole folder, so the window has to create both folder and file by itself. The
    // check that follows makes sure nothing is left to read.
    QDir(QFileInfo(storeFile).absolutePath()).removeRecursively();
    QVERIFY(!QFileInfo::exists(storeFile));
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIInComboBox->currentIndex(), 0);
    QCOMPARE(f.MIDIOutComboBox->currentIndex(), 0);
    QCOMPARE(f.MIDIInComboBox->itemText(0), QString("None"));
    // Entry 0 is "None" and the devices follow it, hence one item more than there are devices.
    QCOMPARE(f.MIDIInComboBox->count(), f.MidiIn1->NumDevs() + 1);
    QCOMPARE(f.MIDIOutComboBox->count(), f.MidiOut1->NumDevs() + 1);
    QVERIFY(!f.MIDIInComboBox->isEditable());
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QCOMPARE(StatusColourOf(f.StatusLabel), QString("red"));
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    QVERIFY(!f.RequestSysexDump->isEnabled());
    QCOMPARE(f.SysexSendSpeed->value(), 750);
    QCOMPARE(f.DeviceID->value(), 0);
    QCOMPARE(f.PatternNumber->value(), 1);
    QCOMPARE(f.SaveDialogFolder(), QCoreApplication::applicationDirPath());
    QCOMPARE(f.OpenDialogFolder(), QCoreApplication::applicationDirPath());
    // The key exists from the start, before any close writes it.
    QVERIFY(QFileInfo(storeFile).isFile());
    // The file is there but empty: the defaults checked above are shown, not stored.
    QVERIFY(ProgramSettings().allKeys().isEmpty());
    QCOMPARE(ProgramSettings().status(), QSettings::NoError);
  }

  // Numbers beyond a limit move to the nearest one (2000 to 1000, -5 to 0), and text that is not a
  // whole number gives the default (750, 0 or 1). Ports differ: a number without a device gives 0,
  // the "None" entry, not the last port.
  void storedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("delay above") << "BLOCK_DELAY" << "2000" << 1000;
    QTest::newRow("delay text") << "BLOCK_DELAY" << "abc" << 750;
    QTest::newRow("delay empty") << "BLOCK_DELAY" << "" << 750;
    QTest::newRow("delay below") << "BLOCK_DELAY" << "-5" << 0;
    // Too big for a 32-bit int, and still it must end at the upper limit instead of wrapping or
    // counting as text.
    QTest::newRow("delay huge") << "BLOCK_DELAY" << "99999999999" << 1000;
    QTest::newRow("delay spaced") << "BLOCK_DELAY" << " 12 " << 12;
    QTest::newRow("id above") << "DEVICE_ID" << "9" << 7;
    QTest::newRow("id text") << "DEVICE_ID" << "x1" << 0;
    QTest::newRow("id kept") << "DEVICE_ID" << "5" << 5;
    QTest::newRow("bank zero") << "PATTERN_NUMBER" << "0" << 1;
    QTest::newRow("bank above") << "PATTERN_NUMBER" << "65" << 64;
    QTest::newRow("bank text") << "PATTERN_NUMBER" << "1.5" << 1;
    QTest::newRow("in negative") << "MIDI_IN_PORT" << "-1" << 0;
    QTest::newRow("in text") << "MIDI_IN_PORT" << "one" << 0;
    // Beyond the devices of any machine (others' ports come and go on a shared server).
    QTest::newRow("out beyond") << "MIDI_OUT_PORT" << "1000" << 0;
    QTest::newRow("in beyond") << "MIDI_IN_PORT" << "1000" << 0;
  }

  void storedValues() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    StoreSettings({{key, stored}});
    TestWindows w;
    TForm1& f = *w.form;
    // Reads all five values and lets the row's key choose. The key must be one of these, as
    // value() gives 0 for any other.
    const QMap<QString, int> values = {
        {"BLOCK_DELAY", f.SysexSendSpeed->value()}, {"DEVICE_ID", f.DeviceID->value()},
        {"PATTERN_NUMBER", f.PatternNumber->value()}, {"MIDI_IN_PORT", f.MIDIInComboBox->currentIndex()},
        {"MIDI_OUT_PORT", f.MIDIOutComboBox->currentIndex()}};
    QCOMPARE(values.value(key), shown);
  }

  void storedFolders() {
    StoreSettings({{"SAVE_PATH", "/tmp/banks"}, {"OPEN_PATH", ""}});
    TestWindows w;
    QCOMPARE(w.form->SaveDialogFolder(), QString("/tmp/banks"));
    // An empty stored folder counts as none, so the default applies.
    QCOMPARE(w.form->OpenDialogFolder(), QCoreApplication::applicationDirPath());
  }

  void closeWritesAllSeven() {
    StoreSettings({});
    {
      TestWindows w;
      w.form->show();
      w.form->close();
    }
    QSettings s = ProgramSettings();
    const QStringList keys = {"MIDI_IN_PORT", "MIDI_OUT_PORT", "BLOCK_DELAY", "DEVICE_ID",
                              "PATTERN_NUMBER", "SAVE_PATH", "OPEN_PATH"};
    for (const QString& k : keys) QVERIFY2(s.contains(k), qPrintable(k));
    QCOMPARE(s.value("BLOCK_DELAY").toString(), QString("750"));
    QCOMPARE(s.value("MIDI_IN_PORT").toString(), QString("0"));
    QCOMPARE(s.value("PATTERN_NUMBER").toString(), QString("1"));
    QCOMPARE(s.value("SAVE_PATH").toString(), QCoreApplication::applicationDirPath());

    {
      TestWindows w;
      // These differ from the defaults 750, 0 and 1, so a close that wrote the defaults again
      // would fail below.
      w.form->SysexSendSpeed->setValue(20);
      w.form->DeviceID->setValue(6);
      w.form->PatternNumber->setValue(33);
      w.form->SetOpenDialogFolder("/tmp/opened");
      w.form->show();
      w.form->close();
    }
    // s was opened before the second window wrote its values, so it has to read the file again.
    s.sync();
    QCOMPARE(s.value("BLOCK_DELAY").toString(), QString("20"));
    QCOMPARE(s.value("DEVICE_ID").toString(), QString("6"));
    QCOMPARE(s.value("PATTERN_NUMBER").toString(), QString("33"));
    QCOMPARE(s.value("OPEN_PATH").toString(), QString("/tmp/opened"));
    // The open folder alone was changed; the save folder must not follow it.
    QCOMPARE(s.value("SAVE_PATH").toString(), QCoreApplication::applicationDirPath());
    QCOMPARE(s.value("DEVICE_ID").typeId(), QMetaType::QString);
  }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
