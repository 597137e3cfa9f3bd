// The "Encoders" page on the real main window.
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QtTest>

#include "app/module_state.h"
#include "support/distinct_encoder.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"
#include "support/window_pictures.h"

namespace {
// Reads the stored byte as an int, past the page, so shown and stored values can be checked
// separately.
int Enc(int n, bank::EncoderField field) { return BankImage.encoder(n, field); }
}  // namespace

// PotNumber selects the encoder: changing it loads that encoder's bytes, options and label from
// BankImage into the fields. Changes to the fields run handlers that store back into the same
// global image, which Enc and the direct accessors read. Tests therefore build TestWindows first,
// prepare the bank next and choose the encoder last. To load an encoder again they go to another
// one and back, since setting a number already shown runs nothing.
class EncoderPageTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndInitialValues() {
    TestWindows w;
    TForm1& f = *w.form;
    const QList<QPair<QWidget*, QString>> captions = {
        {f.PotNumber, "Enc ID :"},     {f.PotGroup, "Group :"},          {f.PotNumberInGroup, "Enc Nr :"},
        {f.PotByte0A, "Event Type :"}, {f.PotByte0, "Byte 0 :"},         {f.PotMin, "Min :"},
        {f.PotMax, "Max :"},           {f.PotLabel, "Label :"},          {f.PotLabelMode, "Label Mode :"},
        {f.EncMode, "Enc Mode :"},     {f.EncSpeed, "Enc Speed :"},      {f.LedMode, "Led Ring :"},
        {f.PotPresetName, "Preset :"}, {f.PotByte0B, f.PotByte0BLabel->text()}, {f.PotByte1, f.PotByte1Label->text()}};
    // The last two pairs take their expected text from the labels, because those captions follow
    // the event type.
    for (const auto& c : captions) QCOMPARE(CaptionOf(c.first), c.second);
    QCOMPARE(f.LearnPot->text(), QString("Learn Enc"));
    QCOMPARE(f.vMotPots->text(), QString("Virtual Motorized Encs"));
    QVERIFY(!f.vMotPots->isChecked());
    QCOMPARE(f.PresetCopiesNameCheckBox->text(), QString("Get Label From Preset"));
    QVERIFY(f.PresetCopiesNameCheckBox->isChecked());
    QVERIFY(f.PotPresetName->isEditable());
    QVERIFY(f.EncSpeed->isEditable());
    QCOMPARE(f.PotLabel->maxLength(), 15);
    const QList<QPair<TCSpinEdit*, QPair<int, int>>> ranges = {
        {f.PotNumber, {0, 127}}, {f.PotGroup, {1, 8}},     {f.PotNumberInGroup, {1, 16}}, {f.PotByte0B, {1, 16}},
        {f.PotByte0, {144, 255}}, {f.PotByte1, {0, 127}}, {f.PotMin, {0, 127}},          {f.PotMax, {0, 127}}};
    for (const auto& r : ranges) {
      QCOMPARE(r.first->minimum(), r.second.first);
      QCOMPARE(r.first->maximum(), r.second.second);
    }
    QCOMPARE(f.PotByte0A->count(), 7);
    QCOMPARE(f.PotByte0A->itemText(6), QString("F : Meta Event "));
    QCOMPARE(f.EncMode->itemText(1), QString("send 40 +/- <speed>"));
    QCOMPARE(f.PotLabelMode->itemText(7), QString("+-DEC|"));
  }

  // The ID is (group - 1) * 16 + (number - 1): 37 = 2 * 16 + 5 is number 6 in group 3. Changing
  // the group keeps the number, so group 1 then gives ID 5.
  void groupAndNumberSelectors() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(37);
    QCOMPARE(f.PotGroup->value(), 3);
    QCOMPARE(f.PotNumberInGroup->value(), 6);
    QCOMPARE(f.PotLabel->text(), QString("CC # 37"));
    f.PotGroup->setValue(1);
    QCOMPARE(f.PotNumber->value(), 5);
    f.PotNumberInGroup->setValue(16);
    QCOMPARE(f.PotNumber->value(), 15);
    f.PotNumber->setValue(35);
    f.show();
    // 20 is brought down to 16 before the ID is worked out, giving 2 * 16 + 15 = 47. Unclamped it
    // would give 51, an encoder of the next group.
    TypeInto(f.PotNumberInGroup, "20");  // the last encoder of the group
    QCOMPARE(f.PotNumberInGroup->value(), 16);
    QCOMPARE(f.PotNumber->value(), 47);
    TypeInto(f.PotNumberInGroup, "0");
    QCOMPARE(f.PotNumber->value(), 32);
  }

  // The raw status and the pair event type / channel always agree.
  void statusTypeAndChannelAgree() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PotNumber->setValue(4);
    f.PotByte0->setValue(0x95);
    // Item 2 means high digit 9 + 2 = 0xB, and the low digit 5 stays: 0x95 becomes 0xB5, stored as
    // 0x35 and shown as channel 6.
    UserPick(f.PotByte0A, 2);  // "B : Controller "
    QCOMPARE(f.PotByte0->value(), 0xB5);
    QCOMPARE(Enc(4, bank::kEncByte0), 0x35);
    QCOMPARE(f.PotByte1Label->text(), QString("Control Nr :"));
    QCOMPARE(f.PotByte0BLabel->text(), QString("Midi Channel:"));
    QCOMPARE(f.PotByte0B->value(), 6);
    f.PotByte0B->setValue(16);
    QCOMPARE(f.PotByte0->value(), 0xBF);
    QCOMPARE(f.PotByte0HEX->text(), QString("BF"));
    // 226 is 0xE2. Typing the raw status has to update the other two fields: 0xE selects the pitch
    // bender, and low digit 2 is channel 3.
    TypeInto(f.PotByte0, "226");
    QCOMPARE(f.PotByte0HEX->text(), QString("E2"));
    QCOMPARE(f.PotByte0A->currentText(), QString("E : Pitch Bender "));
    QCOMPARE(f.PotByte0B->value(), 3);
    QCOMPARE(Enc(4, bank::kEncByte0), 0x62);
    QCOMPARE(f.PotByte1Label->text(), QString("Pitch MSB :"));
  }

  // The low digits differ from row to row, so that the channel field is checked along with the
  // captions.
  void captionsFollowEventType_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("byte1");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("channelValue");
    QTest::newRow("note on") << 0x90 << "Note Nr :" << "Midi Channel:" << 1;
    QTest::newRow("poly aftertouch") << 0xA1 << "Note Nr :" << "Midi Channel:" << 2;
    QTest::newRow("controller") << 0xB2 << "Control Nr :" << "Midi Channel:" << 3;
    QTest::newRow("program change") << 0xC3 << "Program Nr :" << "Midi Channel:" << 4;
    QTest::newRow("channel aftertouch") << 0xD4 << "Pressure Value :" << "Midi Channel:" << 5;
    QTest::newRow("pitch bender") << 0xEF << "Pitch MSB :" << "Midi Channel:" << 16;
    QTest::newRow("meta event") << 0xF3 << "Meta Event Nr :" << "Meta ID :" << 4;
  }
  void captionsFollowEventType() {
    QFETCH(int, status);
    QFETCH(QString, byte1);
    QFETCH(QString, channel);
    QFETCH(int, channelValue);
    TestWindows w;
    TForm1& f = *w.form;
    // Encoder 0 starts with status 0xB0, which no row uses, so this is a change in every row and
    // runs the handler.
    f.PotByte0->setValue(status);
    QCOMPARE(f.PotByte1Label->text(), byte1);
    QCOMPARE(f.PotByte0BLabel->text(), channel);
    QCOMPARE(f.PotByte0B->value(), channelValue);
    // The list begins at high digit 9: 0x90 is item 0 and 0xF3 is item 6.
    QCOMPARE(f.PotByte0A->ItemIndex(), (status >> 4) - 9);
    QCOMPARE(Enc(0, bank::kEncByte0), status & 0x7F);
  }

  // Captions and HEX values that keep the room they take are not laid out again: through every
  // event type, back and forth, the group's fields stand where a fresh layout puts them.
  void fieldsStandWhereAFreshLayoutPutsThem() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PageControl1->setCurrentWidget(f.PotSettings);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QWidget* group = f.PotByte0->parentWidget();
    // Takes the direct children in their fixed order, so two lists can be compared entry by entry.
    auto places = [group] {
      QList<QRect> rects;
      for (const QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) rects << child->geometry();
      return rects;
    };
    // The order mixes captions of different lengths and repeats 0xD4 after other types, so that
    // fields have to give way and return.
    for (int status : {0x90, 0xD4, 0xB2, 0xF3, 0xEF, 0xA1, 0xD4, 0xC3, 0xF0, 0x9F}) {
      f.PotByte0->setValue(status);
      f.PotByte1->setValue(status & 0x7F);
      for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();  // the window may grow, then lay out again
      const QList<QRect> shown = places();
      // Discards the layout's cached sizes, so the next round of events computes every place anew.
      // A place left over from an earlier caption would then move and show up in the comparison.
      group->layout()->invalidate();
      QApplication::processEvents();
      QVERIFY2(places() == shown, qPrintable(QString::number(status, 16)));
    }
  }

  // The HEX labels always have two digits, with a leading zero for small values: 10 is shown as
  // "0A".
  void dataBytesShowHexAndStore() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(9);
    f.PotMin->setValue(10);
    f.PotMax->setValue(100);
    f.PotByte1->setValue(127);
    QCOMPARE(f.PotMinHEX->text(), QString("0A"));
    QCOMPARE(f.PotMaxHEX->text(), QString("64"));
    QCOMPARE(f.PotByte1HEX->text(), QString("7F"));
    QCOMPARE(Enc(9, bank::kEncMin), 10);
    QCOMPARE(Enc(9, bank::kEncMax), 100);
    QCOMPARE(Enc(9, bank::kEncByte1), 127);
  }

  // Mode and speed share one byte; each keeps the other's bits.
  void speedAndModeKeptApart() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(2);
    UserPick(f.EncMode, 3);
    UserPick(f.EncSpeed, 2);  // "Slow"
    // The speed is in the high four bits and the mode in the low four: speed 2 with mode 3 gives
    // 0x23.
    QCOMPARE(int(BankImage.optionsByte0(2)), 0x23);
    UserPick(f.EncMode, 5);
    QCOMPARE(int(BankImage.optionsByte0(2)), 0x25);
    // The LED mode has a byte of its own, so the byte shared by mode and speed must not change.
    UserPick(f.LedMode, 3);
    QCOMPARE(int(BankImage.optionsByte1(2)), 3);
    QCOMPARE(int(BankImage.optionsByte0(2)), 0x25);
  }

  void labelFormats_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("letter");
    const int letters[8] = {0x40, 0x41, 0x42, 0x43, 0x60, 0x61, 0x62, 0x63};
    // Items 0 to 3 are 0x40 plus the index; items 4 to 7 are 0x60 plus the index less 4, so item 5
    // is 0x61.
    for (int i = 0; i < 8; ++i) QTest::addRow("index %d", i) << i << letters[i];
  }
  // Checks both directions: a pick must store the letter, and a stored letter must select the
  // item.
  void labelFormats() {
    QFETCH(int, index);
    QFETCH(int, letter);
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(1);
    UserPick(f.PotLabelMode, index);
    QCOMPARE(int(BankImage.labelFormat(1)), letter);
    // Moves the list away from the expected item, so that for every index but 0 only a real reload
    // can bring it back.
    UserPick(f.PotLabelMode, 0);
    BankImage.labelFormat(1) = static_cast<uint8_t>(letter);
    // Setting 1 again at once would change nothing and load nothing, so the test goes by way of
    // encoder 0.
    f.PotNumber->setValue(0);
    f.PotNumber->setValue(1);
    QCOMPARE(f.PotLabelMode->ItemIndex(), index);
  }

  void unknownLabelFormatShowsHex() {
    TestWindows w;
    TForm1& f = *w.form;
    // 0x20 is none of the eight known letters. The list falls back to an item, but merely showing
    // the encoder must not store that item's letter.
    BankImage.labelFormat(3) = 0x20;
    f.PotNumber->setValue(3);
    QCOMPARE(f.PotLabelMode->currentText(), QString("HEX"));
    QCOMPARE(int(BankImage.labelFormat(3)), 0x20);
  }

  void labelTextIsStoredPadded() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PotNumber->setValue(7);
    f.PotLabel->clear();
    QTest::keyClicks(f.PotLabel, "Vol");
    // A label takes 15 characters in the bank; "Vol" is filled up with 12 spaces.
    QCOMPARE(BankImage.labelRaw(7), std::string("Vol") + std::string(12, ' '));
    QCOMPARE(int(BankImage.labelFormat(7)), 0x62);  // the format letter stays
    // The typed text goes on from "Vol", and whatever passes 15 characters is dropped: 6 + 6 + 3
    // leaves "VolumeVolumeVol".
    QTest::keyClicks(f.PotLabel, "umeVolumeVolumeXX");
    QCOMPARE(f.PotLabel->text(), QString("VolumeVolumeVol"));
    QCOMPARE(BankImage.labelRaw(7), std::string("VolumeVolumeVol"));
    // The length 7 is given because the text holds a zero byte, at which a string built from the
    // literal alone would end. The field shows only what comes before that byte.
    BankImage.setLabelText(8, std::string("Pan\0xyz", 7));
    f.PotNumber->setValue(8);
    QCOMPARE(f.PotLabel->text(), QString("Pan"));
  }

  // A stored option the lists cannot show leaves them without selection and stays stored.
  void storedOptionsBeyondListsStay() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    BankImage.optionsByte0(6) = 0x37;  // speed 3, mode 7
    BankImage.optionsByte1(6) = 5;
    f.PotNumber->setValue(6);
    QCOMPARE(f.EncMode->ItemIndex(), -1);
    QCOMPARE(f.EncSpeed->ItemIndex(), -1);
    QCOMPARE(f.LedMode->ItemIndex(), -1);
    // Leaves the encoder and returns, so that both ways run while the lists have no selection to
    // store.
    f.PotNumber->setValue(7);
    f.PotNumber->setValue(6);
    QCOMPARE(int(BankImage.optionsByte0(6)), 0x37);
    QCOMPARE(int(BankImage.optionsByte1(6)), 5);
    // Only the high four bits change, from 3 to 1. Mode 7 stays although its list cannot show it,
    // giving 0x17.
    UserPick(f.EncSpeed, 1);
    QCOMPARE(int(BankImage.optionsByte0(6)), 0x17);
  }

  // Showing another encoder writes nothing, though the fields' handlers run.
  void showingAnotherEncoderWritesNothing() {
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.encoder(50, bank::kEncByte0) = 0x7F;
    BankImage.encoder(50, bank::kEncMin) = 3;
    BankImage.setLabelText(50, "x");
    // Copied after the bank was prepared but before encoder 50 is chosen, so that every later
    // difference is the page's doing.
    const bank::BankImage before = BankImage;
    f.PotNumber->setValue(50);
    QCOMPARE(f.PotByte0BLabel->text(), QString("Meta ID :"));
    QCOMPARE(f.PotMinHEX->text(), QString("03"));
    f.PotNumber->setValue(51);
    QVERIFY(BankImage == before);
  }

  // Showing another encoder repaints only the fields that change, over a picture of what lies
  // behind the page: after encoders chosen back and forth, a new palette and a new size, the
  // screen shows what a fresh rendering of the window shows, and an encoder shown again looks as
  // it did the first time.
  void screenMatchesAFreshRenderingAfterEncodersChosen() {
    TestWindows w;
    TForm1& f = *w.form;
    QApplication::setCursorFlashTime(0);  // a blinking cursor would differ between two pictures
    // Encoders 17 and 90 get fields of their own, so that switching between them changes much of
    // the page.
    for (int n : {17, 90}) GiveEncoderOwnFields(BankImage, n);
    f.show();
    f.PageControl1->setCurrentWidget(f.PotSettings);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    if (OnScreen(f).isNull()) QSKIP("the platform keeps no readable picture of the window");
    f.PotNumber->setValue(17);
    // Qt does not paint the background behind a widget with this attribute, so the widget must
    // cover every pixel itself. Waiting for it on the page, the group and the text field makes
    // sure that the pictures below test this way of painting and not the ordinary one.
    QTRY_VERIFY(f.PotSettings->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(f.PotByte0->parentWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(f.PotLabel->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
    // Kept for the end of the loop, which comes back to encoder 17 and must give the same picture.
    const QImage first17 = OnScreen(f);
    for (int n : {90, 17, 90, 3, 90, 17}) {
      f.PotNumber->setValue(n);
      // One round of events has to be enough; the check does not wait for a later repaint to put
      // the screen right.
      QApplication::processEvents();
      QVERIFY2(OnScreen(f) == Rendered(f), qPrintable(QString("encoder %1").arg(n)));
    }
    QVERIFY(OnScreen(f) == first17);
    // A text field being edited, with its caret and selection, and again once it is left.
    f.activateWindow();
    // Without an active window the text field would not get the keyboard focus, and no caret would
    // be drawn.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.PotLabel->setFocus();
    QTest::keyClick(f.PotLabel, Qt::Key_End);
    QTest::keyClicks(f.PotLabel, "x");
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
    QTest::keyClick(f.PotLabel, Qt::Key_Home, Qt::ShiftModifier);
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
    // Takes the focus away from the label; its caret must vanish from the screen, and the field
    // must be marked opaque.
    f.PotMin->setFocus();
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
    QTRY_VERIFY(f.PotLabel->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(OnScreen(f) == Rendered(f));

    QPalette dark = f.palette();
    // With new colours, a kept picture of the background is out of date. The screen is compared
    // right after the change and again after another encoder is chosen, when the fields are
    // painted over that background once more.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) dark.setColor(role, QColor(53, 53, 53));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) dark.setColor(role, QColor(230, 230, 230));
    f.setPalette(dark);
    QApplication::processEvents();
    QVERIFY(OnScreen(f) == Rendered(f));
    f.PotNumber->setValue(90);
    QTRY_VERIFY(f.PotSettings->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
    // A new size makes a kept background picture the wrong size as well, so the same two checks
    // follow.
    f.resize(f.size() + QSize(40, 30));
    QApplication::processEvents();
    QVERIFY(OnScreen(f) == Rendered(f));
    f.PotNumber->setValue(17);
    QTRY_VERIFY(f.PotSettings->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(OnScreen(f) == Rendered(f));
  }
};

QTEST_MAIN(EncoderPageTest)
#include "encoder_page_test.moc"
