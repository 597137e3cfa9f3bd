#include <QFontDatabase>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "platform/combo_box.h"
#include "platform/field_line_edit.h"
#include "platform/font_warmup.h"
#include "platform/frame_pacer.h"
#include "platform/knob.h"
#include "platform/lcd_label.h"
#include "platform/pad_button.h"
#include "platform/spin_edit.h"
#include "platform/value_label.h"
#include "support/paint_count.h"
#include "support/window_pictures.h"

namespace {
// A widget as it shows the second time on a plate of its own, not transparent, so that the text's
// smoothing and the frames' edges show in the comparison; the plate's colours and font are set
// apart from the defaults.
QImage OnPlate(QWidget* widget, bool enabled, QPoint at = QPoint(5, 5)) {
  QWidget plate;
  plate.setAutoFillBackground(true);
  QPalette colors = plate.palette();
  colors.setColor(QPalette::Window, QColor(40, 42, 46));
  colors.setColor(QPalette::WindowText, QColor(196, 198, 202));
  colors.setColor(QPalette::Base, QColor(250, 248, 240));
  colors.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
  plate.setPalette(colors);
  QFont font = plate.font();
  font.setPixelSize(13);
  plate.setFont(font);
  plate.resize(widget->width() + 10, widget->height() + 10);
  widget->setParent(&plate);
  widget->move(at);
  widget->setEnabled(enabled);
  plate.grab();  // a widget that keeps pictures of its texts makes them the second time
  const QImage image = plate.grab().toImage();
  widget->setParent(nullptr);
  return image;
}
}  // namespace

class PlatformControlsTest : public QObject {
  Q_OBJECT

 private slots:
  // The start-up's font worker ends at whatever step the program leaves it: before the application
  // was ready (a file argument refused), after it, or only through its destructor.
  void fontWarmupEndsAtEveryStep() {
    { FontWarmup fonts; fonts.Finish(); }
    { FontWarmup fonts; }
    {
      FontWarmup fonts;
      fonts.ApplicationReady();
      fonts.ApplicationReady();
      fonts.Finish();
      fonts.Finish();
    }
    QVERIFY(!QFontDatabase::families().isEmpty());
  }

