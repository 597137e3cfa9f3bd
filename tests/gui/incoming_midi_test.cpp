// Incoming short messages on the real main window: learn mode, following knobs, and the page keys.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <array>

#include <QBackingStore>

#include "app/module_state.h"
#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"
#include "virtualbox/Unit2.h"

namespace {

using Msg = QList<int>;

// The program with what it hands to the output port from the start.
struct Program {
  Program() : f(*w.form), sent(f.MidiOut1, &TMidiOut::Sent) {}
  // The knob count and group are set before the window opens. Messages sent while it opens are
  // dropped, so a later Sent() returns just the reactions to the test's own input.
  void OpenBox(int knobCount = 16, int group = 1) {
    f.KnobCount = knobCount;
    f.CurrentGroup = group;
    f.ShowZezozErivClick();
    sent.clear();
  }
  // Reading also empties the spy, so a second call returns only messages sent since the first.
  QList<Msg> Sent() {
    QList<Msg> out;
    for (const QList<QVariant>& args : sent) out << Msg{args[0].toInt(), args[1].toInt(), args[2].toInt()};
    sent.clear();
    return out;
  }
  // The order matches the expectation columns: status, first data byte, minimum, maximum. The
  // status is stored without its top bit, so 0xB0 reads as 0x30.
  QList<int> Encoder(int n) const {
    return {BankImage.encoder(n, bank::kEncByte0), BankImage.encoder(n, bank::kEncByte1),
            BankImage.encoder(n, bank::kEncMin), BankImage.encoder(n, bank::kEncMax)};
  }
  QList<int> Button(int b) const {
    return {BankImage.button(b, bank::kButtByte0), BankImage.button(b, bank::kButtByte1),
            BankImage.button(b, bank::kButtByte2), BankImage.button(b, bank::kButtMode)};
  }
  // Covers knobs 0 to 15, one group. The box can have more, as the row with 64 knobs shows.
  QList<int> Positions() const {
    QList<int> p;
    for (int i = 0; i < 16; ++i) p << f.Knobs[i]->Position();
    return p;
  }

  // Members are initialised in the order declared here: f refers to the form that w owns, and the
  // spy needs f's output port. On destruction the spy goes first and the windows last.
  TestWindows w;
  TForm1& f;
  QSignalSpy sent;
};

}  // namespace

// Messages enter through MidiIn1's OnShort signal or directly through MidiIn1Short, so no real
// port is needed. An armed learn box takes the message for the selected encoder or button;
// otherwise, with vMotPots checked and the virtual box open, the matching knobs move, their values
// are stored, and the move is echoed on the output. The tests check the image, knobs, echoes and
// pages together, since one message can change several of them.
class IncomingMidiTest : public QObject {
  Q_OBJECT

 private slots:
  void learnBoxesExcludeEachOther() {
    Program p;
    TForm1& f = p.f;
    QVERIFY(!f.LearnPot->isChecked() && !f.LearnButt->isChecked() && f.vMotPots->isEnabled());
    f.vMotPots->setChecked(true);
    // setChecked emits toggled but not clicked, so the exclusion must also work when a box is
    // changed by code.
    f.LearnPot->setChecked(true);
    QVERIFY(!f.vMotPots->isEnabled());
    f.LearnButt->setChecked(true);
    QVERIFY(!f.LearnPot->isChecked());
    // Swapping one learn box for the other must not leave vMotPots enabled in between.
    QVERIFY(!f.vMotPots->isEnabled());
    f.LearnButt->setChecked(false);
    QVERIFY(f.vMotPots->isEnabled());
    QVERIFY(f.vMotPots->isChecked());  // disabling keeps the state
  }

