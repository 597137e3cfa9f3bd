/*
 * Operates the on-screen controller through its own widgets and checks what comes out: messages at
 * the MIDI output, the four display lines and the values in the shared BankImage. Most tests start
 * from a Box, which opens the window for a given knob count and group and then forgets whatever
 * was sent so far. Bank values are written straight into the image, then a knob, button or editor
 * field is used, then the results are read. Reading the sent messages also empties the list, so
 * each read covers just the actions since the previous one.
 */
#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "app/module_state.h"
#include "platform/knob.h"
#include "platform/lcd_label.h"
#include "platform/midi_ports.h"
#include "platform/pad_button.h"
#include "platform/panel.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {

using Msg = QList<int>;

// The program with its virtual box opened, and what it hands to the output port from then on.
struct Box {
  // Knob count and group are set before the window is opened, because opening it builds the knobs
  // and picks the encoders they show. Clearing the spy last leaves the tests with only the
  // messages they cause themselves.
  explicit Box(int knobCount = 16, int group = 1) : f(*w.form), sent(f.MidiOut1, &TMidiOut::Sent) {
    f.KnobCount = knobCount;
    f.CurrentGroup = group;
    f.ShowZezozErivClick();
    sent.clear();
  }
  // Returns the messages since the last call and empties the spy, so a second call in a row gives
  // an empty list. Each message holds its three bytes as numbers, such as 0xB0, 3, 64.
  QList<Msg> Sent() {
    QList<Msg> out;
    for (const QList<QVariant>& args : sent) out << Msg{args[0].toInt(), args[1].toInt(), args[2].toInt()};
    sent.clear();
    return out;
  }
  // Copies the current text without clearing it. It holds just the latest screen, so a screen
  // between two actions has to be read before the next action.
  QStringList Lcd() const {
    QStringList l;
    for (const std::string& line : f.LcdText) l << QString::fromLatin1(line);
    return l;
  }
  QPushButton* Named(const char* name) const { return ZezozEriv->findChild<QPushButton*>(name); }

  // The order of these members matters: the reference and the spy are initialised from the
  // windows, so those must be built first. Destruction runs backwards, so the spy goes before the
  // form it watches.
  TestWindows w;
  TForm1& f;
  QSignalSpy sent;
};

// Counts the direct child widgets whose Tag is zero or more. A missing Tag would read as 0 and be
// counted too, which is why the geometry test insists that each widget has one.
int GeneratedCount() {
  int n = 0;
  for (QObject* o : ZezozEriv->children())
    if (o->isWidgetType() && o->property("Tag").toInt() >= 0) ++n;
  return n;
}

}  // namespace