  // Changes within one frame are painted together at its end; none is lost.
  void framePacerPaintsOncePerFrame() {
    struct Counted : QWidget {
      int paints = 0;
      void paintEvent(QPaintEvent*) override { ++paints; }
    };
    QWidget window;
    window.resize(100, 100);
    auto* child = new Counted;
    child->setParent(&window);
    child->setGeometry(10, 10, 20, 20);
    FramePacer pacer(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(child->paints > 0);
    QTest::qWait(2 * pacer.FrameMilliseconds());
    const int before = child->paints;
    child->update();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(child->paints, before + 1);  // a frame has passed: painted at once
    for (int i = 0; i < 5; ++i) {
      child->update();
      QCoreApplication::sendPostedEvents();
    }
    QCOMPARE(child->paints, before + 1);  // held back within the frame
    QTRY_COMPARE(child->paints, before + 2);
    QTest::qWait(3 * pacer.FrameMilliseconds());
    QCOMPARE(child->paints, before + 2);
  }

  // Input that never lets the event loop run: every change asks for a paint when a frame is due,
  // so no gap between two paints is longer than a frame, and the last change is the one shown.
  void framePacerPaintsDueFramesWhileInputKeepsComing() {
    struct Counted : QWidget {
      int value = 0, shown = -1;
      QList<qint64> paintedAt;
      const qint64* now = nullptr;
      void paintEvent(QPaintEvent*) override {
        shown = value;
        paintedAt << *now;
      }
    };
    qint64 now = 0;
    QWidget window;
    window.resize(100, 100);
    auto* child = new Counted;
    child->now = &now;
    child->setParent(&window);
    child->setGeometry(10, 10, 20, 20);
    FramePacer pacer(&window, [&now] { return now; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!child->paintedAt.isEmpty());
    const int frame = pacer.FrameMilliseconds();
    child->paintedAt.clear();
    for (int i = 1; i <= 40 * frame; ++i) {  // a change every 0.25 ms for ten frames
      if (i % 4 == 0) ++now;
      child->value = i;
      child->update();
      pacer.PaintIfDue();
    }
    QVERIFY(child->paintedAt.size() >= 10 && child->paintedAt.size() <= 11);
    for (int k = 1; k < child->paintedAt.size(); ++k) QCOMPARE(child->paintedAt[k] - child->paintedAt[k - 1], frame);
    now += frame;
    QTRY_COMPARE(child->shown, 40 * frame);
  }

  // A value label looks as a QLabel with the same text does, for every knob position, enabled or
  // not, in each alignment and in two sizes of font, also when it shows a text again that it (or
  // another value label) has shown before.
  void valueLabelLooksAsAQLabel() {
    int pixels = 11;
    auto picture = [&pixels](QLabel* label, const QString& text, bool enabled, Qt::Alignment align) {
      QWidget plate;  // not transparent, so that the text's smoothing shows in the comparison
      plate.setAutoFillBackground(true);
      QPalette colors = plate.palette();
      colors.setColor(QPalette::Window, QColor(40, 42, 46));
      colors.setColor(QPalette::WindowText, QColor(196, 198, 202));
      colors.setColor(QPalette::Disabled, QPalette::WindowText, QColor(92, 95, 100));
      plate.setPalette(colors);
      QFont font("MS Sans Serif");
      font.setPixelSize(pixels);
      plate.setFont(font);
      plate.resize(60, 30);
      label->setParent(&plate);
      label->setGeometry(5, 5, 40, 20);
      label->setAlignment(align);
      label->setEnabled(enabled);
      label->setText(text);
      const QImage image = plate.grab().toImage();
      label->setParent(nullptr);
      return image;
    };
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    ValueLabel value("0");
    const Qt::Alignment aligns[] = {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignTop,
                                    Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignBottom,
                                    Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter};
    for (const int size : {11, 14}) {
      pixels = size;
      for (const Qt::Alignment align : aligns) {
        for (const bool enabled : {true, false}) {
          for (int round = 0; round < 2; ++round) {
            for (int v = 0; v < 128; v += round ? 9 : 1) {
              const QString text = QString::number(v) + ' ';
              QVERIFY2(picture(&value, text, enabled, align) == picture(&plain, text, enabled, align),
                       qPrintable(QString("\"%1\" at %2 px, alignment %3, enabled %4")
                                      .arg(text).arg(size).arg(int(align)).arg(enabled)));
            }
          }
        }
      }
    }
    QCOMPARE(picture(&value, QString(), true, Qt::AlignCenter), picture(&plain, QString(), true, Qt::AlignCenter));
  }

  // A text field that is not being edited looks as a QLineEdit with the same text does: framed or
  // not, in each alignment, enabled or not, empty, with trailing spaces, and with a text too long
  // for it (which QLineEdit itself paints), also when it shows a text again.
  void fieldLineEditLooksAsAQLineEdit() {
    const QString texts[] = {"0", "17", "127", "Encoder 90", "CC # 37 ", "", "a text far too long for the field"};
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                    Qt::AlignCenter, Qt::AlignRight | Qt::AlignTop};
    for (const bool frame : {true, false}) {
      for (const Qt::Alignment align : aligns) {
        for (const bool enabled : {true, false}) {
          FieldLineEdit field;
          QLineEdit plain;
          QLineEdit* const edits[2] = {&field, &plain};
          for (QLineEdit* e : edits) {
            e->resize(96, 24);
            e->setFrame(frame);
            e->setAlignment(align);
          }
          // The second time, each text is shown again, at the window's origin.
          for (int round = 0; round < 2; ++round) {
            for (const QString& text : texts) {
              QImage shown[2];
              for (int i = 0; i < 2; ++i) {
                edits[i]->setText(text);
                shown[i] = OnPlate(edits[i], enabled, round ? QPoint(0, 0) : QPoint(5, 5));
              }
              QVERIFY2(shown[0] == shown[1], qPrintable(QString("\"%1\", frame %2, alignment %3, enabled %4")
                                                            .arg(text).arg(frame).arg(int(align)).arg(enabled)));
            }
          }
        }
      }
    }
  }

  // A field with a see-through base shows what lies behind it, as a QLineEdit does: no picture of
  // its text stands in, framed or not.
  void seeThroughFieldShowsWhatLiesBehind() {
    for (const bool frame : {true, false}) {
      FieldLineEdit field;
      QLineEdit plain;
      QLineEdit* const edits[2] = {&field, &plain};
      QImage shown[2];
      for (int i = 0; i < 2; ++i) {
        QPalette colors = edits[i]->palette();
        colors.setColor(QPalette::Base, QColor(250, 248, 240, 100));
        edits[i]->setPalette(colors);
        edits[i]->resize(96, 24);
        edits[i]->setFrame(frame);
        edits[i]->setText("17");
        shown[i] = OnPlate(edits[i], true);
      }
      QVERIFY2(shown[0] == shown[1], frame ? "framed" : "frameless");
      QVERIFY(!field.testAttribute(Qt::WA_OpaquePaintEvent));
    }
  }

  // The text field is placed as QLineEdit places it, also after it was painted from a kept layout:
  // a click puts the caret where a click on a QLineEdit would.
  void fieldLineEditPlacesClicksAsAQLineEdit() {
    FieldLineEdit field;
    QLineEdit plain;
    QLineEdit* const edits[2] = {&field, &plain};
    for (QLineEdit* e : edits) {
      e->resize(120, 24);
      e->setAlignment(Qt::AlignRight);
      e->setText("5");
      e->grab();
      e->setText("Encoder 117");
      e->grab();
      e->show();
      QVERIFY(QTest::qWaitForWindowExposed(e));
    }
    for (const int x : {40, 60, 80, 100}) {
      for (QLineEdit* e : edits) {
        e->clearFocus();
        e->deselect();
        e->grab();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, 12));
      }
      QCOMPARE(field.cursorPosition(), plain.cursorPosition());
    }
  }

  // A list shows its item as a QComboBox does: each item, enabled or not, and after a new palette
  // at its window's origin.
  void comboBoxLooksAsAQComboBox() {
    const QStringList items = {"9 : Note On ", "send 40 +/- <speed>", "+-DEC|", "x", ""};
    TComboBox list;
    QComboBox plain;
    QComboBox* const lists[2] = {&list, &plain};
    for (QComboBox* c : lists) {
      c->addItems(items);
      c->resize(150, 26);
    }
    for (int round = 0; round < 2; ++round) {
      for (const bool enabled : {true, false}) {
        for (int i = -1; i < items.size(); ++i) {
          QImage shown[2];
          for (int k = 0; k < 2; ++k) {
            lists[k]->setCurrentIndex(i);
            shown[k] = OnPlate(lists[k], enabled, round ? QPoint(0, 0) : QPoint(5, 5));
          }
          QVERIFY2(shown[0] == shown[1], qPrintable(QString("item %1, enabled %2").arg(i).arg(enabled)));
        }
      }
      QPalette dark = list.palette();
      dark.setColor(QPalette::Button, QColor(60, 60, 70));
      dark.setColor(QPalette::ButtonText, QColor(230, 220, 200));
      for (QComboBox* c : lists) c->setPalette(dark);
    }
  }

  // A spin field's new value repaints its text alone; its frame repaints when an arrow turns on or
  // off at an end of the range, and when a handler of the value changes it. An editable list's new
  // selection repaints its text field alone. The screen always shows what a fresh rendering shows.
  void fieldsRepaintTheirFramesOnlyWhenTheyChange() {
    QWidget window;
    auto* typing = new QLineEdit(&window);  // the focus is elsewhere, as when another field is typed into
    auto* spin = new TCSpinEdit(0, 10, 3, &window);
    auto* list = new TComboBox(&window, true);
    list->addItems({"slow", "normal", "fast"});
    spin->setGeometry(10, 10, 64, 26);
    list->setGeometry(10, 50, 120, 26);
    typing->setGeometry(10, 90, 120, 26);
    window.resize(140, 130);
    typing->setFocus();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (OnScreen(window).isNull()) QSKIP("the platform keeps no readable picture of the window");
    connect(spin, &QSpinBox::valueChanged, spin, [spin](int v) { spin->setEnabled(v != 7); });
    connect(list, &QComboBox::currentIndexChanged, list, [list](int i) { list->setEnabled(i != 2); });
    PaintCount framePaints(spin), listPaints(list);
    QApplication::processEvents();
    QCOMPARE(OnScreen(window), Rendered(window));

    // 0 and 10 turn an arrow off, 7 and item 2 turn a field off.
    const struct {
      int value, item;
      bool spinFrame, listFrame;
    } steps[] = {{5, 1, false, false}, {0, 0, true, false}, {4, 1, true, false}, {10, 0, true, false},
                 {7, 2, true, true},   {8, 1, true, true},   {9, 0, false, false}};
    for (const auto& step : steps) {
      framePaints.paints = listPaints.paints = 0;
      spin->setValue(step.value);
      list->SetItemIndex(step.item);
      QApplication::processEvents();
      const QString at = QString("value %1, item %2").arg(step.value).arg(step.item);
      QVERIFY2((framePaints.paints > 0) == step.spinFrame, qPrintable(at));
      QVERIFY2((listPaints.paints > 0) == step.listFrame, qPrintable(at));
      QVERIFY2(OnScreen(window) == Rendered(window), qPrintable(at));
    }
  }

  // A value label whose size hints stay as they are shows its new text without its grid being laid
  // out again; one whose hints change is laid out again and takes its new size, and so is the grid
  // on any other change.
  void valueLabelGridLaysOutOnlyWhenHintsChange() {
    class SteadyHints : public ValueLabel {
     public:
      using ValueLabel::ValueLabel;
      QSize sizeHint() const override { return {40, 20}; }
      QSize minimumSizeHint() const override { return {40, 20}; }

     protected:
      bool SameHintsWith(const QString&) const override { return true; }
    };
    class LayoutRequests : public QObject {
     public:
      int count = 0;

     protected:
      bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::LayoutRequest;
        return false;
      }
    } requests;
    QWidget box;
    auto* grid = new ValueLabelGrid(&box);
    auto* steady = new SteadyHints("00", &box);
    auto* growing = new ValueLabel("a", &box);
    grid->addWidget(steady, 0, 0);
    grid->addWidget(growing, 0, 1);
    grid->setColumnStretch(2, 1);
    box.resize(400, 60);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.installEventFilter(&requests);

    steady->SetShownText("7F");
    QApplication::processEvents();
    QCOMPARE(requests.count, 0);
    QCOMPARE(steady->text(), QString("7F"));

    growing->SetShownText("a much longer text");
    QApplication::processEvents();
    QVERIFY(requests.count > 0);
    QCOMPARE(growing->width(), growing->sizeHint().width());

    const int before = growing->x();
    grid->setHorizontalSpacing(grid->horizontalSpacing() + 20);
    QApplication::processEvents();
    QCOMPARE(growing->x(), before + 20);
  }

  void knobKeepsPositionInRangeAndReportsEverySet() {
    TKnob k;
    QCOMPARE(k.Min(), 0);
    QCOMPARE(k.Max(), 127);
    QCOMPARE(k.Position(), 0);
    QLabel label;
    k.SetPositionLabel(&label);
    QCOMPARE(label.text(), QString("0 "));
    QSignalSpy changes(&k, &TKnob::OnChange);

    struct Step { const char* property; int value; int position; };
    const Step steps[] = {
        {"Position", 100, 100}, {"Position", 100, 100},  // the same value is reported again
        {"Max", 64, 64},        {"Position", 200, 64},  {"Position", -5, 0},
        {"Min", 10, 10},        {"Min", 10, 10},
        {"Min", -300, 10},      {"Position", -250, -250}, {"Position", -7, -7},
        {"Max", 5000, -7},      {"Position", 4321, 4321},
    };
    int expected = 0;
    for (const Step& s : steps) {
      QVERIFY(k.setProperty(s.property, s.value));
      QCOMPARE(changes.count(), ++expected);
      QCOMPARE(k.property("Position").toInt(), s.position);
      QCOMPARE(label.text(), QString::number(s.position) + ' ');
    }
  }

  void knobWithMinAboveMaxStaysBetweenTheTwo() {
    TKnob k;
    k.SetPosition(127);
    k.SetMin(100);
    k.SetMax(50);  // entry 100..50: the span between the bounds
    QCOMPARE(k.Min(), 100);
    QCOMPARE(k.Max(), 50);
    QCOMPARE(k.Position(), 100);
    k.SetPosition(0);
    QCOMPARE(k.Position(), 50);
    k.SetPosition(75);
    QCOMPARE(k.Position(), 75);
    k.show();
    QTest::keyClick(&k, Qt::Key_End);
    QCOMPARE(k.Position(), 100);
    QTest::keyClick(&k, Qt::Key_Home);
    QCOMPARE(k.Position(), 50);
  }

  void knobTurnsByKeysWheelAndDrag() {
    TKnob k;
    k.resize(40, 40);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    k.setFocus();
    QSignalSpy changes(&k, &TKnob::OnChange);
    QTest::keyClick(&k, Qt::Key_Up);
    QTest::keyClick(&k, Qt::Key_Right);
    QTest::keyClick(&k, Qt::Key_PageUp);
    QCOMPARE(k.Position(), 12);
    QTest::keyClick(&k, Qt::Key_Down);
    QCOMPARE(k.Position(), 11);
    QTest::keyClick(&k, Qt::Key_Home);
    QTest::keyClick(&k, Qt::Key_Down);  // already at the end: nothing is set
    QCOMPARE(k.Position(), 0);
    QCOMPARE(changes.count(), 5);

    QWheelEvent wheel(QPointF(20, 20), k.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&k, &wheel);
    QCOMPARE(k.Position(), 2);

    QSignalSpy downs(&k, &TKnob::OnMouseDown);
    QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(20, 30));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), k.mapToGlobal(QPointF(20, 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&k, &move);  // 20 pixels up
    QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(k.Position(), 22);
    QTest::mousePress(&k, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
    QCOMPARE(downs.count(), 2);
    QCOMPARE(downs.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(downs.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(downs.at(1).at(2).toInt(), 5);
    QCOMPARE(k.Position(), 22);  // a right click turns nothing
  }

  void knobHintShowsOnlyWhenWanted() {
    TKnob k;
    k.SetHint("Cutoff  ");
    QCOMPARE(k.toolTip(), QString());
    k.SetShowHint(true);
    QCOMPARE(k.toolTip(), QString("Cutoff  "));
    QCOMPARE(k.property("Hint").toString(), QString("Cutoff  "));
    k.SetHint("");
    QCOMPARE(k.toolTip(), QString());
  }

  void lcdDrawsCaptionRowByRowWithBarGlyphs() {
    TLCDLabel lcd;
    lcd.setGeometry(0, 0, 188, 72);
    QCOMPARE(lcd.sizeHint(), QSize(186, 70));
    QCOMPARE(lcd.DotMatrix(), QString("Hitachi"));
    // Line 1 column 0: a full block; line 1 column 1: code 2, dots 2 and 4 of the bottom row.
    const QString caption = QString(16, ' ') + QChar(0x0F) + QChar(0x02) + "A";
    QVERIFY(lcd.setProperty("Caption", caption));
    QCOMPARE(lcd.Caption(), caption);
    const QImage img = lcd.grab().toImage();
    auto lit = [&](int line, int column, int row, int dot) {
      return img.pixelColor(lcd.DotRect(line, column, row, dot).center()) == lcd.PixelOn();
    };
    for (int row = 0; row < 7; ++row)
      for (int dot = 0; dot < 5; ++dot) QVERIFY(lit(1, 0, row, dot));
    for (int dot = 0; dot < 5; ++dot) QCOMPARE(lit(1, 1, 6, dot), dot == 1 || dot == 3);
    for (int dot = 0; dot < 5; ++dot) QVERIFY(!lit(1, 1, 5, dot));
    QVERIFY(lit(1, 2, 0, 1) && !lit(1, 2, 0, 0));  // the top of an A
    QVERIFY(!lit(3, 15, 6, 0));                      // past the caption's end: empty
    QCOMPARE(img.pixelColor(lcd.DotRect(3, 15, 6, 0).center()), lcd.PixelOff());
    QCOMPARE(img.pixelColor(1, 1), QColor(0, 0, 128));
  }

  void lcdAndPadReportClicksAndMouseDowns() {
    TLCDLabel lcd;
    lcd.resize(188, 72);
    QSignalSpy clicks(&lcd, &TLCDLabel::OnClick);
    QTest::mouseClick(&lcd, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&lcd, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 1);

    TPadButton pad("17");
    pad.resize(25, 25);
    QSignalSpy downs(&pad, &TPadButton::OnMouseDown);
    QSignalSpy padClicks(&pad, &QPushButton::clicked);
    QTest::mouseClick(&pad, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(downs.count(), 2);
    QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(padClicks.count(), 1);
  }
};

QTEST_MAIN(PlatformControlsTest)
#include "platform_controls_test.moc"
