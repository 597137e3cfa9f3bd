// Showing a taken-over bank on the editor pages, and writing the box-wide settings back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {

// Reads the live global bank, so a call after an action sees what that action stored. Widened to
// int so that it compares directly with the int values in the checks.
int Byte(int offset) { return BankImage.at(offset); }

// A bank where every entry differs from its neighbours and from the default bank.
bank::BankImage ScrambledBank() {
  // Starts from a copy of the current bank, so what the loops leave alone, such as the bank name
  // and the box-wide settings, stays as it is there.
  bank::BankImage im = BankImage;
  // A fixed seed gives the same bank on every run, so a failing offset can be reproduced.
  uint32_t x = 12345;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    // Takes bits 16 to 22 of the state, because the low bits of such a generator repeat after
    // short periods. The mask keeps each value within 7 bits.
    return static_cast<int>((x >> 16) & 0x7F);
  };
  for (int n = 0; n < bank::kEncoderCount; ++n) {
    // The OR keeps the status between 0x10 and 0x7F. Lower ones are set on purpose after the
    // loops.
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 | next());
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(next());
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(next());
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(next());
    im.optionsByte0(n) = static_cast<uint8_t>(next());  // modes and speeds beyond the lists included
    im.optionsByte1(n) = static_cast<uint8_t>(next() & 7);
    im.labelFormat(n) = static_cast<uint8_t>(next());
    // Lengths run from 0 to 15 and the letter changes with the encoder: encoder 37 gets five times
    // 'L', while encoders 0, 16, 32 and 48 get an empty label.
    im.setLabelText(n, std::string(static_cast<size_t>(n % 16), static_cast<char>('A' + n % 26)));
  }
  for (int b = 0; b < bank::kButtonCount; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x10 | next());
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(next());
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(next());
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(next() & 7);
  }
  // Multiplying by 517 (0x205) spreads a 7-bit value over both bytes of the mask: 1 gives 0x0205.
  // A value of 127 gives 65659, which the cast wraps to 123 before the entry number counts, so all
  // results fit 16 bits.
  for (int p = 0; p < bank::kPatternCount; ++p)
    for (int e = 0; e < bank::kPatternEntryCount; ++e) im.setLedMask(p, e, static_cast<uint16_t>(next() * 517 + e));
  // The explicit length is needed, since a string built from the literal alone would end at the
  // zero.
  im.setLabelText(5, std::string("ab\0cd", 5));  // a zero byte inside a label
  // Statuses that the fields can only show clamped: a refresh that wrote back would change them.
  im.encoder(77, bank::kEncByte0) = 0x05;
  // Like 0x05 above, this is below 0x10, which the loops never produce.
  im.button(33, bank::kButtByte0) = 0x0F;
  return im;
}

}  // namespace

// The tests put bytes straight into BankImage, which the form doesn't notice until
// LoadSettingsToForm runs; SaveSettingsFromForm goes the other way. Qt Test pairs a function with
// its _data twin by name and runs it once per row.
class FormBindingTest : public QObject {
  Q_OBJECT