// Numbering used throughout: knob i in group g stands for encoder 16 * (g - 1) + i, with knobs and
// encoders counted from 0 and groups from 1. Knob 3 in group 2 is encoder 19. The step between
// groups stays 16 with 64 knobs as well, so neighbouring groups then overlap.
class VirtualBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void geometryWith16Knobs() {
    Box b;
    QVERIFY(ZezozEriv->isVisible());
    QCOMPARE(QSize(ZezozEriv->FormWidth(), ZezozEriv->FormHeight()), QSize(860, 380));
    // The frame size settles only once the window system has handled the window, so this compare
    // retries.
    QTRY_COMPARE(ZezozEriv->frameGeometry().size(), QSize(860, 380));
    QCOMPARE(ZezozEriv->windowTitle(), QString("Virtual Knobrig : Crest's ZezozEriv"));
    for (int i = 0; i < 16; ++i) {
      QCOMPARE(b.f.Knobs[i]->geometry(), QRect(30 + 50 * i, 120, 40, 40));
      QCOMPARE(b.f.Knobs[i]->PositionLabel()->geometry(), QRect(30 + 50 * i, 160, 40, 20));
      QCOMPARE(b.f.Knobs[i]->property("Tag").toInt(), i);
    }
    QVERIFY(!b.f.Knobs[16]);
    // Pads are numbered row by row from 0 but labelled from 1. Row 1, column 0 is pad 16 with the
    // text "17", at x 38 and y 230. The inset of 8 puts a pad of width 25 about the middle of the
    // knob column of width 40.
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 16; ++c) {
        TPadButton* button = b.f.VirtualButtons[16 * r + c];
        QCOMPARE(button->geometry(), QRect(38 + 50 * c, 200 + 30 * r, 25, 25));
        QCOMPARE(button->text(), QString::number(16 * r + c + 1));
      }
    }
    // Finds the pad by its caption rather than through the array, to check that the number a user
    // sees belongs to Tag 16.
    QPushButton* seventeen = nullptr;
    for (QPushButton* p : ZezozEriv->findChildren<QPushButton*>())
      if (p->text() == "17") seventeen = p;
    QCOMPARE(seventeen->property("Tag").toInt(), 16);
    QCOMPARE(seventeen->pos(), QPoint(38, 230));
    QCOMPARE(b.Named("GroupPlus")->geometry(), QRect(625, 22, 100, 25));
    QCOMPARE(b.Named("GroupPlus")->property("Tag").toInt(), 1001);
    QCOMPARE(b.Named("GroupMinus")->geometry(), QRect(625, 54, 100, 25));
    QCOMPARE(b.Named("GroupMinus")->property("Tag").toInt(), 1002);
    QCOMPARE(ZezozEriv->BackLightLCDPanel->geometry(), QRect(336, 16, 188, 72));
    QCOMPARE(ZezozEriv->LCDPanel->geometry(), QRect(358, 16, 145, 81));
    for (QWidget* c : ZezozEriv->findChildren<QWidget*>()) QVERIFY2(c->property("Tag").isValid(), qPrintable(c->objectName()));
  }

  void geometryWith64KnobsAndReopening() {
    Box b;
    b.f.SaveSettingsFromForm->trigger();  // from the first save of the settings on: 64 knobs
    b.f.ShowZezozErivClick();
    QTRY_COMPARE(ZezozEriv->frameGeometry().size(), QSize(860, 560));
    // Knobs wrap after 16 into rows 60 apart: knob 17 sits at x 80, y 180.
    for (int i = 0; i < 64; ++i) {
      const QRect knob(30 + 50 * (i % 16), 120 + 60 * (i / 16), 40, 40);
      QCOMPARE(b.f.Knobs[i]->geometry(), knob);
      QCOMPARE(b.f.Knobs[i]->PositionLabel()->pos(), knob.topLeft() + QPoint(0, 40));
    }
    // Three more knob rows of 60 push the pads down by 180, from 200 to 380, and the window grows
    // by the same amount, from 380 to 560.
    for (int r = 0; r < 4; ++r) QCOMPARE(b.f.VirtualButtons[16 * r + 5]->pos(), QPoint(288, 380 + 30 * r));

    b.f.ShowZezozErivClick();
    // 64 knobs, 64 position labels, 2 group buttons and 64 pads. An unchanged total after
    // reopening shows that the previous set was removed, while the widgets checked next must
    // survive the rebuild.
    QCOMPARE(GeneratedCount(), 64 + 64 + 2 + 64);
    for (const char* name : {"Label1", "BackLightLCDPanel", "LCDPanel"}) QVERIFY(ZezozEriv->findChild<QWidget*>(name));
    QCOMPARE(ZezozEriv->findChildren<QLabel*>(QRegularExpression("^LCDLine[0-3]$")).size(), 4);
    QCOMPARE(ZezozEriv->findChild<QLabel*>("Label1")->text(), QString("Hint: Right-Click To Edit Faders"));

    b.f.RebuildVirtualBox();  // a new bank: rebuilt, left hidden
    QVERIFY(!ZezozEriv->isVisible());
    QCOMPARE(GeneratedCount(), 64 + 64 + 2 + 64);
  }

  void openingRefreshesKnobsFromTheBank() {
    // Box is not used here: the bank must be filled in before the window opens, and the spy has to
    // watch the opening itself. Group 3 starts at encoder 32, so encoders 32 to 34 appear on knobs
    // 0 to 2.
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.setLabelText(32, "Cutoff");
    BankImage.encoder(32, bank::kEncMin) = 10;
    BankImage.encoder(32, bank::kEncMax) = 90;
    BankImage.encoderValue(32) = 50;
    BankImage.encoder(33, bank::kEncMax) = 64;
    BankImage.encoderValue(33) = 100;
    BankImage.at(bank::EncoderLabelOffset(34) + 1) = 0;
    f.ButtonState[3] = 1;
    QSignalSpy sent(f.MidiOut1, &TMidiOut::Sent);
    f.CurrentGroup = 3;
    f.ShowZezozErivClick();

    TKnob* k0 = f.Knobs[0];
    // Labels come back padded with blanks to 15 characters.
    QCOMPARE(k0->Hint(), QString("Cutoff         "));
    QVERIFY(k0->ShowHint());
    QCOMPARE(QList<int>({k0->Min(), k0->Max(), k0->Position()}), QList<int>({10, 90, 50}));
    QCOMPARE(f.Knobs[1]->Position(), 64);
    QCOMPARE(BankImage.encoderValue(33), 64);  // stored back within the range
    QVERIFY(!f.Knobs[2]->ShowHint());
    QCOMPARE(f.Knobs[2]->toolTip(), QString());
    QCOMPARE(f.ButtonState[3], 0);
    QCOMPARE(sent.count(), 0);  // a refresh sends nothing
    // The refresh still leaves its trace in LastEvent: 32 + 15 = 47, the last knob it went
    // through. The display text is not touched by it.
    QCOMPARE(f.LastEvent, 47);
    QCOMPARE(QString::fromLatin1(f.LcdText[0]), QString("  Initialized   "));
  }

  void knobChangesSendTheEncodersEvent() {
    Box b;
    b.f.Knobs[3]->SetPosition(64);
    // The second byte is the encoder's number and the third its value, 0x40 for 64. The display
    // counts the knob from 1 within its group, so knob 3 of group 1 reads "1. 4".
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0xB0, 0x03, 0x40})});
    QCOMPARE(BankImage.encoderValue(3), 64);
    QCOMPARE(b.Lcd(), QStringList({"Encoder Moved   ", "CC #  3         ", "Knob Nr : 1. 4  ", "Value   :   64  "}));
    QCOMPARE(b.f.LastEvent, 3);

    // In this mode the last byte gives a direction instead of the position: 0x41 for a step up,
    // 0x3F otherwise. Page Up has already brought the knob to 10, so setting 10 again is no step
    // up.
    BankImage.setEncMode(5, 1);
    b.f.Knobs[5]->setFocus();
    QTest::keyClick(b.f.Knobs[5], Qt::Key_PageUp);
    b.f.Knobs[5]->SetPosition(10);  // unchanged: counts as down
    QCOMPARE(b.Sent(), QList<Msg>({{0xB0, 0x05, 0x41}, {0xB0, 0x05, 0x3F}}));

    BankImage.encoder(6, bank::kEncByte0) = 0x70;  // a meta event: shown, not sent
    b.f.Knobs[6]->SetPosition(9);
    QVERIFY(b.Sent().isEmpty());
    QCOMPARE(BankImage.encoderValue(6), 9);
    QCOMPARE(b.Lcd()[2], QString("Knob Nr : 1. 7  "));

    QTest::mouseClick(b.Named("GroupPlus"), Qt::LeftButton);  // group 2: knob 0 is encoder 16
    b.f.Knobs[0]->SetPosition(7);
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0xB0, 0x10, 0x07})});
    QCOMPARE(BankImage.encoderValue(16), 7);
    // The same knob showed encoder 0 before the group changed, so a value written by knob index
    // alone would show up here.
    QCOMPARE(BankImage.encoderValue(0), 0);
  }

  void buttonsByMouseAndKeyboard() {
    Box b;
    TPadButton* b0 = b.f.VirtualButtons[0];
    QTest::mousePress(b0, Qt::LeftButton, {}, QPoint(5, 5));
    // Checked while the button is still down, because the release rewrites the display.
    QCOMPARE(b.Lcd(), QStringList({"Button Pushed   ", "   90 18 7F     ", "Button ID : 1   ", "--------------- "}));
    QVERIFY(b0->Lit());
    QTest::mouseRelease(b0, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(b.Sent(), QList<Msg>({{0x90, 0x18, 0x7F}, {0x90, 0x18, 0x00}}));
    QCOMPARE(b.Lcd()[0], QString("Button Released "));
    QCOMPARE(b.Lcd()[1], QString("   90 18 00     "));
    // Button 0 is recorded as 1000, well clear of the encoder numbers, which end at 127.
    QCOMPARE(b.f.LastEvent, 1000);

    QTest::mousePress(b0, Qt::LeftButton, {}, QPoint(5, 5));  // dragged off before the release
    // A release outside the button makes no click, and the off message comes with the click. So
    // only the press is sent and the state stays 1.
    QTest::mouseRelease(b0, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0x90, 0x18, 0x7F})});
    QCOMPARE(b.f.ButtonState[0], 1);

    b0->setFocus();
    // The state is still 1 from the dragged press, so this click alone sends the missing off
    // message and brings it back to 0.
    QTest::keyClick(b0, Qt::Key_Space);  // keyboard activation is a click without a press
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0x90, 0x18, 0x00})});
    QCOMPARE(b.f.ButtonState[0], 0);

    for (int m = 16; m <= 19; ++m) {  // meta events
      QTest::mouseClick(b.f.VirtualButtons[m], Qt::LeftButton, {}, QPoint(5, 5));
      QCOMPARE(b.Lcd()[2], QString("Button ID : %1  ").arg(m + 1));
    }
    QVERIFY(b.Sent().isEmpty());

    BankImage.button(1, bank::kButtMode) = 1;  // on only: the release screen still shows it pushed
    QTest::mouseClick(b.f.VirtualButtons[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(b.Sent().size(), 1);
    QCOMPARE(b.Lcd()[0], QString("Button Pushed   "));
    // In this mode a full click sends one message rather than two. The first click lights the
    // button and the second puts it out, with 0 as the last byte.
    BankImage.button(2, bank::kButtMode) = 2;  // toggle
    QTest::mouseClick(b.f.VirtualButtons[2], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(b.f.VirtualButtons[2]->Lit());
    QTest::mouseClick(b.f.VirtualButtons[2], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!b.f.VirtualButtons[2]->Lit());
    const QList<Msg> toggled = b.Sent();
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled[1][2], 0);
  }

  void rightClickJumpsToTheEditor() {
    Box b(16, 4);
    QTest::mouseClick(b.f.Knobs[5], Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(b.f.PageControl1->currentWidget(), b.f.PotSettings);
    // Group 4 starts at encoder 48, and 48 + 5 = 53. Pads do not depend on the group, so pad 7
    // below opens as number 7.
    QCOMPARE(b.f.PotNumber->value(), 53);
    // The editor window was never shown in this test, so the right-click itself must have brought
    // it up.
    QVERIFY(b.f.isVisible());
    QTest::mouseClick(b.f.VirtualButtons[7], Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(b.f.PageControl1->currentWidget(), b.f.ButtSettings);
    QCOMPARE(b.f.ButtNumber->value(), 7);
    QVERIFY(b.Sent().isEmpty());
    QCOMPARE(b.f.ButtonState[7], 0);
  }

  void displayClicksCycleTheModes() {
    Box b;
    TLCDLabel* lcd = ZezozEriv->BackLightLCDPanel;
    QCOMPARE(b.f.DisplayMode, 1);
    // The caption is the four lines of 16 characters run together, 64 in all.
    QCOMPARE(lcd->Caption(), b.Lcd().join(""));
    QTest::mouseClick(lcd, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(b.f.DisplayMode, 2);
    QCOMPARE(lcd->Caption().left(16), QString(15, QChar(1)) + ' ');
    QTest::mouseClick(lcd, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(b.Lcd(), QStringList({" Display Mode 3 ", "Not Implemented ", "   Yet !!!!!!   ", QString(16, ' ')}));
    // Kept to show later that the hidden dot matrix is not written to while the plain panel is in
    // use.
    const QString placeholder = lcd->Caption();
    // The modes run 1, 2, 3, 0 and back to 1. Mode 0 swaps the dot matrix for the plain panel with
    // one label per line.
    QTest::mouseClick(lcd, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(b.f.DisplayMode, 0);
    QVERIFY(lcd->isHidden());
    QVERIFY(ZezozEriv->LCDPanel->isVisible());
    // The plain panel shows the event of encoder 15, the last knob the opening refreshed.
    QCOMPARE(ZezozEriv->LCDLine0->text(), QString("Encoder Moved   "));
    QCOMPARE(ZezozEriv->LCDLine2->text(), QString("Knob Nr : 1.16  "));

    b.f.Knobs[2]->SetPosition(3);  // writes go to the lines; the dot matrix keeps its text
    QCOMPARE(ZezozEriv->LCDLine3->text(), QString("Value   :    3  "));
    QCOMPARE(lcd->Caption(), placeholder);

    // The click lands on one of the line labels, not on the panel behind them, and must still
    // advance the mode. Coming back to the dot matrix has to fill it with the current text.
    QTest::mouseClick(ZezozEriv->LCDLine1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(b.f.DisplayMode, 1);
    QVERIFY(ZezozEriv->LCDPanel->isHidden());
    QCOMPARE(lcd->Caption(), b.Lcd().join(""));
    // Three lines of 16 come before the fourth, so that one starts at position 48.
    QCOMPARE(lcd->Caption().mid(48), QString("Value   :    3  "));

    b.f.ShowZezozErivClick();  // the mode survives a rebuild
    QCOMPARE(b.f.DisplayMode, 1);
  }

  void groupButtonsStopAtTheEnds() {
    Box b(16, 2);
    QTest::mouseClick(b.Named("GroupPlus"), Qt::LeftButton);
    QCOMPARE(b.Lcd(), QStringList({QString(16, ' '), " Group Nr 3     ", " Selected       ", QString(16, ' ')}));
    const int lastEvent = b.f.LastEvent;
    // From group 3, eight clicks would lead to 11 but stop at 8. Going down, seven clicks reach 1
    // and the eighth changes nothing.
    for (int k = 0; k < 8; ++k) QTest::mouseClick(b.Named("GroupPlus"), Qt::LeftButton);
    QCOMPARE(b.f.CurrentGroup, 8);
    QCOMPARE(b.Lcd()[1], QString(" Group Nr 8     "));
    for (int k = 0; k < 8; ++k) QTest::mouseClick(b.Named("GroupMinus"), Qt::LeftButton);
    QCOMPARE(b.f.CurrentGroup, 1);
    // Overwrites the line that names the group. Its text coming back proves that a click at the
    // end of the range still redraws the screen although the group stays the same.
    b.f.LcdWrite(1, "x");
    QTest::mouseClick(b.Named("GroupMinus"), Qt::LeftButton);
    QCOMPARE(b.f.CurrentGroup, 1);
    QCOMPARE(b.Lcd()[1], QString(" Group Nr 1     "));
    QCOMPARE(b.f.LastEvent, lastEvent);
    QVERIFY(b.Sent().isEmpty());
  }

  // With 64 knobs the upper groups run out of encoders; those knobs are disabled and touch nothing.
  void knobsPastTheLastEncoderTouchNothing() {
    // Group 6 starts at encoder 80, which leaves 128 - 80 = 48 encoders for 64 knobs. Knob 47
    // shows the last one, 127.
    Box b(64, 6);
    for (int i = 0; i < 64; ++i) QCOMPARE(b.f.Knobs[i]->isEnabled(), i < 48);
    QCOMPARE(b.f.Knobs[48]->PositionLabel()->text(), QString());
    QCOMPARE(b.f.Knobs[47]->Position(), BankImage.encoderValue(127));
    // A full copy of the image, so that a stray write anywhere in it is noticed, not just one near
    // the knobs used.
    const bank::BankImage before = BankImage;
    b.f.Knobs[50]->SetPosition(99);
    // Calls the event handler directly as well, since the guard has to hold there too and not only
    // in the disabled knob.
    b.f.EncoderMoved(63, 5);
    QVERIFY(b.Sent().isEmpty());
    QVERIFY(BankImage == before);

    // Group 7 starts at 96 and leaves 32 encoders. Two steps back lead to group 5, which starts at
    // 64 and fills all 64 knobs, so those disabled before must come back with their labels.
    QTest::mouseClick(b.Named("GroupPlus"), Qt::LeftButton);
    for (int i = 0; i < 64; ++i) QCOMPARE(b.f.Knobs[i]->isEnabled(), i < 32);
    QTest::mouseClick(b.Named("GroupMinus"), Qt::LeftButton);
    QTest::mouseClick(b.Named("GroupMinus"), Qt::LeftButton);
    for (int i = 0; i < 64; ++i) QVERIFY(b.f.Knobs[i]->isEnabled());
    QCOMPARE(b.f.Knobs[48]->PositionLabel()->text(), QString("0 "));
    b.f.Knobs[63]->SetPosition(1);  // group 5: knob 63 is encoder 127
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0xB0, 0x7F, 0x01})});
  }

  // The editor's range and label changes reach the knob that shows the edited encoder, only it.
  void editorChangesFollowTheKnobOfTheirEncoder() {
    using Part = TForm1::EncoderPart;
    Box b(16, 2);
    TKnob* k3 = b.f.Knobs[3];  // encoder 19
    // Encoder 3 has the same index within group 1 as encoder 19 has in group 2. Matching on the
    // knob index alone would wrongly change the shown knob.
    BankImage.encoder(3, bank::kEncMin) = 100;
    BankImage.setLabelText(3, "Other");
    for (Part p : {Part::Min, Part::Max, Part::Label}) b.f.VirtualBoxEncoderChanged(3, p);  // encoder 3 is not shown
    QCOMPARE(QList<int>({k3->Min(), k3->Max(), k3->Position()}), QList<int>({0, 127, 0}));
    QCOMPARE(k3->Hint(), QString("CC # 19        "));
    QVERIFY(b.Sent().isEmpty());

    BankImage.encoder(19, bank::kEncMin) = 100;
    BankImage.encoder(19, bank::kEncMax) = 110;
    // Only the named part is taken over: the maximum stays 127 although the bank already says 110.
    // The new minimum pushes the position from 0 to 100, which is stored and sent as 0x64.
    b.f.VirtualBoxEncoderChanged(19, Part::Min);
    QCOMPARE(QList<int>({k3->Min(), k3->Max(), k3->Position()}), QList<int>({100, 127, 100}));
    QCOMPARE(BankImage.encoderValue(19), 100);
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0xB0, 0x13, 0x64})});
    b.f.VirtualBoxEncoderChanged(19, Part::Max);
    QCOMPARE(k3->Max(), 110);
    // Lowering the maximum to 110 sends one message even though position 100 still fits.
    QCOMPARE(b.Sent().size(), 1);
    b.f.VirtualBoxEncoderChanged(19, Part::Min);  // already the knob's bound: nothing is sent
    b.f.VirtualBoxEncoderChanged(19, Part::Max);
    QVERIFY(b.Sent().isEmpty());

    BankImage.setLabelText(19, "Reso");
    b.f.VirtualBoxEncoderChanged(19, Part::Label);
    QCOMPARE(k3->Hint(), QString("Reso           "));
    QVERIFY(k3->ShowHint());
    QVERIFY(b.Sent().isEmpty());

    // While the box is hidden its knobs do not follow the editor, so the maximum stays at 110 and
    // nothing is sent.
    ZezozEriv->hide();
    BankImage.encoder(19, bank::kEncMax) = 120;
    b.f.VirtualBoxEncoderChanged(19, Part::Max);
    QCOMPARE(k3->Max(), 110);
    QVERIFY(b.Sent().isEmpty());
  }

  // The same through the encoder page's own fields.
  void encoderPageEditsReachTheShownKnob() {
    Box b(16, 2);
    TKnob* k3 = b.f.Knobs[3];  // encoder 19
    // Going to another encoder reloads the range fields, and that must not pass for an edit and
    // reach the knob.
    b.f.PotNumber->setValue(3);  // browsing: encoder 3 is not shown, 19 is shown and unchanged
    b.f.PotNumber->setValue(19);
    QVERIFY(b.Sent().isEmpty());
    TypeInto(b.f.PotMin, "100");
    QCOMPARE(QList<int>({k3->Min(), k3->Position()}), QList<int>({100, 100}));
    QCOMPARE(b.Sent(), QList<Msg>{Msg({0xB0, 0x13, 0x64})});
    b.f.PotLabel->setText("Reso");
    QCOMPARE(k3->Hint().trimmed(), QString("Reso"));
    b.f.PotNumber->setValue(3);
    TypeInto(b.f.PotMax, "50");  // encoder 3's range leaves knob 3 alone
    QCOMPARE(k3->Max(), 127);
    QCOMPARE(BankImage.encoder(3, bank::kEncMax), 50);
    QVERIFY(b.Sent().isEmpty());
  }

  void testKnobSlidesTheLabels() {
    TestWindows w;
    TForm1& f = *w.form;
    TKnob* t = f.findChild<TKnob*>("TestKnob");
    QVERIFY(t && t == f.TestKnob);
    QCOMPARE(t->geometry(), QRect(24, 40, 33, 33));
    QCOMPARE(QList<int>({t->Min(), t->Max()}), QList<int>({0, 65}));
    QVERIFY(!t->ShowHint());
    // The position is held to the knob's maximum of 65, and the labels sit at 16 plus the
    // position: 16 + 65 = 81, and 16 at zero.
    t->SetPosition(100);
    QCOMPARE(f.CrestURLLabel->x(), 81);
    QCOMPARE(f.TestReleaseLabel->x(), 81);
    t->SetPosition(0);
    QCOMPARE(f.CrestURLLabel->x(), 16);

    // The form must be visible for the mouse click to count. This opens the box through its real
    // button with the default 16 knobs.
    f.show();
    QTest::mouseClick(f.ShowZezozEriv, Qt::LeftButton);
    QVERIFY(ZezozEriv->isVisible());
    QCOMPARE(GeneratedCount(), 16 + 16 + 2 + 64);
  }
};

QTEST_MAIN(VirtualBoxTest)
#include "virtual_box_test.moc"
