// How the program meets the desktop: its launcher's name, its windows' icon and the main window's
// position from one run to the next.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "app/desktop_identity.h"
#include "app/window_placement.h"
#include "support/settings_store.h"
#include "support/test_windows.h"

namespace {

// Closes a run's main window as the user would, at `pos`.
void RunAndCloseAt(const QPoint& pos) {
  // The check macros return from this helper only, so after a failure here the calling test still
  // runs on.
  TestWindows w;
  w.form->show();
  w.form->move(pos);
  // A window system may carry out a move late; closing before the window has arrived would store
  // the wrong place.
  QTRY_COMPARE(w.form->pos(), pos);
  QVERIFY(w.form->close());
}

// Starts a run on whatever settings are stored and returns where its window appears. It does not
// close the window by a call, as RunAndCloseAt does.
QPoint ShownPosition() {
  TestWindows w;
  w.form->show();
  QCoreApplication::processEvents();
  return w.form->pos();
}

}  // namespace

// The position tests go through the program's real settings: StoreSettings sets what a run finds,
// ShownPosition starts a run and reports its place, and RunAndCloseAt ends one so that its place
// is stored. The rule that decides whether a stored place is used is also tested alone, with
// made-up screens.
class DesktopIntegrationTest : public QObject {
  Q_OBJECT

 private slots:

  void identityNamesTheInstalledLauncherAndItsIcon() {
    SetDesktopIdentity();
    // The desktop file name set by the program must match a launcher in the data directory;
    // renaming only one of them fails here.
    QVERIFY(QFile::exists(KNOBRIG_SOURCE_DIR "/data/" + QGuiApplication::desktopFileName() + ".desktop"));
    TestWindows w;
    for (const QWidget* window : {static_cast<QWidget*>(w.form.get()), static_cast<QWidget*>(ZezozEriv)}) {
      const QPixmap icon = window->windowIcon().pixmap(64, 64);
      QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
      QCOMPARE(icon.size(), QSize(64, 64));
      QCOMPARE(icon.toImage().pixelColor(32, 40).alpha(), 255);  // the box, not an empty picture
      QCOMPARE(icon.toImage().pixelColor(0, 0).alpha(), 0);
    }
  }

  void positionComesBackAtTheNextStart() {
    // With empty settings the first window shows the default place, from which the moved one must
    // differ.
    StoreSettings({});
    const QPoint unplaced = ShownPosition();
    const QPoint moved = unplaced + QPoint(120, 80);
    RunAndCloseAt(moved);
    QSettings s = ProgramSettings();
    QCOMPARE(s.value("WINDOW_LEFT").toString(), QString::number(moved.x()));
    QCOMPARE(s.value("WINDOW_TOP").toString(), QString::number(moved.y()));
    // toString would also accept a stored number, so the type is checked to make sure the
    // coordinates are kept as text.
    QCOMPARE(s.value("WINDOW_LEFT").typeId(), QMetaType::QString);
    QCOMPARE(ShownPosition(), moved);

    // A window closed without ever being shown keeps the stored place.
    { TestWindows hidden; hidden.form->close(); }
    QCOMPARE(ShownPosition(), moved);
  }

  void storedPositionOnlyWhereAScreenShowsIt_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("restored");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, so one more gives the first pixel
    // outside.
    const int right = screen.right() + 1, bottom = screen.bottom() + 1;
    const auto n = [](int v) { return QString::number(v); };
    QTest::newRow("inside") << n(screen.left() + 30) << n(screen.top() + 20) << true;
    QTest::newRow("partly past the left edge") << n(screen.left() - 400) << n(screen.top() + 20) << true;
    QTest::newRow("all but a sliver past the left") << n(screen.left() - 570) << n(screen.top() + 20) << false;
    QTest::newRow("beyond the right") << n(right + 10) << n(screen.top()) << false;
    QTest::newRow("title bar above the top") << n(screen.left()) << n(screen.top() - 5) << false;
    QTest::newRow("title bar below the bottom") << n(screen.left()) << n(bottom - 10) << false;
    QTest::newRow("far away") << "5000" << "5000" << false;
    QTest::newRow("not a number") << "abc" << "10" << false;
    QTest::newRow("only one coordinate") << "40" << "" << false;
  }

  void storedPositionOnlyWhereAScreenShowsIt() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, restored);
    StoreSettings({});
    const QPoint unplaced = ShownPosition();
    StoreSettings({{"WINDOW_LEFT", left}, {"WINDOW_TOP", top}});
    // Text such as "abc" is never converted here, because the numbers are read only for rows that
    // expect the place to be restored.
    QCOMPARE(ShownPosition(), restored ? QPoint(left.toInt(), top.toInt()) : unplaced);
  }

  // Screens side by side and one unplugged since: the rule over the screens' usable areas.
  void landsOnScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("lands");
    QTest::newRow("on the second screen") << QRect(2100, 100, 578, 455) << true;
    QTest::newRow("across the seam") << QRect(1700, 100, 578, 455) << true;
    // The second screen is 1024 pixels high and the first 1200, so at x 2100 a title bar at y 1100
    // is on neither.
    QTest::newRow("in the gap below the smaller screen") << QRect(2100, 1100, 578, 455) << false;
    QTest::newRow("where a third screen was") << QRect(4000, 100, 578, 455) << false;
    // -478 + 578 leaves 100 pixels of the width on the screen, which is just enough; the next row
    // leaves 99.
    QTest::newRow("title bar just on, left") << QRect(-478, 0, 578, 455) << true;
    QTest::newRow("title bar short of grabbable") << QRect(-479, 0, 578, 455) << false;
    QTest::newRow("empty window") << QRect(100, 100, 0, 0) << false;
  }

  void landsOnScreen() {
    QFETCH(QRect, frame);
    QFETCH(bool, lands);
    const QList<QRect> screens = {QRect(0, 0, 1920, 1200), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(WindowPlacement::LandsOnScreen(frame, screens), lands);
  }
};

QTEST_MAIN(DesktopIntegrationTest)
#include "desktop_integration_test.moc"