  // Encoder 5 and button 3 selected; the message arrives while the transfer page is shown.
  void learn_data() {
    QTest::addColumn<QString>("learn");  // "enc", "button" or "none"
    QTest::addColumn<Msg>("message");
    QTest::addColumn<QList<int>>("encoder5");  // Byte0, Byte1, Min, Max as stored
    QTest::addColumn<QList<int>>("button3");   // Byte0, Byte1, Byte2, Mode as stored
    QTest::addColumn<QString>("page");
    // Expected contents when nothing is learnt. The statuses lack their top bit: 0x30 stands for
    // 0xB0 and 0x10 for 0x90. Min, Max and the button mode are set by learn() itself and must
    // survive in every row, because no message carries them.
    const QList<int> enc5 = {0x30, 5, 10, 100};
    const QList<int> butt3 = {0x10, 0x1B, 0x7F, 2};
    // 0xB1 without its top bit is 0x31, and 7 goes to Byte1. The third byte, 0x40, has no place in
    // an encoder entry and is dropped.
    QTest::newRow("enc learns status and first byte")
        << "enc" << Msg{0xB1, 0x07, 0x40} << QList<int>{0x31, 7, 10, 100} << butt3 << "PotSettings";
    QTest::newRow("button learns all three bytes")
        << "button" << Msg{0x99, 0x24, 0x64} << enc5 << QList<int>{0x19, 0x24, 0x64, 2} << "ButtSettings";
    // 0x90 and 0xEF are the two ends of the learnable range. The rows with 0x8F and 0xF0 lie one
    // step outside it.
    QTest::newRow("lowest learnable status") << "enc" << Msg{0x90, 0, 0} << QList<int>{0x10, 0, 10, 100} << butt3
                                             << "PotSettings";
    QTest::newRow("highest learnable status")
        << "button" << Msg{0xEF, 0x7F, 0x7F} << enc5 << QList<int>{0x6F, 0x7F, 0x7F, 2} << "ButtSettings";
    QTest::newRow("note off is ignored") << "enc" << Msg{0x8F, 0x05, 0x40} << enc5 << butt3 << "FileSheet";
    QTest::newRow("clock is ignored") << "button" << Msg{0xF8, 0, 0} << enc5 << butt3 << "FileSheet";
    QTest::newRow("system message is ignored") << "enc" << Msg{0xF0, 0x07, 0x40} << enc5 << butt3 << "FileSheet";
    QTest::newRow("no learn box: nothing learnt") << "none" << Msg{0xB1, 0x07, 0x40} << enc5 << butt3 << "FileSheet";
  }

  void learn() {
    QFETCH(QString, learn);
    QFETCH(Msg, message);
    QFETCH(QList<int>, encoder5);
    QFETCH(QList<int>, button3);
    QFETCH(QString, page);
    Program p;
    TForm1& f = p.f;
    BankImage.encoder(5, bank::kEncMin) = 10;
    BankImage.encoder(5, bank::kEncMax) = 100;
    BankImage.button(3, bank::kButtMode) = 2;
    // Selected after the bytes above are changed, so the editor fields show the prepared entries.
    f.PotNumber->setValue(5);
    f.ButtNumber->setValue(3);
    if (learn == "enc") f.LearnPot->setChecked(true);
    if (learn == "button") f.LearnButt->setChecked(true);
    // Sent through the port's signal so that its connection to the form is tested as well; the
    // second message below calls the handler directly.
    emit f.MidiIn1->OnShort(message[0], message[1], message[2]);
    QCOMPARE(p.Encoder(5), encoder5);
    QCOMPARE(p.Button(3), button3);
    // A learnt message brings up the page of the entry it changed, while an ignored one leaves the
    // transfer page in front.
    QCOMPARE(f.PageControl1->currentWidget()->objectName(), page);
    // The field shows the full status byte, so the stored 0x31 appears as 0xB1.
    QCOMPARE(f.PotByte0->value(), encoder5[0] | 0x80);
    QCOMPARE(f.ButtByte2->value(), button3[2]);
    // The mode stays on: the next message overwrites the same entry.
    if (learn == "enc" && page == "PotSettings") {
      // A program change has one data byte. 0xC2 is stored as 0x42 and 0x11 replaces the 7 learnt
      // before, while the limits 10 and 100 stay.
      f.MidiIn1Short(0xC2, 0x11, 0);
      QCOMPARE(p.Encoder(5), QList<int>({0x42, 0x11, 10, 100}));
      QVERIFY(f.LearnPot->isChecked());
    }
    QVERIFY(ImageIsSevenBit());
  }

