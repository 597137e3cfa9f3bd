// The simulator's banks told apart by name, or loaded from a backup folder, as the command-line
// tool fetches them over the JACK server that scripts/test starts.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "support/midi_peers.h"
#include "support/program_runner.h"
#include "support/test_windows.h"

namespace {

// The name of the bank received, or what went wrong in the words of the tool and of the box.
QString ReceivedBankName(BoxSim& box, int bank, const QString& out) {
  const ProgramRun r = RunProgram(KNOBRIG_CLI, {"receive", "--port", box.Name(), "--bank", QString::number(bank), "-o", out});
  if (r.exitCode != 0) {
    QTest::qWait(200);  // the box's lines are read as they come, by the event loop
    const QString failure = "exit " + QString::number(r.exitCode) + "\n" + r.out + r.err + "box:\n" + box.Lines().join("\n");
    qWarning().noquote() << failure;  // whole, where the comparison cuts it short
    return failure;
  }
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return "no file";
  bool accepted = false;
  const bank::BankImage image = DecodedBank(file.readAll(), &accepted);
  return accepted ? QString::fromStdString(image.bankName()) : QString("no bank");
}

}  // namespace

class BoxsimBanksTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER")) QSKIP("needs the JACK server of scripts/test");
  }

  void bankNamesCarryTheirNumber() {
    BoxSim box({"--bank-names=Live"});
    QVERIFY(box.Started());
    QCOMPARE(ReceivedBankName(box, 5, dir_.filePath("5.syx")), QString("Live 05"));
    QCOMPARE(ReceivedBankName(box, 64, dir_.filePath("64.syx")), QString("Live 64"));
  }

  void folderOfNumberedFilesIsLoaded() {
    const QString folder = dir_.filePath("backup");
    QDir().mkpath(folder);
    bank::BankImage im = bank::DefaultBankImage();
    im.setBankName("From Folder");
    QFile file(folder + "/12 - From Folder.syx");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DumpBytes(im));
    file.close();

    BoxSim box({"--bank-names", "--load-folder", folder});
    QVERIFY(box.Started());
    QCOMPARE(ReceivedBankName(box, 12, dir_.filePath("12.syx")), QString("From Folder"));
    QCOMPARE(ReceivedBankName(box, 11, dir_.filePath("11.syx")), QString("Bank 11"));
  }
};

QTEST_MAIN(BoxsimBanksTest)
#include "boxsim_banks_test.moc"
