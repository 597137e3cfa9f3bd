// Edits are never dropped silently: the title mark, and the question before closing or opening.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>

#include "app/edit_history.h"
#include "app/module_state.h"
#include "bank/dump_codec.h"
#include "platform/knob.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/file_test_helpers.h"
#include "support/test_windows.h"
#include "support/scripted_prompts.h"

using Answer = TForm1::UnsavedAnswer;
// The data tables below keep their cells in QVariants, so the answer type has to be registered as
// a metatype. The macro must stand at global scope, outside the namespace that follows.
Q_DECLARE_METATYPE(TForm1::UnsavedAnswer)

namespace {

QString Data(const QString& relative) { return QStringLiteral(KNOBRIG_TEST_DATA "/") + relative; }

QAction* UndoAction(TForm1& f) { return f.findChild<QAction*>("UndoBankEdit"); }

// Encoder 0's label, as a user types it.
void EditLabel(TForm1& f, const QString& text) {
  // Selecting everything first makes the typed keys replace the old label instead of adding to it.
  // The event loop then runs once, so that callers read the history and the title after any queued
  // work is done.
  f.PotLabel->setFocus();
  f.PotLabel->selectAll();
  QTest::keyClicks(f.PotLabel, text);
  QCoreApplication::processEvents();
}

// Reads back what reached the disk, so a check on it does not depend on the image in memory.
bank::BankImage DecodedFile(const QString& path) { return DecodedBank(ReadFileBytes(path)); }

}  // namespace

class UnsavedEditsTest : public QObject {
  Q_OBJECT

 private slots:

  // Walks one label edit through all its states: typed (marked), undone (clean), redone (marked
  // again), stored (clean with the edit kept). Storing moves the clean point; it does not take the
  // edit back.
  void editsMarkTheTitleUntilUndoneOrStored() {
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    QVERIFY(!f.History->Modified());
    const QString title = ShownTitle(f);
    QVERIFY(!title.endsWith('*'));

    EditLabel(f, "Cutoff");
    QVERIFY(f.History->Modified());
    QCOMPARE(ShownTitle(f), title + "*");
    // The native window gets its title later than the widget does, hence the retrying compare. The
    // window handle exists only because the form was shown above.
    QTRY_COMPARE(f.windowHandle()->title(), title + "*");  // what the desktop gets

    f.History->Undo();
    QVERIFY(!f.History->Modified());
    QCOMPARE(ShownTitle(f), title);

    f.History->Redo();
    QVERIFY(f.History->Modified());
    // The file name has to be lined up before the click, because the store asks for it while the
    // call is running.
    AnswerFileDialogs(f, dir.filePath("a.syx"));
    f.StoreSysexClick();
    QVERIFY(!f.History->Modified());
    QCOMPARE(ShownTitle(f), title);
  }

  // The box-wide options reach the image only when it is written; ticking one is still an edit.
  void boxOptionCountsAsAnEdit() {
    TestWindows w;
    TForm1& f = *w.form;
    const bool was = f.AutoSnapshot->isChecked();
    QTest::mouseClick(f.AutoSnapshot, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(f.History->Modified());
    // A second click puts the option back by hand, without Undo, and that alone must make the bank
    // count as unmodified again.
    QTest::mouseClick(f.AutoSnapshot, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(f.AutoSnapshot->isChecked(), was);
    QVERIFY(!f.History->Modified());
  }

  // The virtual box's knobs play the bank; where they stand is no edit to ask about.
  void knobTurnsAreNoEdits() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ShowZezozErivClick();
    f.Knobs[3]->SetPosition(99);
    QCOMPARE(BankImage.encoderValue(3), 99);
    // The turn has already written 99 into the image. Running the event loop gives a deferred
    // history entry its chance to appear before the two checks that there is none.
    QCoreApplication::processEvents();
    QVERIFY(!f.History->Modified());
    QVERIFY(!UndoAction(f)->isEnabled());
  }

  void closeAsksFirst_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("stored");
    QTest::newRow("cancel keeps the window and the edit") << Answer::Cancel << false << false;
    QTest::newRow("store writes the file, then closes") << Answer::Store << true << true;
    QTest::newRow("discard closes without a file") << Answer::Discard << true << false;
  }
  void closeAsksFirst() {
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    const QString file = dir.filePath("closing.syx");
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    EditLabel(f, "Resonance");
    // Replies to the question with the row's answer and records the wording in `asked`. It is set
    // up after the edit and must be in place before close() is called.
    UnsavedQuestions q(f, answer);
    AnswerFileDialogs(f, file);

    QCOMPARE(f.close(), closes);
    QCOMPARE(q.asked, QStringList{"Store them before closing?"});
    QCOMPARE(f.isVisible(), !closes);
    QCOMPARE(QFile::exists(file), stored);
    QCOMPARE(QString::fromStdString(BankImage.labelText(0)), QString("Resonance"));
    // Discarding closes the window but does not roll the image back: the label is still
    // "Resonance" and the history still reports changes. Only the row that writes the file ends
    // unmodified.
    QCOMPARE(f.History->Modified(), !stored);
    if (stored) QCOMPARE(QString::fromStdString(DecodedFile(file).labelText(0)), QString("Resonance"));
  }

