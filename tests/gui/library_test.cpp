// The bank library page: the folder's list, opening by double click, drop and the recent files,
// and "Compare..." with its jump to the page of a difference.
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "app/bank_compare.h"
#include "app/bank_library.h"
#include "app/edit_history.h"
#include "app/module_state.h"
#include "bank/bank_diff.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "library/library_entry.h"
#include "platform/spin_edit.h"
#include "support/file_test_helpers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/scripted_prompts.h"

using Answer = TForm1::UnsavedAnswer;

namespace {

// Starts from the default bank and changes only its name, so against a window that still shows the
// default bank the file differs in one point. The "1 difference from the shown bank" checks rest
// on that.
bank::BankImage Named(const std::string& name) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName(name);
  return im;
}

// Returns the path so a caller can create a file and keep its name in one step, or an empty string
// when the file can't be opened. WriteOnly truncates, so writing to an existing path replaces the
// old dump; the data is on disk when the function returns, because the QFile closes as it goes out
// of scope.
QString WriteBank(const QString& path, const bank::BankImage& image) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(DumpBytes(image));
  return path;
}

// Looked up by object name, so renaming the widget breaks these tests at run time, not when they
// are compiled.
QTreeWidget* List(TForm1& f) { return f.findChild<QTreeWidget*>("LibraryList"); }
QString Summary(TForm1& f) { return f.findChild<QLabel*>("LibrarySummary")->text(); }

// Gives one column from top to bottom as the list shows it, so a comparison checks the sort order
// along with the texts. Column 0 is the number, 1 the bank name, 2 the file's date and 3 the file
// name.
QStringList Column(TForm1& f, int column) {
  QStringList out;
  for (int i = 0; i < List(f)->topLevelItemCount(); ++i) out << List(f)->topLevelItem(i)->text(column);
  return out;
}

// The bank name a user types: an unsaved edit.
void EditBankName(TForm1& f, const QString& text) {
  f.BankNameEdit->setText(text);
  // Delivers what the edit may have posted, so a caller can look at the history or the title
  // straight away.
  QCoreApplication::processEvents();
}

