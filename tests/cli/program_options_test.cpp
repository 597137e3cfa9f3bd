// The editor's and the box simulator's command lines: help and version answer on the terminal,
// and a wrong option or value is named.
#include <QtTest>

#include "support/program_runner.h"

// Runs the two programs with one command line per table row and compares the exit code, the
// beginning of standard output and the lines of standard error. The rows show three outcomes: 0
// for an answer on standard output, 2 for a command line that is wrong in itself, and 1 for a
// valid one that the simulator cannot carry out. On failure, standard output has to stay empty.
class ProgramOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");  // how standard output begins
    QTest::addColumn<QStringList>("err");
    const QString editor = KNOBRIG_EDITOR, boxsim = KNOBRIG_BOXSIM;
    QTest::newRow("editor help") << editor << QStringList{"--help"} << 0 << "Usage: knobrig64e-editor [FILE.syx]"
                                 << QStringList{};
    // Help wins over the file argument, wherever it stands on the line.
    QTest::newRow("editor -h with a file") << editor << QStringList{"live.syx", "-h"} << 0
                                           << "Usage: knobrig64e-editor [FILE.syx]" << QStringList{};
    // Only the start of the version is compared, so the row still holds when the digits after "0."
    // change.
    QTest::newRow("editor version") << editor << QStringList{"--version"} << 0 << "knobrig64e-editor 0."
                                    << QStringList{};
    QTest::newRow("editor unknown option")
        << editor << QStringList{"--bogus"} << 2 << ""
        << QStringList{"knobrig64e-editor: unknown option '--bogus'", "Try 'knobrig64e-editor --help'."};
    QTest::newRow("boxsim version") << boxsim << QStringList{"--version"} << 0 << "knobrig64e-boxsim 0."
                                    << QStringList{};
    QTest::newRow("boxsim help") << boxsim << QStringList{"--help"} << 0 << "usage: knobrig64e-boxsim [options]"
                                 << QStringList{};
    const QString tryHelp = "Try 'knobrig64e-boxsim --help'.";
    // Messages stand here without the program's name, which the loop below puts in front. The rows
    // use both ways of giving a value, "--device-id 9" and "--device-id=two".
    const struct {
      const char* row;
      QStringList args;
      const char* message;
    } wrong[] = {
        {"device id out of range", {"--device-id", "9"}, "--device-id wants a number 0..7, not '9'"},
        {"device id not a number", {"--device-id=two"}, "--device-id wants a number 0..7, not 'two'"},
        {"api", {"--api", "pulse"}, "--api wants jack or alsa, not 'pulse'"},
        {"block", {"--bad-checksum", "16"}, "--bad-checksum wants a block number 0..15, not '16'"},
        {"pace", {"--pace", "-5"}, "--pace wants milliseconds 0..60000, not '-5'"},
        {"reply form", {"--reply-form", "cmd"}, "--reply-form wants plain or command, not 'cmd'"},
        {"empty name", {"--name", ""}, "--name wants a name, not ''"},
        {"missing value", {"--silent", "--store"}, "--store needs a value"},
        {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
        {"empty bank name prefix", {"--bank-names="}, "--bank-names= wants a prefix"},
    };
    // Each of these rows expects code 2 and two lines, for example "knobrig64e-boxsim: --pace
    // wants milliseconds 0..60000, not '-5'" followed by the hint about --help.
    for (const auto& w : wrong)
      QTest::newRow(w.row) << boxsim << w.args << 2 << ""
                           << QStringList{QString("knobrig64e-boxsim: ") + w.message, tryHelp};
    // A box that could not keep what it is sent does not start at all.
    const QString file = KNOBRIG_TEST_DATA "/export/default-bank.ini";
    // The option itself is well formed here, so the code is 1 and no hint about --help follows.
    QTest::newRow("store in a missing folder")
        << boxsim << QStringList{"--store", "/nonexistent/banks"} << 1 << ""
        << QStringList{"knobrig64e-boxsim: cannot store banks in /nonexistent/banks: No such file or directory"};
    // Any existing plain file would do as the path; this one comes with the test data.
    QTest::newRow("store in a file") << boxsim << QStringList{"--store", file} << 1 << ""
                                     << QStringList{"knobrig64e-boxsim: cannot store banks in " + file + ": not a folder"};
  }
  void answers() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    const ProgramRun r = RunProgram(program, args);
    QCOMPARE(r.exitCode, code);
    // An empty expectation needs its own case: every string starts with the empty one, so
    // startsWith alone would let unwanted output pass.
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : QString(r.out).startsWith(out), r.out.constData());
    // Only Qt's own notes may come before the program's lines.
    QStringList errLines = r.errLines();
    while (!errLines.isEmpty() && errLines.first().startsWith("QStandardPaths:")) errLines.removeFirst();
    // Compares the whole list, so an extra or missing line fails as well as a wrong one.
    QCOMPARE(errLines, err);
  }
};

QTEST_MAIN(ProgramOptionsTest)
#include "program_options_test.moc"
