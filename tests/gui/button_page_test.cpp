// The "Buttons" page on the real main window.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {
// Reads the byte from the bank image itself, as an int, so a test can tell what was stored from
// what the page shows.
int Butt(int b, bank::ButtonField field) { return BankImage.button(b, field); }
}  // namespace

// Each test builds its own TestWindows before it touches BankImage, because the expected defaults
// belong to a fresh bank. Setting ButtNumber loads a button into the fields; changing a field then
// runs its handler, which stores into BankImage, where Butt reads it back. A status is shown with
// its top bit set and stored without it.
class ButtonPageTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndRanges() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(CaptionOf(f.ButtNumber), QString("Button ID :"));
    QCOMPARE(CaptionOf(f.ButtonNumberInGroup), QString("Button Nr :"));
    QCOMPARE(CaptionOf(f.ButtByte0A), QString("Event Type :"));
    QCOMPARE(CaptionOf(f.ButtByte0), QString("Byte 0 :"));
    QCOMPARE(CaptionOf(f.ButtMode), QString("Mode :"));
    QCOMPARE(CaptionOf(f.ButtPresetName), QString("Preset :"));
    // This caption changes with the event type, so it is compared with its label and not with a
    // fixed text.
    QCOMPARE(CaptionOf(f.ButtByte2), f.ButtByte2Label->text());
    QCOMPARE(f.LearnButt->text(), QString("Learn Button"));
    QVERIFY(f.ButtPresetName->isEditable());
    QCOMPARE(f.ButtNumber->maximum(), 63);
    QCOMPARE(f.ButtonNumberInGroup->minimum(), 1);
    QCOMPARE(f.ButtonNumberInGroup->maximum(), 64);
    QCOMPARE(f.ButtByte0->minimum(), 144);
    QCOMPARE(f.ButtMode->count(), 3);
    QCOMPARE(f.ButtMode->itemText(1), QString("ON ONLY"));
  }

  // The ID counts from 0 and the number from 1, so ID 63 is number 64, and either field moves the
  // other. Byte 1 shows that the rest of the page was loaded for the new button too.
  void numberSelectors() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ButtNumber->setValue(63);
    QCOMPARE(f.ButtonNumberInGroup->value(), 64);
    QCOMPARE(f.ButtByte1->value(), 79);
    f.ButtonNumberInGroup->setValue(1);
    QCOMPARE(f.ButtNumber->value(), 0);
    QCOMPARE(f.ButtByte1->value(), 24);
  }

  void defaultMetaButton() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ButtNumber->setValue(16);
    QCOMPARE(f.ButtByte0->value(), 0xFF);
    QCOMPARE(f.ButtByte0HEX->text(), QString("FF"));
    QCOMPARE(f.ButtByte0A->currentText(), QString("F : Meta Event "));
    QCOMPARE(f.ButtByte0BLabel->text(), QString("Meta ID :"));
    // The low digit of 0xFF is 15; the field counts from 1 and so shows 16.
    QCOMPARE(f.ButtByte0B->value(), 16);
    QCOMPARE(f.ButtByte1Label->text(), QString("Meta Event Nr :"));
    QCOMPARE(f.ButtByte1->value(), 8);
    QCOMPARE(f.ButtByte2Label->text(), QString("Value :"));
    QCOMPARE(f.ButtByte2->value(), 65);
    QCOMPARE(f.ButtMode->currentText(), QString("ON/OFF"));
  }

  void captionsFollowEventType_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("byte1");
    QTest::addColumn<QString>("byte2");
    QTest::newRow("9") << 0x90 << "Midi Channel :" << "Note Nr :" << "Velocity :";
    QTest::newRow("A") << 0xA0 << "Midi Channel :" << "Note Nr :" << "Value :";
    QTest::newRow("B") << 0xB0 << "Midi Channel :" << "Control Nr :" << "Value :";
    QTest::newRow("C") << 0xC0 << "Midi Channel :" << "Program Nr :" << "Not Used :";
    QTest::newRow("D") << 0xD0 << "Midi Channel :" << "Pressure Value :" << "Not Used :";
    QTest::newRow("E") << 0xE0 << "Midi Channel :" << "Pitch MSB :" << "Pitch LSB :";
    QTest::newRow("F") << 0xF0 << "Meta ID :" << "Meta Event Nr :" << "Value :";
  }
  void captionsFollowEventType() {
    QFETCH(int, status);
    QFETCH(QString, channel);
    QFETCH(QString, byte1);
    QFETCH(QString, byte2);
    TestWindows w;
    TForm1& f = *w.form;
    f.ButtNumber->setValue(1);
    f.ButtByte0->setValue(0x9F);  // a change first, so that every row runs the handler
    f.ButtByte0->setValue(status);
    QCOMPARE(f.ButtByte0BLabel->text(), channel);
    QCOMPARE(f.ButtByte1Label->text(), byte1);
    QCOMPARE(f.ButtByte2Label->text(), byte2);
    // The bank keeps seven bits: status 0x90 is stored as 0x10.
    QCOMPARE(Butt(1, bank::kButtByte0), status & 0x7F);
  }

  void statusTypeAndChannelAgree() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ButtNumber->setValue(2);
    QCOMPARE(f.ButtByte0->value(), 0x90);
    // Item 3 means high digit 9 + 3 = 0xC. The low digit, which holds the channel, is kept, so
    // 0x90 becomes 0xC0.
    UserPick(f.ButtByte0A, 3);  // "C : Program Change "
    QCOMPARE(f.ButtByte0->value(), 0xC0);
    QCOMPARE(f.ButtByte1Label->text(), QString("Program Nr :"));
    QCOMPARE(f.ButtByte2Label->text(), QString("Not Used :"));
    QCOMPARE(Butt(2, bank::kButtByte2), 0x7F);
    f.ButtByte0->setValue(0xB0);
    // Channel 10 becomes low digit 9: 0xB0 turns into 0xB9, stored as 0x39.
    f.ButtByte0B->setValue(10);
    QCOMPARE(f.ButtByte0->value(), 0xB9);
    QCOMPARE(Butt(2, bank::kButtByte0), 0x39);
    QCOMPARE(f.ButtByte0A->currentText(), QString("B : Controller "));
  }

  void dataBytesAndModeStore() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ButtNumber->setValue(30);
    f.ButtByte1->setValue(0x3C);
    f.ButtByte2->setValue(0x0A);
    // A selection set by the program would not run the handler that stores the mode, so the test
    // has to pick as a user does.
    UserPick(f.ButtMode, 2);
    QCOMPARE(f.ButtByte1HEX->text(), QString("3C"));
    QCOMPARE(f.ButtByte2HEX->text(), QString("0A"));
    QCOMPARE(Butt(30, bank::kButtByte1), 0x3C);
    QCOMPARE(Butt(30, bank::kButtByte2), 0x0A);
    QCOMPARE(Butt(30, bank::kButtMode), 2);
  }

  // A stored mode beyond the list shows no selection and survives page switches.
  void storedModeBeyondListStays() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    // The list has items 0 to 2, so 5 cannot be shown. It is written before button 5 is chosen,
    // because the page reads the bank when the number changes.
    BankImage.button(5, bank::kButtMode) = 5;
    f.ButtNumber->setValue(5);
    QCOMPARE(f.ButtMode->ItemIndex(), -1);
    // ButtSettings is made current and then left again while no mode is selected; storing the
    // selection of -1 at that moment would destroy the 5.
    for (QWidget* page : {f.BoxSettingsTabsheet, f.ButtSettings, f.PotSettings, f.FileSheet})
      f.PageControl1->setCurrentWidget(page);
    QCOMPARE(Butt(5, bank::kButtMode), 5);
    UserPick(f.ButtMode, 1);
    QCOMPARE(Butt(5, bank::kButtMode), 1);
  }

  // A page switch stores the shown mode again, for the button shown.
  void pageSwitchStoresShownMode() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.ButtNumber->setValue(9);
    UserPick(f.ButtMode, 2);
    BankImage.button(9, bank::kButtMode) = 0;  // behind the page's back
    f.PageControl1->setCurrentWidget(f.BoxSettingsTabsheet);
    QCOMPARE(Butt(9, bank::kButtMode), 2);
  }

  void showingAnotherButtonWritesNothing() {
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.button(40, bank::kButtByte0) = 0x6E;
    // The copy is taken after the test's own write, so any difference found later comes from the
    // page.
    const bank::BankImage before = BankImage;
    f.ButtNumber->setValue(40);
    QCOMPARE(f.ButtByte0HEX->text(), QString("EE"));
    QCOMPARE(f.ButtByte2Label->text(), QString("Pitch LSB :"));
    // Moving on to button 41 also covers leaving button 40, not just loading it.
    f.ButtNumber->setValue(41);
    QVERIFY(BankImage == before);
  }
};

QTEST_MAIN(ButtonPageTest)
#include "button_page_test.moc"