// A drag of `files` onto `target` and, when it is taken, the drop.
bool DropFiles(QWidget* target, const QStringList& files) {
  // sendEvent returns only after the handlers have run, so the mime data can live on the stack for
  // both events.
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  mime.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A refused drag never gets a drop, as with a real mouse. A true result at the end says only
  // that the drop was taken; the callers wait for the opening itself with QTRY_COMPARE.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Scrolls first because the item's rectangle is in viewport coordinates and lies outside the
// viewport for a row out of view. The click goes to the viewport, which is the widget that gets an
// item view's mouse events.
void ClickRow(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

}  // namespace

// Each test builds its own window and works in its own temporary folder; what could pass from one
// to the next is the settings store, which is reset before each of them.
class LibraryTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function. Without it a library folder or recent files kept
  // by one test would turn up in the next one's window.
  void init() { StoreSettings({}); }

  void pageComesAfterTheEditorPages() {
    TestWindows w;
    TForm1& f = *w.form;
    QTabWidget* tabs = f.PageControl1;
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    QCOMPARE(captions, (QStringList{"MIDI Transfer", "Box Config", "Encoders", "Buttons", "Help", "Library"}));
    // The exact size catches a library page whose contents would force the window to grow.
    QCOMPARE(f.size(), QSize(578, 455));
    QCOMPARE(tabs->currentWidget(), f.FileSheet);
  }

  void listFollowsTheFolder() {
    QTemporaryDir dir;
    WriteBank(dir.filePath("02 - Lead.syx"), Named("Lead"));
    // Creates an empty file that is no bank. The one-row comparisons below fail if it gets into
    // the list.
    QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.Library->SetFolder(dir.path());
    f.PageControl1->setCurrentWidget(f.Library->Page);
    // The number comes from the front of the file name and the name from the bank inside: "02 -
    // Lead.syx" gives "02" here and "bank 2" in the summary.
    QCOMPARE(Column(f, 0), QStringList{"02"});
    QCOMPARE(Column(f, 1), QStringList{"Lead"});
    QCOMPARE(Column(f, 3), QStringList{"02 - Lead.syx"});
    QCOMPARE(Column(f, 2).first(), QFileInfo(dir.filePath("02 - Lead.syx")).lastModified().toString("yyyy-MM-dd hh:mm"));

    ClickRow(List(f), 0);
    QVERIFY2(Summary(f).startsWith("02 - Lead.syx: \"Lead\", bank 2: 16 blocks, 4240 bytes, Knobrig64E format\nModified "),
             qPrintable(Summary(f)));
    // 16 blocks of 265 bytes make the 4240 above; the one difference is the name, as the window
    // still shows the default bank.
    QVERIFY2(Summary(f).endsWith(", 1 difference from the shown bank"), qPrintable(Summary(f)));

    // Written as a backup writes: beside the target, then renamed.
    WriteBank(dir.filePath("01 - Bass.syx.part"), Named("Bass"));
    // The new file sorts before the selected one, which moves from row 0 to row 1. The check after
    // it therefore fails if the selection is kept by row and not by file.
    QFile::rename(dir.filePath("01 - Bass.syx.part"), dir.filePath("01 - Bass.syx"));
    QTRY_COMPARE(Column(f, 1), (QStringList{"Bass", "Lead"}));
    QCOMPARE(Library(f)->SelectedFile(), dir.filePath("02 - Lead.syx"));  // the selection stays

    // Neither the file's name nor its length of 4240 bytes changes, so the list has to notice new
    // contents, not just files that come and go.
    WriteBank(dir.filePath("02 - Lead.syx"), Named("Lead Two"));  // rewritten in place
    QTRY_COMPARE(Column(f, 1), (QStringList{"Bass", "Lead Two"}));
    // 100 bytes end inside the first block of 265. The file keeps its row, with a placeholder for
    // the bank name.
    QFile(dir.filePath("02 - Lead.syx")).resize(100);
    QTRY_COMPARE(Column(f, 1), (QStringList{"Bass", "(no valid bank)"}));
    QFile::remove(dir.filePath("01 - Bass.syx"));
    QTRY_COMPARE(Column(f, 3), QStringList{"02 - Lead.syx"});

    // The folder is kept for the next run.
    QCOMPARE(ProgramSettings().value("LIBRARY_FOLDER").toString(), dir.path());
  }

  void doubleClickOpensAfterTheQuestion() {
    QTemporaryDir dir;
    const QString lead = WriteBank(dir.filePath("02 - Lead.syx"), Named("Lead"));
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.Library->SetFolder(dir.path());
    f.PageControl1->setCurrentWidget(f.Library->Page);
    EditBankName(f, "Mine");
    QVERIFY(f.History->Modified());

    // A view opens nothing on a double click unless the same item was pressed before, so a plain
    // click goes first. The position is worked out anew on each call, as the list may have been
    // rebuilt.
    auto doubleClick = [&] {
      QTreeWidget* list = List(f);
      const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    {
      // Each step has its own block, so its question recorder starts empty and its answer ends
      // with the block.
      UnsavedQuestions q(f, Answer::Cancel);
      doubleClick();
      QCOMPARE(q.asked, QStringList{"Store them before opening another file?"});
      QCOMPARE(f.BankNameEdit->text(), QString("Mine"));
    }
    {
      UnsavedQuestions q(f, Answer::Discard);
      doubleClick();
      QCOMPARE(q.asked.size(), 1);
      QCOMPARE(f.BankNameEdit->text(), QString("Lead"));
      QCOMPARE(ShownTitle(f), QString("RarurAvo : 02 - Lead.syx"));
      QCOMPARE(LogLines(f).last(), QString("'%1' loaded (Knobrig64E format)").arg(lead));
    }
    {
      UnsavedQuestions q(f, Answer::Discard);  // nothing unsaved now: no question; Enter opens as well
      // The new name makes the second opening visible: with the old file the field would read
      // "Lead" whether or not Enter did anything.
      WriteBank(lead, Named("Lead Again"));
      List(f)->setFocus();
      QTest::keyClick(List(f), Qt::Key_Return);
      QVERIFY(q.asked.isEmpty());
      QCOMPARE(f.BankNameEdit->text(), QString("Lead Again"));
    }
  }

  // A name that is no valid text in the file system's encoding is opened by its bytes.
  void fileNamedInNoEncodingOpens() {
    QTemporaryDir dir;
    // The escape ends at the dot, which is no hex digit, so the name holds the single byte E9.
    const QByteArray name = "03 - Caf\xe9.syx";  // Latin-1, not UTF-8
    const QByteArray path = QFile::encodeName(dir.path()) + "/" + name;
    {
      QFile file;
      // Created through fopen because a QString name would be encoded again and could not give
      // this byte. AutoCloseHandle lets QFile close the handle, and the block ends before the
      // folder is listed, so the dump is complete by then.
      QVERIFY(file.open(fopen(path.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
      QVERIFY(file.write(DumpBytes(Named("Cafe"))) == 4240);
    }
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.Library->SetFolder(dir.path());
    f.PageControl1->setCurrentWidget(f.Library->Page);
    QCOMPARE(Column(f, 1), QStringList{"Cafe"});
    QVERIFY(!Column(f, 2).first().isEmpty());  // its date
    ClickRow(List(f), 0);
    QVERIFY2(Summary(f).endsWith(", 1 difference from the shown bank"), qPrintable(Summary(f)));
    QTest::mouseClick(f.findChild<QPushButton*>("LibraryOpen"), Qt::LeftButton);
    QCOMPARE(f.BankNameEdit->text(), QString("Cafe"));
    // Compared with Qt's own decoding of the bytes, as the text shown for the invalid byte is not
    // the point here.
    QCOMPARE(ShownTitle(f), "RarurAvo : " + QFile::decodeName(name));
    QCOMPARE(LogLines(f).last(), QString("'%1' loaded (Knobrig64E format)").arg(QFile::decodeName(path)));
  }

  void dropOpensASyxFileAnywhere() {
    QTemporaryDir dir;
    // The extension in capitals checks that case doesn't matter.
    const QString pads = WriteBank(dir.filePath("Pads.SYX"), Named("Pads"));
    const QString text = dir.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();

    QVERIFY(!DropFiles(f.FileSheet, {text}));  // not a bank file: not taken
    // Onto a text field, which would otherwise take the path as text.
    QVERIFY(DropFiles(f.BankNameEdit, {text, pads}));
    // Waits, as the drop may be accepted before the file is opened. The text file came first in
    // the drag, so the bank file was picked out of the list.
    QTRY_COMPARE(f.BankNameEdit->text(), QString("Pads"));
    QCOMPARE(ShownTitle(f), QString("RarurAvo : Pads.SYX"));

    EditBankName(f, "Mine");
    // In place before the drop, so the question finds its answer whenever the event loop brings it
    // up.
    UnsavedQuestions q(f, Answer::Cancel);
    QVERIFY(DropFiles(f.ListBox, {pads}));
    QTRY_COMPARE(q.asked.size(), 1);
    QCOMPARE(f.BankNameEdit->text(), QString("Mine"));
  }

  void recentFilesKeepTheLastTenAcrossRuns() {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 1; i <= 11; ++i) files << WriteBank(dir.filePath(QString("bank%1.syx").arg(i)), Named(std::string("B").append(std::to_string(i))));
    QStringList newestFirst;
    {
      TestWindows w;
      TForm1& f = *w.form;
      for (const QString& file : files) f.OpenChosenSysexFile(file);
      f.OpenChosenSysexFile(files[3]);  // again: to the front, once
      // After eleven openings the list holds bank11 down to bank2, bank1 having dropped out.
      // Opening files[3], bank4, again moves it from the middle to the front, and the length stays
      // ten.
      newestFirst = QStringList{files[3], files[10], files[9], files[8], files[7], files[6], files[5], files[4], files[2], files[1]};
      QCOMPARE(f.Library->RecentFiles(), newestFirst);

      // A rejected file is not one the user would open again; a stored one is.
      QFile bad(dir.filePath("bad.syx"));
      QVERIFY(bad.open(QIODevice::WriteOnly));
      // 500 bytes are one whole block of 265 and part of a second, which is no complete bank.
      bad.write(DumpBytes(bank::DefaultBankImage()).left(500));
      bad.close();
      f.OpenChosenSysexFile(bad.fileName());
      QCOMPARE(f.Library->RecentFiles(), newestFirst);
      AnswerFileDialogs(f, dir.filePath("stored.syx"));
      f.StoreSysexClick();
      newestFirst.prepend(dir.filePath("stored.syx"));
      // Storing adds an eleventh entry, so the oldest, bank2, falls off the end.
      newestFirst.removeLast();
      QCOMPARE(f.Library->RecentFiles(), newestFirst);
      f.close();
    }
    QCOMPARE(ProgramSettings().value("RECENT_FILE_1").toString(), newestFirst.first());
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(f.Library->RecentFiles(), newestFirst);

    // Offered on the page; a file gone since says so and leaves the list.
    auto* menu = f.findChild<QMenu*>("RecentFilesMenu");
    QVERIFY(menu);
    // Sent by hand so the menu gets its entries without popping up and waiting for the user.
    emit menu->aboutToShow();
    QStringList shown;
    for (QAction* a : menu->actions()) shown << a->text();
    QCOMPARE(shown.mid(0, 2), (QStringList{"stored.syx", "bank4.syx"}));
    QVERIFY(shown.contains("Clear Recent Files"));
    QFile::remove(files[3]);
    // Entry 1 is bank4.syx, the file just removed; entry 0 is stored.syx, used below.
    menu->actions()[1]->trigger();
    QCOMPARE(LogLines(f).last(), QString("'%1' no longer exists.").arg(files[3]));
    QVERIFY(!f.Library->RecentFiles().contains(files[3]));
    menu->actions()[0]->trigger();
    QCOMPARE(f.BankNameEdit->text(), QString("B4"));  // stored.syx holds the bank shown then
  }

  void compareListsTheDifferencesAndJumpsToThem() {
    QTemporaryDir dir;
    bank::BankImage other = Named("Live");
    // Encoders count from 0 here but show as group and place, 16 to a group: 20 = 16 + 4 is the
    // fifth of group 2, "2.5". Button 9 below shows as 10 likewise.
    other.encoder(20, bank::kEncMax) = 0x40;
    other.button(9, bank::kButtMode) = 2;
    // A pattern takes 128 bytes and an entry 4, so this is pattern #2, entry #4. Only the entry's
    // first byte changes, which is the high one: 003E becomes 113E.
    other.at(0x400 + 128 * 1 + 4 * 3) = 0x11;
    const QString file = WriteBank(dir.filePath("07 - Live.syx"), other);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    AnswerFileDialogs(f, file);  // "Compare..." "With a File..."
    f.Library->CompareWithFileClick();
    BankCompareWindow* c = f.Library->CompareWindow();
    QVERIFY(c->isVisible());
    // The file's morph bank 0 shows as 1, as the editor shows it once opened: not a difference.
    QStringList lines;
    for (int i = 0; i < c->Lines->count(); ++i) lines << c->Lines->item(i)->text();
    QCOMPARE(lines, (QStringList{"Bank name: \"Sample Bank\" -> \"Live\"", "Encoder 2.5 Max: 7F -> 40",
                                 "Button 10 Mode: ON/OFF -> TOGGLE", "LED Pattern #2 Entry #4: 003E -> 113E"}));
    QCOMPARE(c->Heading->text(), QString("4 differences between the shown bank and '07 - Live.syx' (shown -> other):"));
    QVERIFY(HeadingOnOneLine(*c));

    // The start of the text must fit exactly one line, or the click could land on another
    // difference.
    auto click = [&](const QString& start) {
      const QList<QListWidgetItem*> items = c->Lines->findItems(start, Qt::MatchStartsWith);
      QVERIFY2(items.size() == 1, qPrintable(start));
      c->Lines->scrollToItem(items[0]);
      QTest::mouseClick(c->Lines->viewport(), Qt::LeftButton, {}, c->Lines->visualItemRect(items[0]).center());
    };
    click("Encoder 2.5 Max: 7F -> 40");
    QCOMPARE(f.PageControl1->currentWidget(), f.PotSettings);
    QCOMPARE(f.PotNumber->value(), 20);
    click("Button 10 Mode:");
    QCOMPARE(f.PageControl1->currentWidget(), f.ButtSettings);
    QCOMPARE(f.ButtNumber->value(), 9);
    click("LED Pattern #2 Entry #4:");
    QCOMPARE(f.PageControl1->currentWidget(), f.BoxSettingsTabsheet);
    // Pattern and entry fields count from 1, so they match the line's numbers, unlike the encoder
    // and button fields above.
    QCOMPARE(f.LEDPattern_Nr->value(), 2);
    QCOMPARE(f.LEDPattern_Entry->value(), 4);
    // The LED pattern's jump already ended on the page that holds the bank name. Leaving it first
    // makes the next check prove a jump.
    f.PageControl1->setCurrentWidget(f.FileSheet);
    click("Bank name:");
    QCOMPARE(f.PageControl1->currentWidget(), f.BoxSettingsTabsheet);
    QVERIFY(!f.History->Modified());  // looking changes nothing

    // The shown bank itself, from a library entry: nothing to list.
    const QString same = WriteBank(dir.filePath("01 - Same.syx"), f.BankAsShown());
    f.Library->SetFolder(dir.path());
    // "01 - Same.syx" sorts before "07 - Live.syx", so it is row 0.
    List(f)->setCurrentItem(List(f)->topLevelItem(0));
    QCOMPARE(f.Library->SelectedFile(), same);
    f.Library->CompareWithSelectedEntry();
    QCOMPARE(c->Heading->text(), QString("No differences: '01 - Same.syx' holds the bank shown in the editor."));
    QCOMPARE(c->Lines->count(), 0);

    QFile broken(dir.filePath("broken.syx"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("\xF0\x00\xF7");
    broken.close();
    f.Library->CompareWithFile(broken.fileName());
    QVERIFY2(c->Heading->text().startsWith("Nothing to compare: 'broken.syx' holds no bank (ERROR: "), qPrintable(c->Heading->text()));
  }

  void compareWithTheBankReceivedFromTheBox() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.Library->CompareWithReceivedBank();
    QCOMPARE(f.Library->CompareWindow()->Heading->text(),
             QString("Nothing to compare: the box holds no bank (no bank has been received from the box yet)."));

    f.MidiIn1SysEx(DumpBytes(Named("From Box")));
    QCOMPARE(f.BankNameEdit->text(), QString("From Box"));
    // Changes only the shown bank. The received one must be kept apart from it, or the comparison
    // would find nothing.
    EditBankName(f, "Edited");
    f.Library->CompareWithReceivedBank();
    BankCompareWindow* c = f.Library->CompareWindow();
    QCOMPARE(c->Lines->count(), 1);
    QCOMPARE(c->Lines->item(0)->text(), QString("Bank name: \"Edited\" -> \"From Box\""));
    QCOMPARE(c->Heading->text(), QString("1 difference between the shown bank and the bank received from the box (shown -> other):"));
    QVERIFY(HeadingOnOneLine(*c));
  }

 private:
  static BankLibrary* Library(TForm1& f) { return f.Library; }
  // The compare window's heading is shown whole on one line at the window's default size.
  static bool HeadingOnOneLine(BankCompareWindow& c) {
    // Lays the window out now; otherwise the heading's width could still be the one from before
    // its text was set.
    c.layout()->activate();
    const QFontMetrics m(c.Heading->font());
    const bool fits = c.Heading->width() >= m.horizontalAdvance(c.Heading->text());
    // A failed QVERIFY tells only that the result was false, so the two widths are printed here.
    if (!fits) qWarning("heading %d px wide for %d px of text", c.Heading->width(), m.horizontalAdvance(c.Heading->text()));
    return fits;
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LibraryTest)
#include "library_test.moc"
