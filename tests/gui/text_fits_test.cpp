/*
 * Measures the text of the visible controls against the room the style leaves for it, and checks
 * that the windows scale with the application font. Each checking helper works out the text
 * rectangle of one kind of control and hands text, room and font to a Clipped collector, which
 * keeps a line per misfit instead of stopping at the first. CheckShown picks the helper by widget
 * type, so a window has to be shown and its layout settled before it runs. A test sets the
 * application font for itself, and cleanup puts the starting font back afterwards.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <cmath>

#include "platform/knob.h"
#include "platform/lcd_label.h"
#include "platform/message_log_view.h"
#include "platform/pad_button.h"
#include "support/test_windows.h"

// Every text the windows show fits the room its control gives it, at the common desktop font
// sizes (and, run with QT_SCALE_FACTOR, at the common scale factors).
namespace {

// A line edit draws its text this far inside its contents.
constexpr int kLineEditMargin = 2;

// What is drawn: a blank at the end leaves no mark.
QString Ink(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// Drops the mnemonic marks, which are not drawn as characters: "&Open" is measured as "Open". Of a
// doubled ampersand the first is kept and the second goes, so "A && B" becomes "A & B".
QString Shown(QString text) { return text.remove(QRegularExpression("&(?!&)")); }

// Width of the widest line. Each line is rounded up on its own, so 41.2 px needs 42; a text
// without line breaks is one line.
int Advance(const QFontMetricsF& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split('\n')) w = std::max(w, int(std::ceil(fm.horizontalAdvance(line))));
  return w;
}

// A widget without a name is told by its parent's name, as in "Panel/?", with the class name
// behind it.
QString Where(const QWidget* w) {
  QString name = w->objectName();
  for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget()) name = p->objectName() + "/?";
  return QString("%1 (%2)").arg(name, w->metaObject()->className());
}

// Gathers misfits over several pages or windows when the same object is passed on. Repeats are
// kept, so a control checked twice can be listed twice.
class Clipped {
 public:
  // `room` and `height` are pixels, and an exact fit passes. A negative height leaves the height
  // unchecked, for callers that measure the width alone. Width and height are judged separately,
  // so one text can add two lines.
  void Check(const QWidget* w, QString text, int room, const QFont& font, int height = -1) {
    if (text.trimmed().isEmpty()) return;
    text = Ink(text);
    const QFontMetricsF fm(font);
    const int need = Advance(fm, text);
    if (need > room) found_ << QString("%1 \"%2\": %3 px wide in %4").arg(Where(w), text).arg(need).arg(room);
    const int lines = int(text.count('\n')) + 1;
    // The line height is rounded up before it is multiplied: three lines of 14.2 px need 3 * 15 =
    // 45 px.
    const int high = int(std::ceil(fm.height())) * lines;
    if (height >= 0 && high > height)
      found_ << QString("%1 \"%2\": %3 px high in %4").arg(Where(w), text).arg(high).arg(height);
  }
  void Note(const QString& what) { found_ << what; }
  const QStringList& Found() const { return found_; }

 private:
  QStringList found_;
};

void CheckLabel(Clipped& c, const QLabel* l) {
  // A wrapped label breaks its lines to its own width, and rich text would be measured with its
  // tags, so a plain width says nothing about either.
  if (l->wordWrap() || l->textFormat() == Qt::RichText) return;
  // The contents rectangle leaves out the frame but not the label's margin, which comes off each
  // side: 100 px with a margin of 4 leave 92.
  const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  c.Check(l, l->text(), r.width(), l->font(), r.height());
}

void CheckButton(Clipped& c, const QAbstractButton* b) {
  // The room of a pad comes from its own size and not from the style: a pad of 40 x 40 has 39 px
  // across and 38 px down.
  if (auto* pad = qobject_cast<const TPadButton*>(b)) {
    QFont bold = pad->font();
    bold.setBold(true);  // the pad draws its number in bold
    c.Check(b, b->text(), b->width() - 1, bold, b->height() - 2);
    return;
  }
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  const bool check = qobject_cast<const QCheckBox*>(b);
  // The check box rectangle leaves out the indicator beside the text. Buttons that are neither
  // pads nor check boxes are measured with the push button's rectangle.
  const QRect r = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &opt, b);
  c.Check(b, Shown(b->text()), r.width(), b->font(), r.height());
}

// Tests each item and not just the current one, since the user may choose any of them. An editable
// list shows its text in a line edit, so the room is that field's, less the margin on both sides;
// otherwise the style names the field.
void CheckList(Clipped& c, const QComboBox* list) {
  int room = 0;
  if (list->isEditable()) {
    room = list->lineEdit()->contentsRect().width() - 2 * kLineEditMargin;
  } else {
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = false;
    room = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list).width() - 2;
  }
  for (int i = 0; i < list->count(); ++i) c.Check(list, list->itemText(i), room, list->font());
}

void CheckSpin(Clipped& c, const QSpinBox* spin) {
  QStyleOptionSpinBox opt;
  opt.initFrom(spin);
  opt.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  // Frame and button symbols change how much of the box is left for the number. initFrom copies
  // just the general widget state, so these two are taken over by hand.
  opt.frame = spin->hasFrame();
  opt.buttonSymbols = spin->buttonSymbols();
  const int room = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin).width() -
                   2 * kLineEditMargin;
  // The two ends stand for the whole range, because no value between them has more digits than the
  // longer end. For 0 to 127 with the suffix " ms", "0 ms" and "127 ms" are measured.
  for (int v : {spin->minimum(), spin->maximum()})
    c.Check(spin, spin->prefix() + QString::number(v) + spin->suffix(), room, spin->font());
}

// The log's lines may be wider than the view, so their width is not tested here. A row has to be
// as high as the font, and the viewport has to hold `rows` whole rows: 7 rows of 18 px need 126
// px.
void CheckLog(Clipped& c, const MessageLogView* log, int rows) {
  const int row = log->RowHeight();
  const int text = int(std::ceil(QFontMetricsF(log->font()).height()));
  if (row < text) c.Note(QString("%1: rows %2 px high for text %3 px high").arg(Where(log)).arg(row).arg(text));
  if (log->viewport()->height() < rows * row)
    c.Note(QString("%1: %2 rows need %3 px, shown in %4").arg(Where(log)).arg(rows).arg(rows * row).arg(log->viewport()->height()));
}

void CheckHeader(Clipped& c, const QHeaderView* header) {
  for (int i = 0; i < header->count(); ++i) {
    // A hidden section has no width, and its title would be reported as a misfit.
    if (header->isSectionHidden(i)) continue;
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.section = i;
    // The section is laid at the origin, since just the size of the label rectangle is used and
    // not its place.
    opt.rect = QRect(0, 0, header->sectionSize(i), header->height());
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
    c.Check(header, header->model()->headerData(i, header->orientation()).toString(), label.width(), header->font(),
            label.height());
  }
}

void CheckTabs(Clipped& c, const QTabBar* tabs) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    // The style's horizontal space is counted for both sides together, so it comes off once: a tab
    // of 90 px with a space of 24 leaves 66 for the text.
    c.Check(tabs, Shown(tabs->tabText(i)), tabs->tabRect(i).width() - 2 * tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace) / 2,
            tabs->font(), tabs->tabRect(i).height());
  }
}

// Every control of `top` that is shown.
void CheckShown(Clipped& c, QWidget* top) {
  // The search goes down through all levels but leaves out `top` itself. Controls on a tab page
  // that is not current are not visible, which is why the callers turn the pages one by one.
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    // The first matching type decides how a widget is measured. A line edit inside a combo box or
    // spin box is passed over, because CheckList and CheckSpin already measure that field.
    if (auto* l = qobject_cast<QLabel*>(w)) CheckLabel(c, l);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) CheckButton(c, b);
    else if (auto* list = qobject_cast<QComboBox*>(w)) CheckList(c, list);
    else if (auto* spin = qobject_cast<QSpinBox*>(w)) CheckSpin(c, spin);
    else if (auto* log = qobject_cast<MessageLogView*>(w)) CheckLog(c, log, 7);
    else if (auto* tabs = qobject_cast<QTabBar*>(w)) CheckTabs(c, tabs);
    else if (auto* header = qobject_cast<QHeaderView*>(w)) CheckHeader(c, header);
    else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                                                       !qobject_cast<QSpinBox*>(w->parentWidget()))
      c.Check(edit, edit->text(), edit->contentsRect().width() - 2 * kLineEditMargin, edit->font());
    else if (auto* group = qobject_cast<QGroupBox*>(w)) c.Check(group, group->title(), group->width(), group->font());
  }
}

// Brings the geometry up to date before it is read. The first pass handles pending font, show and
// page changes, which can post layout requests; those are then delivered at once, and the last
// pass handles the resizing that follows from them.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
}

}  // namespace

class TextFitsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { font_ = QApplication::font(); }
  // Runs after each data row too, so a row that fails half way does not hand its font to the next.
  void cleanup() { QApplication::setFont(font_); }

  void everyTextShownWhole_data() {
    QTest::addColumn<int>("points");
    for (int pt : {9, 10, 11, 12, 14}) QTest::newRow(qPrintable(QString("%1 pt").arg(pt))) << pt;
  }
  void everyTextShownWhole() {
    QFETCH(int, points);
    QFont f = font_;
    f.setPointSize(points);
    // Set before the windows are built, so that they are laid out with this font from the start.
    QApplication::setFont(f);
    FakeMidiSystem none;
    none.noSystem = true;  // its line is the log's first
    TestWindows w(none);
    TForm1& form = *w.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Clipped c;
    // A scroll range above 0 means that a line already in the log is wider than the view. This is
    // read before the line below that is meant to be too wide.
    if (form.ListBox->horizontalScrollBar()->maximum() > 0)
      c.Note(QString("the log's lines need %1 px more than its width").arg(form.ListBox->horizontalScrollBar()->maximum()));
    // More lines than the seven rows CheckLog asks for, so those rows must still fit beside any
    // scroll bar that comes up.
    for (int i = 0; i < 12; ++i) form.WriteMsg("line " + std::to_string(i));
    form.WriteMsg("MIDI OUT Port '" + std::string(120, 'x') + "' not found, None selected");  // wider than the log
    // Controls outside the pages are visible on each of them and are checked again each time.
    for (int page = 0; page < form.PageControl1->count(); ++page) {
      form.PageControl1->setCurrentIndex(page);
      Settle();
      CheckShown(c, &form);
    }
    for (int knobs : {16, 64}) {
      // The count is set before the click, and the click is repeated, so the box is measured with
      // each count.
      form.KnobCount = knobs;
      form.ShowZezozErivClick();
      Settle();
      CheckShown(c, ZezozEriv);
    }
    // QCOMPARE would print just the number of misfits; this names them.
    if (!c.Found().isEmpty()) qWarning().noquote() << c.Found().join('\n');
    QCOMPARE(c.Found().size(), 0);
  }

  // A font the desktop changes while the program runs reaches every text of the main window, and
  // each still fits.
  void fontChangeWhileRunningReachesEveryText() {
    TestWindows w;
    TForm1& form = *w.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QFont f = font_;
    f.setPointSize(14);
    // The window is already on screen here, so the new font has to reach widgets that were built
    // with the old one.
    QApplication::setFont(f);
    Clipped c;
    for (int page = 0; page < form.PageControl1->count(); ++page) {
      form.PageControl1->setCurrentIndex(page);
      Settle();
      CheckShown(c, &form);
      for (const QWidget* shown : form.findChildren<QWidget*>()) {
        // Widgets without text are compared too. A font set in pixels reports a point size of -1
        // and is noted as well.
        if (shown->isVisible() && shown->font().pointSizeF() != 14) c.Note(Where(shown) + ": " + shown->font().toString());
      }
    }
    QStringList found = c.Found();
    // A control outside the pages can be noted once per page; one line for it is enough.
    found.removeDuplicates();
    if (!found.isEmpty()) qWarning().noquote() << found.join('\n');
    QCOMPARE(found.size(), 0);
  }

  // The virtual box keeps its designed places at 9 pt and grows with a larger font as far as the
  // screen is wide: knobs, buttons and their numbers together. A screen too small for it (a large
  // scale factor) has it smaller; it stands inside the screen's free area.
  void virtualBoxGrowsWithTheFont_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("14 pt") << 14;
  }
  void virtualBoxGrowsWithTheFont() {
    QFETCH(int, points);
    QFont f = font_;
    f.setPointSize(points);
    QApplication::setFont(f);
    TestWindows w;
    w.form->ShowZezozErivClick();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The font asks for points / 9, the screen limits it, and the result does not fall below 1. At
    // 14 pt with 1920 x 1080 free, the smallest of 1.556, 2.138 and 1.682 is 1.556; with 1280 x
    // 720 the height limits it to 582 / 560 = 1.039.
    const double grown = std::max(1.0, std::min({points / 9.0, (screen.width() - 81) / 860.0, (screen.height() - 138) / 560.0}));
    // The lower bound of 1 can still be too much for a small screen: with 800 x 600 free, `grown`
    // is 1 but the zoom is 800 / 860 = 0.930.
    const double zoom = std::min({grown, screen.width() / 860.0, screen.height() / 560.0});
    QCOMPARE(ZezozEriv->Zoom(), zoom);
    // Retried, because the window system may apply a new size some time after the call.
    QTRY_COMPARE(ZezozEriv->frameGeometry().width(), int(std::lround(860 * zoom)));
    // The edges are rounded, not the size, and QRect's second corner is the last pixel inside,
    // hence the - 1. At zoom 1 the knob is 40 x 40; at 14 / 9 it runs from 124 to 186 across and
    // from 187 to 248 down, which is 63 x 62.
    QCOMPARE(w.form->Knobs[1]->geometry(), QRect(QPoint(std::lround(80 * zoom), std::lround(120 * zoom)),
                                                 QPoint(std::lround(120 * zoom) - 1, std::lround(160 * zoom) - 1)));
    // The font follows the zoom and not the point size: 11 px at zoom 1, 17 px at 14 / 9.
    QCOMPARE(ZezozEriv->font().pixelSize(), int(std::lround(11 * zoom)));
    for (int knobs : {16, 64}) {
      w.form->KnobCount = knobs;
      w.form->ShowZezozErivClick();
      QTRY_VERIFY2(screen.contains(ZezozEriv->frameGeometry()),
                   qPrintable(QString("%1 knobs at %2,%3 %4 x %5").arg(knobs).arg(ZezozEriv->frameGeometry().x())
                                  .arg(ZezozEriv->frameGeometry().y()).arg(ZezozEriv->frameGeometry().width())
                                  .arg(ZezozEriv->frameGeometry().height())));
    }
  }

  // The dot-matrix LCD fills its panel with dots of one size, in whole pixels of the screen, at
  // any font and scale factor.
  void lcdDotsAreEvenAndFillThePanel_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("11 pt") << 11;
    QTest::newRow("14 pt") << 14;
  }
  void lcdDotsAreEvenAndFillThePanel() {
    QFETCH(int, points);
    QFont f = font_;
    f.setPointSize(points);
    QApplication::setFont(f);
    TestWindows w;
    w.form->ShowZezozErivClick();
    TLCDLabel* lcd = ZezozEriv->BackLightLCDPanel;
    lcd->SetCaption(QString(64, QChar(0x0F)));  // every dot lit
    // The grabbed image is in device pixels, so with a scale factor the runs are counted in real
    // pixels of the screen.
    const QImage image = lcd->grab().toImage();
    // Runs of lit pixels along every row and every column: one length each way, across the panel.
    QSet<int> across, down;
    // Grows to the smallest rectangle around the lit pixels while the rows are scanned.
    QRect lit;
    // Goes one step past the end, so that a run touching the edge is closed too: with pixels 4 and
    // 5 of 6 lit, the run of 2 is recorded at i = 6.
    auto runs = [&](int length, auto on, QSet<int>& found) {
      for (int i = 0, run = 0; i <= length; ++i) {
        if (i < length && on(i)) { ++run; continue; }
        if (run) found << run;
        run = 0;
      }
    };
    for (int y = 0; y < image.height(); ++y)
      runs(image.width(), [&](int x) { return image.pixelColor(x, y) == lcd->PixelOn() && (lit |= QRect(x, y, 1, 1), true); }, across);
    for (int x = 0; x < image.width(); ++x)
      runs(image.height(), [&](int y) { return image.pixelColor(x, y) == lcd->PixelOn(); }, down);
    // Dots may be wider than high, so each direction has its own set. A panel without a lit pixel
    // leaves both sets empty and fails here as well.
    QCOMPARE(across.size(), 1);
    QCOMPARE(down.size(), 1);
    QVERIFY2(lit.width() >= 0.85 * image.width() && lit.height() >= 0.75 * image.height(),
             qPrintable(QString("dots over %1 x %2 of %3 x %4").arg(lit.width()).arg(lit.height()).arg(image.width()).arg(image.height())));
  }

  // The designed size holds at the small default font, and the window grows with larger ones.
  void windowGrowsWithTheFont() {
    TestWindows small;
    // On a screen too small for it (a large scale factor), as small as the pages allow.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The minimum is applied last and wins over the screen: with 500 x 400 free and a minimum of
    // 520 x 380, the window is expected at 520 x 400.
    QCOMPARE(small.form->size(), QSize(578, 455).boundedTo(room).expandedTo(small.form->minimumSizeHint()));
    QFont f = font_;
    f.setPointSize(14);
    QApplication::setFont(f);
    TestWindows large;
    QVERIFY(large.form->width() > 578);
    QVERIFY(large.form->height() > 455);
  }

 private:
  // The application font as the suite found it. The tests change copies of it, so they differ in
  // size and not in family.
  QFont font_;
};

// Creates the QApplication that widgets need. The .moc include belongs here because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TextFitsTest)
#include "text_fits_test.moc"
