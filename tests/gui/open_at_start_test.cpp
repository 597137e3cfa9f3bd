// The file given to the window at start opens as "Open Sysex File" would open it; a name that
// finds no file is told of.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QtTest>

#include "app/module_state.h"
#include "app/start_file.h"
#include "support/file_test_helpers.h"
#include "support/scripted_prompts.h"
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

  // As main() starts with a file argument: the editor pages follow the first paint, yet the file
  // is one undo step after the built-in bank, as if opened with "Open Sysex File"; the log begins
  // with the banks' lines though a presets file was read.
  void givenFileIsAnUndoStepAndStartsTheLog() {
    UserPresets presets;
    TestWindows w(TForm1::PageBuilding::AfterFirstPaint);
    TForm1& f = *w.form;
    const QString file = QStringLiteral(KNOBRIG_TEST_DATA "/valid/numbered-file-bank.syx");
    OpenStartFile(f, file);
    f.show();
    QTRY_VERIFY(f.EditorPagesBuilt());
    QCOMPARE(LogLines(f), (QStringList{"Copied SysEx Dump to Configuration Structure",
                                       "Copied SysEx Dump to Configuration Structure",
                                       "'" + file + "' loaded (Knobrig64E format)"}));
    QCOMPARE(f.BankNameEdit->text(), QString("File Bank"));
    QVERIFY(!f.isWindowModified());
    QAction* undo = f.findChild<QAction*>("UndoBankEdit");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(f.BankNameEdit->text(), QString("Sample Bank"));
    QCOMPARE(QString::fromStdString(BankImage.bankName()), QString("Sample Bank"));
    QVERIFY(!undo->isEnabled());
  }

  // A misspelt name starts the window with the built-in bank and says that nothing was loaded.
  void missingFileIsReportedAndTheStartGoesOn() {
    TestWindows w;
    TForm1& f = *w.form;
    ScriptedPrompts& prompts = Scripted(f);
    const QString title = f.windowTitle();
    QDir::setCurrent(QStringLiteral(KNOBRIG_TEST_DATA));
    OpenStartFile(f, "misspelt.syx");
    QCOMPARE(LogLines(f), (QStringList{"Copied SysEx Dump to Configuration Structure",
                                       "ERROR: '" KNOBRIG_TEST_DATA "/misspelt.syx' does not exist, nothing loaded"}));
    QCOMPARE(f.windowTitle(), title);
    QCOMPARE(QString::fromStdString(BankImage.bankName()), QString("Sample Bank"));
    QCOMPARE(prompts.fileErrorBoxes, 0);  // not before the window is up
    QTRY_COMPARE(prompts.fileErrorBoxes, 1);

    // A missing file chosen in the open dialog is passed over without a word, as before.
    f.OpenChosenSysexFile("/no/such/bank.syx");
    QCOMPARE(LogLines(f).size(), 2);
    QCOMPARE(f.windowTitle(), title);
  }
};

QTEST_MAIN(OpenAtStartTest)
#include "open_at_start_test.moc"