  // Following the default bank with the virtual box open in group 1, unless the row says otherwise.
  void follow_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Msg>("message");
    QTest::addColumn<QList<int>>("positions");  // of knobs 0..15, -1 for "as before"
    QTest::addColumn<QList<Msg>>("sent");
    // The rows name just the knobs that should move; moved() fills in their values and leaves -1
    // for the others.
    const QList<int> still(16, -1);
    auto moved = [&](QList<QPair<int, int>> knobs) {
      QList<int> l = still;
      for (auto [i, v] : knobs) l[i] = v;
      return l;
    };
    // In the default bank encoder n sends controller n on the first channel, so controller 5 finds
    // knob 5.
    QTest::newRow("absolute knob turns and echoes")
        << "" << Msg{0xB0, 0x05, 0x40} << moved({{5, 64}}) << QList<Msg>{{0xB0, 0x05, 0x40}};
    QTest::newRow("following off") << "off" << Msg{0xB0, 0x05, 0x40} << still << QList<Msg>{};
    QTest::newRow("window closed") << "closed" << Msg{0xB0, 0x05, 0x40} << still << QList<Msg>{};
    // Group 3 covers encoders 32 to 47, and 35 - 32 gives knob 3. The next row sends the event of
    // encoder 3, which is not in the open group.
    QTest::newRow("group 3: encoder 35 moves knob 3")
        << "group3" << Msg{0xB0, 35, 0x20} << moved({{3, 0x20}}) << QList<Msg>{{0xB0, 35, 0x20}};
    QTest::newRow("group 3: encoder 3 moves nothing") << "group3" << Msg{0xB0, 3, 0x20} << still << QList<Msg>{};
    // The encoder's maximum is lowered to 64, so 100 stops there. The echo carries the clamped 64,
    // not the received 100.
    QTest::newRow("value above the range is clamped")
        << "range" << Msg{0xB0, 0x05, 100} << moved({{5, 64}}) << QList<Msg>{{0xB0, 0x05, 64}};
    // Velocity 0 counts here as the value 0 rather than as a note off, and the encoder's minimum
    // raises it to 10.
    QTest::newRow("note on with velocity 0 goes to the minimum")
        << "note" << Msg{0x92, 0x30, 0} << moved({{5, 10}}) << QList<Msg>{{0x92, 0x30, 10}};
    QTest::newRow("note off is ignored") << "" << Msg{0x80, 0x05, 0x40} << still << QList<Msg>{};
    QTest::newRow("64 knobs: knob 20 does not follow") << "64" << Msg{0xB0, 20, 0x40} << still << QList<Msg>{};
    // Both knobs end at 0x40, but the relative one echoes 0x41 and the absolute one its position.
    // The order of the echoes shows that knob 2 is handled before knob 5.
    QTest::newRow("two knobs with one event both move")
        << "twins" << Msg{0xB0, 0x05, 0x40} << moved({{2, 0x40}, {5, 0x40}})
        << QList<Msg>{{0xB0, 0x05, 0x41}, {0xB0, 0x05, 0x40}};
    QTest::newRow("learn enc takes the message") << "learn" << Msg{0xB0, 0x05, 0x40} << still << QList<Msg>{};
  }

  void follow() {
    QFETCH(QString, setup);
    QFETCH(Msg, message);
    QFETCH(QList<int>, positions);
    QFETCH(QList<Msg>, sent);
    Program p;
    TForm1& f = p.f;
    if (setup == "range") BankImage.encoder(5, bank::kEncMax) = 64;
    if (setup == "note") {
      BankImage.encoder(5, bank::kEncByte0) = 0x12;
      BankImage.encoder(5, bank::kEncByte1) = 0x30;
      BankImage.encoder(5, bank::kEncMin) = 10;
      // Starts away from the minimum, so that arriving at 10 is a real move.
      BankImage.encoderValue(5) = 50;
    }
    if (setup == "twins") {
      BankImage.encoder(2, bank::kEncByte1) = 5;
      BankImage.setEncMode(2, 1);  // relative: the echo tells the two knobs apart
    }
    // The bank is changed first, so the box opens on the altered encoders.
    p.OpenBox(setup == "64" ? 64 : 16, setup == "group3" ? 3 : 1);
    // The window is opened and then hidden, so this row covers a box that existed and was closed,
    // not one that was never opened.
    if (setup == "closed") ZezozEriv->hide();
    f.vMotPots->setChecked(setup != "off");
    if (setup == "learn") f.LearnPot->setChecked(true);
    const QList<int> before = p.Positions();
    // Stored values are kept from before the message, so the loop below can show that the other
    // knobs' values stay untouched.
    std::array<uint8_t, 128> values;
    for (int n = 0; n < 128; ++n) values[n] = BankImage.encoderValue(n);
    const int group = setup == "group3" ? 3 : 1;

    f.MidiIn1Short(message[0], message[1], message[2]);

    QCOMPARE(p.Sent(), sent);
    for (int i = 0; i < 16; ++i) {
      const int expected = positions[i] < 0 ? before[i] : positions[i];
      QCOMPARE(f.Knobs[i]->Position(), expected);
      // Converts a knob on screen to its encoder: knob 3 in group 3 is 16 * 2 + 3 = 35. The stored
      // value must follow the position.
      const int n = 16 * (group - 1) + i;
      QCOMPARE(int(BankImage.encoderValue(n)), positions[i] < 0 ? int(values[n]) : expected);
    }
    if (setup == "64") QCOMPARE(f.Knobs[20]->Position(), int(values[20]));
    // Knobs are handled in rising order, so LastEvent ends on the highest one that moved: 5 for
    // the twins, 35 for the group 3 row.
    int lastMoved = -1;
    for (int i = 0; i < 16; ++i)
      if (positions[i] >= 0) lastMoved = i;
    if (lastMoved >= 0) QCOMPARE(f.LastEvent, 16 * (group - 1) + lastMoved);
  }

  void followShowsTheKnobEvent() {
    Program p;
    p.OpenBox();
    p.f.vMotPots->setChecked(true);
    p.f.MidiIn1Short(0xB0, 0x05, 0x40);
    QCOMPARE(p.f.Knobs[5]->PositionLabel()->text(), QString("64 "));
    QStringList lcd;
    for (const std::string& line : p.f.LcdText) lcd << QString::fromLatin1(line);
    // The lines are padded to 16 characters. "1. 6" is group 1, knob 6 counted from 1, which is
    // index 5.
    QCOMPARE(lcd, QStringList({"Encoder Moved   ", "CC #  5         ", "Knob Nr : 1. 6  ", "Value   :   64  "}));
  }

  // Messages that come faster than frames are painted together; what ends on screen is the
  // window as it stands after the last one, knobs, value labels and LCD alike.
  void aBurstOfFollowedMessagesEndsOnScreenAsTheLastLeftIt() {
    Program p;
    p.OpenBox();
    p.f.vMotPots->setChecked(true);
    // The backing store has no picture to compare until the window has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(ZezozEriv));
    // Reads what was last painted without causing a new paint, whereas rendered() draws the window
    // afresh. Equal pictures mean that no update is outstanding. Both are converted to the same
    // pixel format, and the copy keeps later painting from changing the picture. A null image
    // means that the platform's store is not a plain image, and the test is skipped.
    auto onScreen = [] {
      const QPaintDevice* device = ZezozEriv->backingStore()->paintDevice();
      if (!device || device->devType() != QInternal::Image) return QImage();
      const QImage& stored = *static_cast<const QImage*>(device);
      return stored.copy(ZezozEriv->rect()).convertToFormat(QImage::Format_RGB32);
    };
    auto rendered = [] { return ZezozEriv->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    if (onScreen().isNull()) QSKIP("the platform keeps no readable picture of the window");
    // Cycles through the 16 knobs with changing values. The last message, i = 299, sets knob 11 to
    // 2093 % 128 = 45.
    for (int i = 0; i < 300; ++i) p.f.MidiIn1Short(0xB0, i % 16, (7 * i) % 128);
    // The retry runs the event loop, which lets the postponed painting happen. A single comparison
    // straight after the burst could come too early.
    QTRY_VERIFY(onScreen() == rendered());
    QCOMPARE(p.f.Knobs[299 % 16]->Position(), (7 * 299) % 128);
    QCOMPARE(p.f.Knobs[299 % 16]->PositionLabel()->text(), QString::number((7 * 299) % 128) + ' ');
  }

  // Page up raises the number by one and page down lowers it. At 0, and at 127 for encoders or 63
  // for buttons, the selection stays put instead of wrapping round.
  void pageKeys_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    QTest::newRow("encoders: page up") << "PotSettings" << 5 << int(Qt::Key_PageUp) << 6;
    QTest::newRow("encoders: page down") << "PotSettings" << 5 << int(Qt::Key_PageDown) << 4;
    QTest::newRow("encoders: page up on 127") << "PotSettings" << 127 << int(Qt::Key_PageUp) << 127;
    QTest::newRow("encoders: page down on 0") << "PotSettings" << 0 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("buttons: page up") << "ButtSettings" << 10 << int(Qt::Key_PageUp) << 11;
    QTest::newRow("buttons: page up on 63") << "ButtSettings" << 63 << int(Qt::Key_PageUp) << 63;
    QTest::newRow("buttons: page down on 0") << "ButtSettings" << 0 << int(Qt::Key_PageDown) << 0;
  }

  // The key goes to the selector's own field, which would step by ten if it saw it.
  void pageKeys() {
    QFETCH(QString, page);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, selected);
    Program p;
    TForm1& f = p.f;
    const bool encoders = page == "PotSettings";
    TCSpinEdit* selector = encoders ? f.PotNumber : f.ButtNumber;
    f.PageControl1->setCurrentWidget(encoders ? f.PotSettings : f.ButtSettings);
    selector->setValue(start);
    QTest::keyClick(selector, Qt::Key(key));
    QCOMPARE(selector->value(), selected);
    // The dependent field must follow the selection: encoder 127 is in group 127 / 16 + 1 = 8, and
    // button 11 is shown as 12.
    QCOMPARE(encoders ? f.PotGroup->value() : f.ButtonNumberInGroup->value(), encoders ? selected / 16 + 1 : selected + 1);
  }

  void pageDownInTheLabelFieldSelectsThePreviousEncoder() {
    Program p;
    TForm1& f = p.f;
    f.PageControl1->setCurrentWidget(f.PotSettings);
    f.PotNumber->setValue(37);
    f.PotLabel->setFocus();
    // Placed away from the end, so that the jump to 7, the length of the new text, can be noticed.
    f.PotLabel->setCursorPosition(2);
    QTest::keyClick(f.PotLabel, Qt::Key_PageDown);
    QCOMPARE(f.PotNumber->value(), 36);
    QCOMPARE(f.PotLabel->text(), QString("CC # 36"));
    QCOMPARE(f.PotLabel->cursorPosition(), 7);  // the refresh set the text; the key itself did nothing
    // Other keys reach the field.
    QTest::keyClicks(f.PotLabel, "x");
    // The typed letter lands at the end, where the refresh left the cursor.
    QCOMPARE(f.PotLabel->text(), QString("CC # 36x"));
  }

  void pageKeysElsewhereReachTheFocusedControl() {
    Program p;
    TForm1& f = p.f;
    f.PageControl1->setCurrentWidget(f.BoxSettingsTabsheet);
    f.PotNumber->setValue(5);
    f.MorphBank->setValue(1);
    QTest::keyClick(f.MorphBank, Qt::Key_PageUp);
    QCOMPARE(f.MorphBank->value(), 11);  // a spin field's own page step
    QCOMPARE(f.PotNumber->value(), 5);
    // A key pressed in the virtual box is the knob's.
    p.OpenBox();
    // The encoder page is brought to the front because there a page key could change PotNumber. A
    // key given to a knob in the other window must not do that.
    f.PageControl1->setCurrentWidget(f.PotSettings);
    const int before = f.Knobs[3]->Position();
    QTest::keyClick(f.Knobs[3], Qt::Key_PageUp);
    QCOMPARE(f.Knobs[3]->Position(), before + 10);
    QCOMPARE(f.PotNumber->value(), 5);
  }

};

QTEST_MAIN(IncomingMidiTest)
#include "incoming_midi_test.moc"
