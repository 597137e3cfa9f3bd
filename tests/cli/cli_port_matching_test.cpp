// Which ports the command-line tool takes for the names a user gives, with the editor's ports
// present, over the JACK server that scripts/test starts.
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "support/midi_peers.h"
#include "support/program_runner.h"

class CliPortMatchingTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The dump requests each box has had, by name.
  static QMap<QString, int> Requests(const QList<BoxSim*>& boxes) {
    QCoreApplication::processEvents();
    QMap<QString, int> count;
    for (BoxSim* b : boxes) {
      count[b->Name()] = 0;
      for (const QString& l : b->Lines())
        if (l.startsWith("recv") && l.contains("dump request")) ++count[b->Name()];
    }
    return count;
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER")) QSKIP("needs the JACK server of scripts/test");
  }

  void namesPickTheirPorts() {
    const QString desk = QString("Desk %1").arg(getpid());
    // Clients named as the editor's, two boxes of which one's name starts the other's, and the
    // box of the README.
    BoxSim editor({}, "Knobrig64E Editor");
    BoxSim readme({}, "Knobrig64E Box");
    BoxSim first({}, desk);
    BoxSim second({}, desk + " 2");
    const QList<BoxSim*> boxes{&editor, &readme, &first, &second};
    for (BoxSim* b : boxes) QVERIFY2(b->Started(), qPrintable(b->Name()));

    const struct {
      QStringList args;
      QString answers;  // the box that answers; empty: the tool refuses
    } cases[] = {
        {{"--port", "Knobrig"}, readme.Name()},  // the editor's ports are no choice
        {{"--port", desk.toLower()}, desk},      // in either case; not also "Desk 2"
        {{"--port", desk + " 2"}, second.Name()},
        {{"--in", first.OutPort(), "--out", first.InPort()}, desk},
        {{"--port", QString::number(getpid())}, {}},                       // names both boxes
    };
    int n = 0;
    for (const auto& c : cases) {
      const QString out = dir_.filePath(QString("bank%1.syx").arg(++n));
      QMap<QString, int> want = Requests(boxes);
      const ProgramRun r = RunProgram(KNOBRIG_CLI, QStringList{"receive", "--timeout", "10", "-o", out} + c.args);
      const QString what = c.args.join(' ') + ": " + r.err;
      if (c.answers.isEmpty()) {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errLines().value(0).contains("matches several MIDI output ports:"), qPrintable(what));
        QVERIFY2(r.err.contains(first.InPort().toUtf8()) && r.err.contains(second.InPort().toUtf8()), qPrintable(what));
        QVERIFY2(!r.err.contains("Knobrig64E Editor"), qPrintable(what));
        continue;
      }
      QVERIFY2(r.exitCode == 0, qPrintable(what));
      ++want[c.answers];
      QTRY_COMPARE(Requests(boxes), want);
    }
  }

  void portsLeavesTheEditorsOut() {
    BoxSim editor({}, "Knobrig64E Editor");
    QVERIFY(editor.Started());
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"ports"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!r.out.contains("Knobrig64E Editor"), r.out.constData());
  }
};

QTEST_MAIN(CliPortMatchingTest)
#include "cli_port_matching_test.moc"