 private slots:
  // Nothing is triggered here: the window must show the bank as soon as it is built.
  void defaultBankIsShown() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIMergerMode->currentText(), QString("MIDI Merger off"));
    QVERIFY(!f.SendPCOnBankChange->isChecked());
    QVERIFY(!f.ReceivePCForBankChange->isChecked());
    QVERIFY(!f.SnapShotAtPowerOn->isChecked());
    QVERIFY(f.AutoSnapshot->isChecked());
    QCOMPARE(f.GlobalMIDIChannel->value(), 0);
    QCOMPARE(f.TouchsensorSensitivity->value(), 3);
    QCOMPARE(f.TouchsensorMode->value(), 1);
    QCOMPARE(f.MorphBank->value(), 1);
    QCOMPARE(BankImage.morphBank(), 0);  // shown clamped, stored as it was
    QCOMPARE(f.BankNameEdit->text(), QString("Sample Bank"));
    // For j = 3 the text is "DIN SR #3 (Button ID #16-23)".
    for (int j = 1; j <= 8; ++j)
      QCOMPARE(f.SROUT_Map[j - 1]->currentText(), QString("DIN SR #%1 (Button ID #%2-%3)").arg(j).arg(8 * j - 8).arg(8 * j - 1));
    // The first encoder and button are shown as well.
    QCOMPARE(f.PotByte0A->currentText(), QString("B : Controller "));
    QCOMPARE(f.PotLabel->text(), QString("CC #  0"));
    QCOMPARE(f.PotLabelMode->currentText(), QString("DEC|"));
    QCOMPARE(f.ButtByte1->value(), 24);
    QVERIFY(f.ShowZezozEriv->isEnabled());
    QVERIFY(f.StoreSysex->isEnabled());
  }

  // The four list entries come from two bits in different bytes. Neither bit is enough alone:
  // "off" and "link EP" share the first one.
  void mergerBitsBothWays_data() {
    QTest::addColumn<int>("mergerOff");
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("shown");
    QTest::newRow("off") << 1 << 0 << "MIDI Merger off";
    QTest::newRow("on") << 0 << 0 << "MIDI Merger on";
    QTest::newRow("link EP") << 1 << 1 << "Knobrig Link EP";
    QTest::newRow("link FP") << 0 << 1 << "Knobrig Link FP";
  }
  void mergerBitsBothWays() {
    QFETCH(int, mergerOff);
    QFETCH(int, link);
    QFETCH(QString, shown);
    TestWindows w;
    TForm1& f = *w.form;
    // 0x04 is touch sensor mode 1, held in bits 2 and 3 of the same byte. The save writes it back
    // along with the merger bit.
    BankImage.at(bank::kMergerTouchFlags) = static_cast<uint8_t>(0x04 | mergerOff);
    BankImage.at(bank::kBankChangeFlags) = static_cast<uint8_t>(link << 2);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.MIDIMergerMode->currentText(), shown);
    // Clearing both bytes after the load proves that the save rebuilds them from the controls and
    // doesn't just leave them alone.
    BankImage.at(bank::kMergerTouchFlags) = 0;
    BankImage.at(bank::kBankChangeFlags) = 0;
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(Byte(bank::kMergerTouchFlags), 0x04 | mergerOff);
    QCOMPARE(Byte(bank::kBankChangeFlags), link << 2);
  }

  void bankNameIsShown_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    // The length is given because the text holds a zero. Each row must fill all 16 bytes, as the
    // test compares that many.
    QTest::newRow("zero after two letters") << QByteArray("ab\0cdefghijklmno", 16) << "ab";
    QTest::newRow("sixteen blanks") << QByteArray(16, ' ') << "";
    QTest::newRow("sixteen letters") << QByteArray("ABCDEFGHIJKLMNOP") << "ABCDEFGHIJKLMNOP";
    QTest::newRow("trailing tab") << QByteArray("Bank\t           ") << "Bank";
  }
  void bankNameIsShown() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    TestWindows w;
    TForm1& f = *w.form;
    std::copy(stored.begin(), stored.end(), BankImage.bytes.begin() + bank::kBankNameAt);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.BankNameEdit->text(), shown);
    // Showing a name is no edit of it: the stored bytes stay, the zero and what follows it too.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&BankImage.bytes[bank::kBankNameAt]), 16), stored);
  }

  // Stored values outside a field's range are shown clamped and then stored clamped.
  void storedGlobalsAreShownInRange_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("shown");
    // Each pair holds the low four bits first: 0F 01 is 15 + 16 = 31, and sensitivity is shown one
    // higher, as 32.
    QTest::newRow("sensitivity pair 0F 01") << bank::kTouchsensorSensitivityAt << 0x0F << 0x01 << "TouchsensorSensitivity" << 32;
    QTest::newRow("sensitivity pair 00 00") << bank::kTouchsensorSensitivityAt << 0x00 << 0x00 << "TouchsensorSensitivity" << 1;
    QTest::newRow("sensitivity pair 0F 0F") << bank::kTouchsensorSensitivityAt << 0x0F << 0x0F << "TouchsensorSensitivity" << 32;
    QTest::newRow("channel 16") << bank::kGlobalMidiChannelAt << 0x00 << 0x01 << "GlobalMIDIChannel" << 16;
    // 08 02 is 8 + 32 = 40, above the field's maximum of 16.
    QTest::newRow("channel 40") << bank::kGlobalMidiChannelAt << 0x08 << 0x02 << "GlobalMIDIChannel" << 16;
    QTest::newRow("morph bank 64") << bank::kMorphBankAt << 0x00 << 0x04 << "MorphBank" << 64;
  }
  void storedGlobalsAreShownInRange() {
    QFETCH(int, offset);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(QString, field);
    QFETCH(int, shown);
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.at(offset) = static_cast<uint8_t>(lo);
    BankImage.at(offset + 1) = static_cast<uint8_t>(hi);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.findChild<TCSpinEdit*>(field)->value(), shown);
    f.SaveSettingsFromForm->trigger();
    // Sensitivity is stored one below what is shown: 32 goes back as 31, the pair 0F 01, so a
    // stored 0F 0F doesn't survive a save. The channel and morph bank are stored as shown.
    const int stored = field == "TouchsensorSensitivity" ? shown - 1 : shown;
    QCOMPARE(Byte(offset), stored & 0x0F);
    QCOMPARE(Byte(offset + 1), stored >> 4);
  }

  void touchsensorModeThreeSavedAsTwo() {
    TestWindows w;
    TForm1& f = *w.form;
    // Both mode bits set make 3, beyond the field's maximum of 2. Bit 0 is the merger's and must
    // come through the save unchanged.
    BankImage.at(bank::kMergerTouchFlags) = 0x0C | 1;
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.TouchsensorMode->value(), 2);
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(Byte(bank::kMergerTouchFlags), 0x08 | 1);
  }

  void snapshotBitOneIgnoredAndCleared() {
    TestWindows w;
    TForm1& f = *w.form;
    // The two check boxes use bits 0x01 and 0x04. This bit belongs to neither, so the save drops
    // it.
    BankImage.at(bank::kSnapshotFlags) = 0x02;
    f.LoadSettingsToForm->trigger();
    QVERIFY(!f.SnapShotAtPowerOn->isChecked());
    QVERIFY(!f.AutoSnapshot->isChecked());
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(Byte(bank::kSnapshotFlags), 0);
  }

  // The option boxes and the touch sensor mode reach the image only when the settings are saved.
  void optionsReachImageOnlyOnSave_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bit");
    QTest::newRow("snapshot at power-on") << "SnapShotAtPowerOn" << bank::kSnapshotFlags << 0x01;
    QTest::newRow("auto snapshot") << "AutoSnapshot" << bank::kSnapshotFlags << 0x04;
    QTest::newRow("send PC") << "SendPCOnBankChange" << bank::kBankChangeFlags << 0x01;
    QTest::newRow("receive PC") << "ReceivePCForBankChange" << bank::kBankChangeFlags << 0x02;
  }
  void optionsReachImageOnlyOnSave() {
    QFETCH(QString, box);
    QFETCH(int, offset);
    QFETCH(int, bit);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    // The box must be on the visible page for a mouse click to reach it.
    f.PageControl1->setCurrentWidget(f.BoxSettingsTabsheet);
    auto* check = f.findChild<QCheckBox*>(box);
    const bool was = check->isChecked();
    const int before = Byte(offset);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(check->isChecked(), !was);
    QCOMPARE(Byte(offset), before);
    f.SaveSettingsFromForm->trigger();
    // The click reversed the box, so a box that was checked, as AutoSnapshot is by default, must
    // now leave its bit clear.
    QCOMPARE(Byte(offset) & bit, was ? 0 : bit);
  }

  void touchsensorModeReachesImageOnlyOnSave() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    TypeInto(f.TouchsensorMode, "2");
    // The field already holds 2, but the image still has mode 1 (0x04) until the save turns it
    // into 0x08.
    QCOMPARE(Byte(bank::kMergerTouchFlags) & 0x0C, 0x04);
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(Byte(bank::kMergerTouchFlags) & 0x0C, 0x08);
  }

  void saveSetsKnobCountTo64() {
    TestWindows w;
    TForm1& f = *w.form;
    // The count starts at 16; only the save raises it, and a later load must not put it back.
    QCOMPARE(f.KnobCount, 16);
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(f.KnobCount, 64);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.KnobCount, 64);
  }

  // A new bank is shown for the same encoder, button and pattern entry.
  void selectorsKeepTheirValuesAcrossLoads() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(37);
    f.ButtNumber->setValue(20);
    f.LEDPattern_Nr->setValue(3);
    f.LEDPattern_Entry->setValue(7);
    BankImage = ScrambledBank();
    // Disabled by hand, so that the last check can only pass if the load enables it again.
    f.ShowZezozEriv->setEnabled(false);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.PotNumber->value(), 37);
    QCOMPARE(f.PotByte1->value(), int(BankImage.encoder(37, bank::kEncByte1)));
    QCOMPARE(f.ButtByte2->value(), int(BankImage.button(20, bank::kButtByte2)));
    // Pattern and entry count from 1 in the fields but from 0 in the image, so pattern 3, entry 7
    // is (2, 6). The LED number k counts from 1 in both the loop and ledBit.
    for (int k = 1; k <= 16; ++k) QCOMPARE(f.LEDPattern_CB[k - 1]->isChecked(), BankImage.ledBit(2, 6, k));
    QVERIFY(f.ShowZezozEriv->isEnabled());
  }

  // Showing every encoder, button and pattern entry and loading the bank again writes nothing.
  void refreshingWritesNothing_data() {
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("default bank") << false;
    QTest::newRow("scrambled bank") << true;
  }
  void refreshingWritesNothing() {
    QFETCH(bool, scrambled);
    TestWindows w;
    TForm1& f = *w.form;
    if (scrambled) {
      BankImage = ScrambledBank();
      f.LoadSettingsToForm->trigger();
    }
    const bank::BankImage shown = BankImage;
    for (int n = 0; n < bank::kEncoderCount; ++n) f.PotNumber->setValue(n);
    // Going back down enters the encoders from the other neighbour as well, and shows encoder 0
    // again after a real change; setting a value already shown runs no handler.
    for (int n = bank::kEncoderCount - 1; n >= 0; --n) f.PotNumber->setValue(n);
    for (int b = 0; b < bank::kButtonCount; ++b) f.ButtNumber->setValue(b);
    for (int p = 1; p <= bank::kPatternCount; ++p) {
      f.LEDPattern_Nr->setValue(p);
      for (int e = 1; e <= bank::kPatternEntryCount; ++e) f.LEDPattern_Entry->setValue(e);
    }
    f.LoadSettingsToForm->trigger();
    // Compared byte by byte so that a failure names the offset, in hexadecimal, of the first byte
    // that changed.
    for (int i = 0; i < bank::kImageSize; ++i) QVERIFY2(BankImage.bytes[i] == shown.bytes[i], qPrintable(QString::number(i, 16)));
  }
};

QTEST_MAIN(FormBindingTest)
#include "form_binding_test.moc"
