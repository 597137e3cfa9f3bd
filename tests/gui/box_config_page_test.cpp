// The "Box Config" page on the real main window.
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {
// Returns int so that both sides of a QCOMPARE with a number have the same type.
int Byte(int offset) { return BankImage.at(offset); }
}  // namespace

// The tests share the global BankImage with the form. They act on a control and read the bytes it
// stored, or write bytes directly and then make the form read them, since a direct write does not
// by itself update the controls.
class BoxConfigPageTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndRanges() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(CaptionOf(f.BankNameEdit), QString("Bank Name :"));
    QCOMPARE(CaptionOf(f.GlobalMIDIChannel), QString(" Global MIDI Channel :"));
    QCOMPARE(CaptionOf(f.TouchsensorSensitivity), QString(" Touchsensor Sensitivity :"));
    QCOMPARE(CaptionOf(f.TouchsensorMode), QString(" Touchsensor Mode :"));
    QCOMPARE(CaptionOf(f.MorphBank), QString(" Morph Bank :"));
    QCOMPARE(CaptionOf(f.LEDPattern_Nr), QString("Pattern #"));
    QCOMPARE(CaptionOf(f.LEDPattern_Entry), QString("Entry #"));
    QCOMPARE(f.SnapShotAtPowerOn->text(), QString("SnapShot at PowerOn :"));
    QCOMPARE(f.ReceivePCForBankChange->text(), QString("Receive PC For Bank Change :"));
    QCOMPARE(f.BankNameEdit->maxLength(), 16);
    QCOMPARE(f.TouchsensorMode->maximum(), 2);
    QCOMPARE(f.MorphBank->maximum(), 64);
    QCOMPARE(f.LEDPattern_Nr->maximum(), 4);
    QCOMPARE(f.LEDPattern_Entry->maximum(), 32);
    for (int j = 1; j <= 8; ++j) {
      TComboBox* list = f.SROUT_Map[j - 1];
      // Object names and captions count from 1, the array from 0.
      QCOMPARE(list->objectName(), QString("SROUT_Map_%1").arg(j));
      QCOMPARE(CaptionOf(list), QString("SR #%1").arg(j));
      QVERIFY(list->isEditable());
      QCOMPARE(list->count(), 24);
    }
    const QStringList items = {"Default Setting", "DIN SR #8 (Button ID #56-63)", "Group Number (1 of 8)",
                               "Bank Number (1 of 8)", "reserved", "MIDI Status rec. for Entry #56-63"};
    // Positions in the list of the texts above, pair by pair: "Default Setting" is entry 0 and
    // "reserved" is entry 15. Six of the 24 entries are sampled.
    const QList<int> at = {0, 8, 9, 10, 15, 23};
    for (int i = 0; i < items.size(); ++i) QCOMPARE(f.SROUT_Map[0]->itemText(at[i]), items[i]);
    // The 16 LED boxes stand in one row, LED 1 at the left.
    f.show();
    // The coordinates below mean something once the page has been laid out, so the window is shown
    // and the page brought to the front first.
    f.PageControl1->setCurrentWidget(f.BoxSettingsTabsheet);
    // Starts at the second box, because each is compared with its left neighbour; the height is
    // compared with box 1.
    for (int k = 2; k <= 16; ++k) {
      QCOMPARE(f.LEDPattern_CB[k - 1]->objectName(), QString("LEDPattern_CB%1").arg(k));
      QCOMPARE(f.LEDPattern_CB[k - 1]->y(), f.LEDPattern_CB[0]->y());
      QVERIFY(f.LEDPattern_CB[k - 1]->x() > f.LEDPattern_CB[k - 2]->x());
    }
  }

  void bankNameIsStoredPadded_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    // The name fills a fixed field of 16 characters: 8 letters are followed by 8 spaces, an empty
    // name is 16 spaces, and of 19 letters the first 16 stay.
    QTest::newRow("eight letters") << "Strings1" << QByteArray("Strings1        ");
    QTest::newRow("cleared") << "" << QByteArray(16, ' ');
    QTest::newRow("more than 16") << "ABCDEFGHIJKLMNOPQRS" << QByteArray("ABCDEFGHIJKLMNOP");
  }
  void bankNameIsStoredPadded() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    // The old name is deleted by a key press, so the row with no text to type still edits the
    // field.
    f.BankNameEdit->selectAll();
    QTest::keyClick(f.BankNameEdit, Qt::Key_Delete);
    QTest::keyClicks(f.BankNameEdit, typed);
    // The length is given because the field is padded with spaces and has no terminating zero to
    // stop at.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&BankImage.bytes[bank::kBankNameAt]), 16), stored);
  }

  // The merger mode sets its two bits and leaves every other bit of both bytes.
  void mergerPickChangesOnlyItsBits() {
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.at(bank::kMergerTouchFlags) = 0x04;  // merger on, touch sensor mode 1
    BankImage.at(bank::kBankChangeFlags) = 0x03;
    // Mode 2 sets bit 0 of the first byte (0x04 to 0x05) and bit 2 of the second (0x03 to 0x07);
    // mode 1 clears both again. The bits preset above must come through both picks.
    UserPick(f.MIDIMergerMode, 2);  // "Knobrig Link EP"
    QCOMPARE(Byte(bank::kMergerTouchFlags), 0x05);
    QCOMPARE(Byte(bank::kBankChangeFlags), 0x07);
    UserPick(f.MIDIMergerMode, 1);
    QCOMPARE(Byte(bank::kMergerTouchFlags), 0x04);
    QCOMPARE(Byte(bank::kBankChangeFlags), 0x03);
  }

  void numbersStoredAsNibblePairs_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    // The low nibble is stored first. Sensitivity is stored less one: 17 becomes 16 = 0x10, giving
    // 00 01, and 32 becomes 31 = 0x1F, giving 0F 01.
    QTest::newRow("sensitivity 17") << "TouchsensorSensitivity" << 17 << bank::kTouchsensorSensitivityAt << 0x00 << 0x01;
    QTest::newRow("sensitivity 32") << "TouchsensorSensitivity" << 32 << bank::kTouchsensorSensitivityAt << 0x0F << 0x01;
    QTest::newRow("sensitivity 1") << "TouchsensorSensitivity" << 1 << bank::kTouchsensorSensitivityAt << 0x00 << 0x00;
    // Morph bank and global channel are stored as they are: 64 = 0x40 gives 00 04.
    QTest::newRow("morph bank 64") << "MorphBank" << 64 << bank::kMorphBankAt << 0x00 << 0x04;
    QTest::newRow("global channel 16") << "GlobalMIDIChannel" << 16 << bank::kGlobalMidiChannelAt << 0x00 << 0x01;
  }
  void numbersStoredAsNibblePairs() {
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, offset);
    QFETCH(int, lo);
    QFETCH(int, hi);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    TypeInto(f.findChild<TCSpinEdit*>(field), QString::number(value));
    QCOMPARE(Byte(offset), lo);
    QCOMPARE(Byte(offset + 1), hi);
    // Loading the form from the image checks the opposite direction, so a sensitivity stored as 31
    // must show as 32 again.
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.findChild<TCSpinEdit*>(field)->value(), value);
  }

  // Pattern 2, entry 5 is the entry at 0x490.
  void ledBoxesSetTheirBits() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PageControl1->setCurrentWidget(f.BoxSettingsTabsheet);
    f.LEDPattern_Nr->setValue(2);
    f.LEDPattern_Entry->setValue(5);
    BankImage.at(0x490) = 0x7E;
    BankImage.at(0x493) = 0x01;
    // The bytes were written behind the form's back, and setting a spin box to the value it
    // already has signals no change. Going to entry 6 and back makes the boxes show the new bytes.
    f.LEDPattern_Entry->setValue(6);
    f.LEDPattern_Entry->setValue(5);
    QVERIFY(f.LEDPattern_CB[7]->isChecked());
    QVERIFY(!f.LEDPattern_CB[8]->isChecked());
    QTest::mouseClick(f.LEDPattern_CB[8], Qt::LeftButton);  // LED 9
    // An entry takes four bytes with 7 bits or 1 bit in use: 0x490 holds LEDs 9-15, 0x491 LED 16,
    // 0x492 LEDs 1-7 and 0x493 LED 8. LED 9 is therefore bit 0 here, and 0x7E becomes 0x7F.
    QCOMPARE(Byte(0x490), 0x7F);
    QTest::mouseClick(f.LEDPattern_CB[7], Qt::LeftButton);  // LED 8
    QCOMPARE(Byte(0x493), 0x00);
    f.LEDPattern_CB[15]->click();  // LED 16
    QCOMPARE(Byte(0x491), 0x01);
    f.LEDPattern_CB[0]->click();  // LED 1
    QCOMPARE(Byte(0x492) & 1, 1);
    // ledMask counts pattern and entry from 0, and bit 0 of the mask is LED 1. LEDs 9-16 are lit,
    // giving FF; in the low byte LEDs 7 and 8 are dark, giving 3F.
    QCOMPARE(int(BankImage.ledMask(1, 4)), 0xFF3F);  // the other LEDs kept their bits
  }

  void showingAnotherEntryWritesNothing() {
    TestWindows w;
    TForm1& f = *w.form;
    // A copy of the whole image, so a write to an unrelated byte would be noticed too.
    const bank::BankImage before = BankImage;
    f.LEDPattern_Nr->setValue(4);
    f.LEDPattern_Entry->setValue(32);
    // Mask 07FF has its 11 lowest bits set, so LEDs 1 to 11 are lit. Filling the boxes changes
    // their check marks, and that must not be taken for a user's click and stored.
    for (int k = 1; k <= 16; ++k) QCOMPARE(f.LEDPattern_CB[k - 1]->isChecked(), k <= 11);  // 07FF
    f.LEDPattern_Nr->setValue(1);
    QVERIFY(BankImage == before);
  }

  void shiftRegisterMap() {
    TestWindows w;
    TForm1& f = *w.form;
    // Each output takes two bytes, low nibble first: index 16 = 0x10 gives 00 01. SR #3 is at
    // 0x6BE, so SR #8 lies five pairs further on, at 0x6C8.
    UserPick(f.SROUT_Map[2], 16);  // "MIDI Status rec. for Entry #0-7"
    QCOMPARE(Byte(0x6BE), 0x00);
    QCOMPARE(Byte(0x6BF), 0x01);
    UserPick(f.SROUT_Map[7], 11);
    QCOMPARE(Byte(0x6C8), 0x0B);
    QCOMPARE(Byte(0x6C9), 0x00);
  }

  // A stored function beyond the list shows no selection and stays stored.
  void storedFunctionBeyondListStays() {
    TestWindows w;
    TForm1& f = *w.form;
    // sroutMap and SroutMapOffset count from 1, so output 4 is SROUT_Map[3]. 0x30 is 48, and the
    // list ends at index 23.
    BankImage.setNibblePair(bank::SroutMapOffset(4), 0x30);
    f.LoadSettingsToForm->trigger();
    QCOMPARE(f.SROUT_Map[3]->ItemIndex(), -1);
    QCOMPARE(f.SROUT_Map[3]->currentText(), QString());
    QCOMPARE(BankImage.sroutMap(4), 0x30);
    // With nothing selected the list's index is -1; saving must leave the stored 0x30 alone and
    // not write a value made from that index.
    f.SaveSettingsFromForm->trigger();
    QCOMPARE(BankImage.sroutMap(4), 0x30);
  }
};

QTEST_MAIN(BoxConfigPageTest)
#include "box_config_page_test.moc"
