// The command-line tool on bank files: check, export, import, diff, run as the real program.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "support/program_runner.h"

namespace {

QByteArray Encode(const bank::BankImage& image) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(image, *buf, log);
  return QByteArray(reinterpret_cast<const char*>(buf->data.data()), buf->byteCount);
}

ProgramRun Cli(const QStringList& args, const QByteArray& input = {}) { return RunProgram(KNOBRIG_CLI, args, input); }

}  // namespace

class CliFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write a fixture");
    f.write(bytes);
    return path;
  }

 private slots:
  void usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("outStart");
    QTest::addColumn<QString>("errStart");
    QTest::newRow("no command") << QStringList{} << 2 << "" << "Usage: knobrig64e COMMAND";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: knobrig64e COMMAND" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "knobrig64e 0." << "";
    QTest::newRow("command help") << QStringList{"import", "--help"} << 0 << "Usage: knobrig64e import FILE.ini" << "";
    QTest::newRow("help command") << QStringList{"help", "receive"} << 0 << "Usage: knobrig64e receive --port" << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "knobrig64e: unknown command 'frobnicate'";
    QTest::newRow("unknown option") << QStringList{"check", "--bogus", "a.syx"} << 2 << ""
                                    << "knobrig64e check: unknown option '--bogus'";
    QTest::newRow("missing value") << QStringList{"export", "a.syx", "-o"} << 2 << ""
                                   << "knobrig64e export: option '--output' needs a value";
    QTest::newRow("no file") << QStringList{"check"} << 2 << "" << "knobrig64e check: no file given";
    QTest::newRow("diff needs two") << QStringList{"diff", "a.syx"} << 2 << "" << "knobrig64e diff: give two bank files";
  }
  void usage() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);
    const ProgramRun r = Cli(args);
    QCOMPARE(r.exitCode, code);
    // An empty expectation means the stream stays empty.
    QVERIFY2(outStart.isEmpty() ? r.out.isEmpty() : QString(r.out).startsWith(outStart), r.out.constData());
    QVERIFY2(errStart.isEmpty() ? r.err.isEmpty() : QString(r.err).startsWith(errStart), r.err.constData());
  }

  void check_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");  // "%1" stands for the file's path
    const QByteArray good = Encode(bank::DefaultBankImage());
    QByteArray badChecksum = good;
    badChecksum[265 * 7 + 263] = static_cast<char>(badChecksum[265 * 7 + 263] ^ 0x01);
    const int expected = static_cast<uint8_t>(good[265 * 7 + 263]);
    QTest::newRow("good") << good << 0
                          << QStringList{"Copied SysEx Dump to Configuration Structure", "'%1' loaded (Knobrig64E format)"};
    QTest::newRow("bad checksum") << badChecksum << 1
                                  << QStringList{QString::asprintf("ERROR: checksum mismatch in block #8 (actual: %02X, "
                                                                   "expected: %02X)",
                                                                   expected ^ 1, expected),
                                                 "ERROR: Dump data not taken due to previous error(s)!"};
    QTest::newRow("truncated") << good.left(3000) << 1
                               << QStringList{"ERROR: dump not complete, got only 2894 bytes (expected 4096 bytes)!",
                                              "ERROR: dump not complete, got only 11 blocks (expected 16 blocks)!",
                                              "ERROR: Dump data not taken due to previous error(s)!"};
    QTest::newRow("foreign") << QByteArray::fromHex("f043104c00007e00f7") << 1
                             << QStringList{"ERROR: dump not complete, got only 0 bytes (expected 4096 bytes)!",
                                            "ERROR: dump not complete, got only 0 blocks (expected 16 blocks)!",
                                            "ERROR: Dump data not taken due to previous error(s)!"};
    QTest::newRow("foreign message before a dump") << QByteArray::fromHex("f043104c00007e00f7") + good << 0
                                                   << QStringList{"Copied SysEx Dump to Configuration Structure",
                                                                  "'%1' loaded (unknown format)"};
  }
  void check() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    const QString path = write("check.syx", bytes);
    const ProgramRun r = Cli({"check", path});
    QCOMPARE(r.exitCode, code);
    QStringList want;
    for (const QString& l : lines) want << QString(l).replace("%1", path);
    QCOMPARE(r.outLines(), want);
  }

  void checkSeveralFilesNamesEachLine() {
    const QString good = write("good.syx", Encode(bank::DefaultBankImage()));
    const QString empty = write("empty.syx", {});
    const QString missing = dir_.filePath("missing.syx");
    const ProgramRun r = Cli({"check", good, empty, missing});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.outLines(), (QStringList{
                               good + ": Copied SysEx Dump to Configuration Structure",
                               good + ": '" + good + "' loaded (Knobrig64E format)",
                               empty + ": ERROR: dump not complete, got only 0 bytes (expected 4096 bytes)!",
                               empty + ": ERROR: dump not complete, got only 0 blocks (expected 16 blocks)!",
                               empty + ": ERROR: Dump data not taken due to previous error(s)!",
                           }));
    QCOMPARE(r.errLines(), QStringList{"knobrig64e: cannot read '" + missing + "': No such file or directory"});
  }

  void diffOfThreeFieldsPrintsThreeLines() {
    bank::BankImage changed = bank::DefaultBankImage();
    changed.encoder(20, bank::kEncMax) = 0x40;
    changed.setBankName("Live Set");
    changed.button(0, bank::kButtMode) = 2;
    const QString a = write("a.syx", Encode(bank::DefaultBankImage()));
    const QString b = write("b.syx", Encode(changed));
    const ProgramRun r = Cli({"diff", a, b});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.outLines(), (QStringList{"Bank name: \"Sample Bank\" -> \"Live Set\"", "Encoder 2.5 Max: 7F -> 40",
                                        "Button 1 Mode: ON/OFF -> TOGGLE"}));
    QCOMPARE(Cli({"diff", a, a}).out, QByteArray());
  }

  void diffOfARejectedBankFails() {
    const QString a = write("a.syx", Encode(bank::DefaultBankImage()));
    const QString bad = write("bad.syx", Encode(bank::DefaultBankImage()).left(100));
    const ProgramRun r = Cli({"diff", a, bad});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.errLines().last(), "knobrig64e: '" + bad + "' rejected");
  }
};

QTEST_MAIN(CliFilesTest)
#include "cli_files_test.moc"
