// The file given to the window at start opens as "Open Sysex File" would open it.
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "support/test_windows.h"

class OpenAtStartTest : public QObject {
  Q_OBJECT

 private slots:
  void givenFileOpensAfterTheDefaultBank() {
    TestWindows w;
    TForm1& f = *w.form;
    const QString file = QStringLiteral(KNOBRIG_TEST_DATA "/valid/numbered-file-bank.syx");
    const QFileInfo info(file);
    // As a file manager or a terminal gives it: relative to the working folder.
    QDir::setCurrent(info.absolutePath());
    f.OpenChosenSysexFile(info.fileName());
    QCOMPARE(LogLines(f), (QStringList{"Copied SysEx Dump to Configuration Structure",
                                       "Copied SysEx Dump to Configuration Structure",
                                       "'" + info.absoluteFilePath() + "' loaded (Knobrig64E format)"}));
    QCOMPARE(ShownTitle(f), QString("RarurAvo : numbered-file-bank.syx"));
    QCOMPARE(f.SysexOpenDialog.InitialDir, info.absolutePath());
  }

  void missingFileLeavesTheStartAsItWas() {
    TestWindows w;
    TForm1& f = *w.form;
    const QString title = f.windowTitle();
    f.OpenChosenSysexFile("/no/such/bank.syx");
    QCOMPARE(LogLines(f), QStringList{"Copied SysEx Dump to Configuration Structure"});
    QCOMPARE(f.windowTitle(), title);
  }
};

QTEST_MAIN(OpenAtStartTest)
#include "open_at_start_test.moc"