  // Choosing to store is not enough to close. If no file gets written, close() has to be refused,
  // or the edit would be lost after the user asked to keep it.
  void closeStaysWhenTheStoreDoesNotHappen() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    EditLabel(f, "Drive");
    UnsavedQuestions q(f, Answer::Store);
    Scripted(f).CancelFiles();  // the save dialog is cancelled
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QVERIFY(f.History->Modified());
  }

  void closeWithoutEditsAsksNothing() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PotNumber->setValue(37);  // showing another encoder is no edit
    // Cancel is the telling answer here: if a question did come up, it would keep the window open
    // and close() would return false.
    UnsavedQuestions q(f, Answer::Cancel);
    QVERIFY(f.close());
    QVERIFY(q.asked.isEmpty());
  }

  void openAsksFirst_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("stored");
    // Cancel is on purpose in the row without edits. A question asked by mistake would block the
    // opening, and the bank name would stay "Sample Bank".
    QTest::newRow("no edits: no question") << false << Answer::Cancel << true << false;
    QTest::newRow("cancel: no dialog, bank kept") << true << Answer::Cancel << false << false;
    QTest::newRow("discard: the file is opened") << true << Answer::Discard << true << false;
    QTest::newRow("store: stored, then opened") << true << Answer::Store << true << true;
  }
  void openAsksFirst() {
    QFETCH(bool, edited);
    QFETCH(Answer, answer);
    QFETCH(bool, opened);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.syx");
    const QString file = Data("valid/numbered-file-bank.syx");
    TestWindows w;
    TForm1& f = *w.form;
    if (edited) EditLabel(f, "Mine");
    UnsavedQuestions q(f, answer);
    // Both dialogs are answered in advance, because one click can run through two of them: in the
    // store row the save dialog comes first, then the open dialog.
    ScriptedPrompts& prompts = Scripted(f);
    prompts.AnswerOpen(file);
    prompts.AnswerSave(kept);

    f.OpenSysexClick();
    QCOMPARE(q.asked, edited ? QStringList{"Store them before opening another file?"} : QStringList{});
    QCOMPARE(QString::fromStdString(BankImage.bankName()), opened ? "File Bank" : "Sample Bank");
    QCOMPARE(QFile::exists(kept), stored);
    // Searches the recorded dialogs for the open dialog, so the cancel row also proves that the
    // user was never asked for a file.
    QCOMPARE(std::any_of(prompts.fileDialogs.begin(), prompts.fileDialogs.end(),
                         [](const TForm1::FileDialogState& d) { return d.Name == "SysexOpenDialog"; }),
             opened);
    // Finding "Mine" in the kept file proves the order: the edited bank was written before the
    // opened one replaced it in the image.
    if (stored) QCOMPARE(QString::fromStdString(DecodedFile(kept).labelText(0)), QString("Mine"));
    QCOMPARE(f.History->Modified(), edited && !opened);  // a bank just opened has nothing unsaved
    QCOMPARE(ShownTitle(f).endsWith('*'), edited && !opened);
  }

  // Uses no scripted answer, so the real message box appears and its texts and buttons can be
  // checked.
  void theQuestionBox() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    EditLabel(f, "Asked");
    bool seen = false;
    // Must be installed before close(), which does not return until the box is answered. The click
    // at the end of the handler is what lets it return.
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      seen = true;
      QCOMPARE(box->objectName(), QString("UnsavedEditsBox"));
      QCOMPARE(box->windowTitle(), QString("Unsaved Changes"));
      QCOMPARE(box->text(), QString("The bank has changes that are not stored yet."));
      QCOMPARE(box->informativeText(), QString("Store them before closing?"));
      QStringList buttons;
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      // Sorted so that the check does not hang on the order in which the box lists its buttons.
      buttons.sort();
      QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Store ..."}));
      QCOMPARE(box->defaultButton()->text(), QString("Store ..."));
      box->findChild<QPushButton*>("CancelButton")->click();
    });
    QVERIFY(!f.close());
    // Without this flag the test could pass with no box at all, since the checks inside the
    // handler would simply not run.
    QVERIFY(seen);
    QVERIFY(f.isVisible());
  }
};

QTEST_MAIN(UnsavedEditsTest)
#include "unsaved_edits_test.moc"
