/*
 * Reads the application's controls the way a screen reader would, through QAccessible, and
 * measures whether status text stands out from its background. The helpers at the top walk a
 * widget tree for unnamed controls and compute a contrast ratio from two colours; the tests
 * compare their results with fixed texts and limits. Each test builds its own TestWindows and
 * works on the form inside it. The two tests that switch to the dark palette change it for the
 * whole application, so they save the old one first and set it again as their last step.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

#include "app/status_shades.h"
#include "platform/combo_box.h"
#include "platform/knob.h"
#include "platform/lcd_label.h"
#include "platform/spin_edit.h"
#include "support/test_windows.h"

// What a screen reader is told about the controls, and whether the status colours can be read.
namespace {

// A widget without an accessible interface gives an empty string, so Unnamed lists it as a failure
// and no null pointer is followed.
QString Name(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

// Parts of a control (a list's pop-up, a table's header) are told of by the control itself.
bool InsideControl(const QWidget* w) {
  // The walk starts at the parent, so a combo box or item view does not count as being inside
  // itself.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return true;
  return false;
}

bool IsControl(const QWidget* w) {
  if (InsideControl(w)) return false;
  // A line edit counts when it stands alone. The spin box test on its parent is needed because
  // InsideControl looks for combo boxes and item views, and would let a spin box's inner editor
  // through.
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const TKnob*>(w) || qobject_cast<const TLCDLabel*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
          !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()));
}

// Searches the descendants at any depth, hidden ones included, but not the top widget itself.
// Names starting with "qt_" belong to Qt's own helper widgets and are skipped. Each entry reads
// "objectName (class)" so that a failure can be traced to its widget.
QStringList Unnamed(QWidget* top) {
  QStringList unnamed;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!IsControl(w) || w->objectName().startsWith("qt_")) continue;
    if (Name(w).trimmed().isEmpty()) unnamed << QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
  }
  return unnamed;
}

// The contrast of two colours as the web's accessibility guidelines define it.
double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The lighter colour goes on top, so the argument order does not matter. Equal colours give 1;
// black on white gives 1.05 / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextColourOf(QLabel* label) {
  // A widget that was not shown yet may not have its final palette; polishing first makes the
  // colour read here the one it will be drawn with.
  label->ensurePolished();
  return label->palette().color(QPalette::WindowText);
}

QPalette DarkPalette() {
  // This constructor derives the other roles from a single button colour; the roles set below
  // replace the derived ones.
  QPalette p(QColor(53, 53, 53));
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(35, 35, 35));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  return p;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlHasAName() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    for (int knobs : {16, 64}) {
      // The count is set before the click, so the search of both windows runs once with 16 knobs
      // and once with 64.
      f.KnobCount = knobs;
      f.ShowZezozErivClick();
      // Comparing the joined list with an empty string makes a failure print the unnamed controls.
      QCOMPARE(Unnamed(&f).join(", "), QString());
      QCOMPARE(Unnamed(ZezozEriv).join(", "), QString());
    }
  }

  void transferPageNames() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(Name(f.MIDIInComboBox), QString("MIDI IN Port"));
    QCOMPARE(Name(f.MIDIOutComboBox), QString("MIDI OUT Port"));
    QCOMPARE(Name(f.SysexSendSpeed), QString("Delay between SysEx Blocks (ms)"));
    QCOMPARE(Name(f.DeviceID), QString("Device ID"));
    QCOMPARE(Name(f.PatternNumber), QString("Bank Number"));
    QCOMPARE(Name(f.ListBox), QString("Message log"));
    QAccessibleInterface* in = QAccessible::queryAccessibleInterface(f.MIDIInComboBox);
    QCOMPARE(in->text(QAccessible::Value), QString("None"));  // the value stays the value
    QCOMPARE(in->role(), QAccessible::ComboBox);
    // The editor's lists are named by their captions.
    QCOMPARE(Name(f.PotByte0A), QString("Event Type"));
    // The array counts from 0 and the captions from 1, so index 2 is "SR #3".
    QCOMPARE(Name(f.SROUT_Map[2]), QString("SR #3"));
    QCOMPARE(Name(f.MIDIMergerMode), QString("MIDI Merger"));
  }

  void ledBoxesNamedByPatternAndStep() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(Name(f.LEDPattern_CB[0]), QString("LED ring pattern 1, step 1"));
    QCOMPARE(Name(f.LEDPattern_CB[15]), QString("LED ring pattern 1, step 16"));
    // The name contains the pattern being shown, so it has to change along with LEDPattern_Nr: box
    // index 4 becomes step 5 of pattern 3.
    f.LEDPattern_Nr->setValue(3);
    QCOMPARE(Name(f.LEDPattern_CB[4]), QString("LED ring pattern 3, step 5"));
  }

  void knobsTellRoleAndValue() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ShowZezozErivClick();
    TKnob* knob = f.Knobs[2];
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(knob);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Dial);
    QCOMPARE(a->text(QAccessible::Name), QString("Encoder knob 3"));
    QAccessibleValueInterface* v = a->valueInterface();
    QVERIFY(v);
    // The range comes before the position, so 42 already lies inside 10 to 90 when it is set.
    knob->SetMin(10);
    knob->SetMax(90);
    knob->SetPosition(42);
    QCOMPARE(v->currentValue().toInt(), 42);
    QCOMPARE(v->minimumValue().toInt(), 10);
    QCOMPARE(v->maximumValue().toInt(), 90);
    QCOMPARE(a->text(QAccessible::Value), QString("42"));
    // Set through the screen reader, the knob moves as by hand: clamped, with its change event.
    QSignalSpy changes(knob, &TKnob::OnChange);
    // 200 is above the maximum, so the knob stops at 90. The spy was attached after the set-up
    // calls, so the count of 1 belongs to this call.
    v->setCurrentValue(200);
    QCOMPARE(knob->Position(), 90);
    QCOMPARE(changes.size(), 1);
    knob->SetPosition(90);  // the same value: still a change event
    QCOMPARE(changes.size(), 2);
    QCOMPARE(Name(f.TestKnob), QString("Test knob"));
  }

  void statusColoursReadableInLightAndDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void statusColoursReadableInLightAndDark() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    // The palette is in place before the window is built, so this test covers start-up in dark
    // mode; paletteChangeRecolours covers a switch while running.
    if (dark) QApplication::setPalette(DarkPalette());
    {
      // The inner block destroys the window before the old palette is set again.
      TestWindows w;
      TForm1& f = *w.form;
      f.show();
      const QColor background = f.FileSheet->palette().color(QPalette::Window);
      // The exact shade depends on the palette, so the test asks for more red than blue, not for a
      // fixed colour.
      QCOMPARE(TextColourOf(f.StatusLabel).red() > TextColourOf(f.StatusLabel).blue(), true);  // red: no port
      // 4.5 is the least contrast the web guidelines accept for text of normal size at level AA.
      QVERIFY2(Contrast(TextColourOf(f.StatusLabel), background) >= 4.5, qPrintable(TextColourOf(f.StatusLabel).name()));
      QVERIFY2(Contrast(TextColourOf(f.CrestURLLabel), background) >= 4.5, qPrintable(TextColourOf(f.CrestURLLabel).name()));
      // The shades are asked for directly, so the form need not be brought into the state that
      // shows each colour.
      for (auto colour : {transfer::StatusColour::Red, transfer::StatusColour::Blue, transfer::StatusColour::Teal}) {
        const QColor c = StatusShade(colour, f.palette());
        QVERIFY2(Contrast(c, background) >= 4.5, qPrintable(c.name()));
      }
    }
    QApplication::setPalette(before);
  }

  // A desktop that switches to dark while the program runs gets shades for the new palette.
  void paletteChangeRecolours() {
    const QPalette before = QApplication::palette();
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    const QColor light = TextColourOf(f.StatusLabel);
    QApplication::setPalette(DarkPalette());
    // Polls while events are processed, since the new colour may reach the label after setPalette
    // has returned.
    QTRY_VERIFY(TextColourOf(f.StatusLabel) != light);
    // The background is read again here because it changed together with the text.
    QVERIFY(Contrast(TextColourOf(f.StatusLabel), f.FileSheet->palette().color(QPalette::Window)) >= 4.5);
    QVERIFY(Contrast(TextColourOf(f.CrestURLLabel), f.FileSheet->palette().color(QPalette::Window)) >= 4.5);
    QApplication::setPalette(before);
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
