#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include "platform/message_log_view.h"
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/module_state.h"
#include "platform/spin_edit.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "support/disk_limits.h"
#include "support/editor_driver.h"
#include "support/file_test_helpers.h"
#include "support/test_windows.h"
#include "support/scripted_prompts.h"
#include "support/settings_store.h"

namespace {

// Does not check that the file exists; one test asks for a missing one on purpose.
QString Data(const QString& relative) { return QStringLiteral(KNOBRIG_TEST_DATA "/") + relative; }

const QString kRejected = "ERROR: Dump data not taken due to previous error(s)!";
// What the log shows for a source that gives no bytes at all. The expected 4096 bytes are 16
// blocks of 256.
const QStringList kNothingRead = {"ERROR: dump not complete, got only 0 bytes (expected 4096 bytes)!",
                                  "ERROR: dump not complete, got only 0 blocks (expected 16 blocks)!", kRejected};

// Creates the file or replaces its content. True only if every byte was accepted, so a short write
// counts as a failure.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes `bytes` into a pipe whenever a reader has it open, until the object goes.
class PipeFeeder {
 public:
  // Ignoring SIGPIPE holds for the whole process; without it, writing to a pipe whose reader has
  // just left would end the test program. The thread starts in the body, when the members it uses
  // are already initialised.
  PipeFeeder(const QString& pipe, const QByteArray& bytes) : path_(pipe.toLocal8Bit()), bytes_(bytes) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that left before the bytes did
    thread_ = std::thread([this] {
      while (!stop_) {
        // With O_NONBLOCK the open fails at once while nobody reads the pipe, so the loop gets
        // back to stop_. A blocking open would wait for a reader, and the destructor would wait
        // with it.
        const int fd = open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          // The result is kept and cast to void just to avoid a warning about an ignored return
          // value; how much the reader took does not matter here.
          const ssize_t n = write(fd, bytes_.constData(), static_cast<size_t>(bytes_.size()));
          static_cast<void>(n);
          close(fd);
        }
        // A short pause, so that polling for a reader does not keep a processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  // The flag goes first, or join() would never return. The join is needed too: destroying a
  // std::thread that is still joinable ends the program.
  ~PipeFeeder() {
    stop_ = true;
    thread_.join();
  }

 private:
  QByteArray path_;
  QByteArray bytes_;
  // Atomic because the destructor sets it while the thread reads it. The path and the bytes need
  // no lock, as they do not change once the thread runs.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

class SysexFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void openFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("sendType");
    QTest::addColumn<QStringList>("log");  // after the file is opened; "%1" stands for the path
    QTest::addColumn<QString>("bytesToSend");
    QTest::addColumn<QString>("blocksToSend");

    const QString copied = "Copied SysEx Dump to Configuration Structure";
    // A numbered dump has 16 blocks of 265 bytes, 4240 in all. The single-block form carries the
    // same 4096 data bytes with 7 more around them, 4103 in all. The row with another device's
    // message first counts 4246, six bytes more than the dump alone.
    QTest::newRow("numbered 4240 bytes") << Data("valid/numbered-file-bank.syx") << true << "Knobrig64E format"
                                         << QStringList{copied, "'%1' loaded (Knobrig64E format)"} << "4240" << "16";
    QTest::newRow("single block 4103 bytes")
        << Data("valid/single-block-file-bank.syx") << true << "Knobrig64E format"
        << QStringList{copied, "'%1' loaded (Knobrig64E format)"} << "4103" << "1";
    QTest::newRow("other device's sysex first") << Data("valid/foreign-sysex-first.syx") << true << "unknown format"
                                                << QStringList{copied, "'%1' loaded (unknown format)"} << "4246"
                                                << "16";
    const QByteArray bad = ReadFileBytes(Data("invalid/bad-checksum-block7.syx"));
    // Blocks are 265 bytes long: 7 leading bytes, 256 data bytes, the checksum at offset 263 and
    // one closing byte. Index 7 is the eighth block, which the log, counting from 1, calls #8. The
    // expected line is worked out from the file's own bytes.
    const auto* block7 = reinterpret_cast<const uint8_t*>(bad.constData()) + 265 * 7;
    QTest::newRow("bad checksum in block 7")
        << Data("invalid/bad-checksum-block7.syx") << false << "Editor Dump"
        << QStringList{QString::asprintf("ERROR: checksum mismatch in block #8 (actual: %02X, expected: %02X)",
                                         block7[263], bank::BlockChecksum(7, block7 + 7)),
                       kRejected}
        << "4240" << "16";
    // A refused dump leaves the send type and both counters as they were at the start: "Editor
    // Dump", 4240 and 16.
    QTest::newRow("empty file") << Data("invalid/empty.syx") << false << "Editor Dump" << kNothingRead << "4240"
                                << "16";
    // A folder chosen as a file gives no bytes, so it logs the same lines as an empty file.
    QTest::newRow("directory") << Data("invalid") << false << "Editor Dump" << kNothingRead << "4240" << "16";
  }

  void openFile() {
    QFETCH(QString, file);
    QFETCH(bool, taken);
    QFETCH(QString, sendType);
    QFETCH(QStringList, log);
    QFETCH(QString, bytesToSend);
    QFETCH(QString, blocksToSend);
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    AnswerFileDialogs(f, file);
    QTest::mouseClick(f.OpenSysex, Qt::LeftButton);

    // The rows carry "%1" because the message quotes the path of the file opened.
    for (QString& line : log) line.replace("%1", file);
    QCOMPARE(LogLines(f), log);
    QCOMPARE(f.SendType->text(), sendType);
    QCOMPARE(f.BytesToSend->text(), bytesToSend);
    QCOMPARE(f.BlocksToSend->text(), blocksToSend);
    // "Sample Bank" is the bank a new window starts with, so finding it here means that a refused
    // dump changed nothing.
    QCOMPARE(QString::fromStdString(BankImage.bankName()), taken ? "File Bank" : "Sample Bank");
    // Title and open folder follow the file whether or not its dump was taken.
    const QFileInfo info(file);
    QCOMPARE(ShownTitle(f), "RarurAvo : " + info.fileName());
    QCOMPARE(f.SysexOpenDialog.InitialDir, info.absolutePath());
  }

  void unreadableFileCountsAsEmpty() {
    // File permissions do not stop root, so the file would be read and the test would fail for no
    // good reason.
    if (geteuid() == 0) QSKIP("root reads every file");
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.syx");
    QVERIFY(WriteBytes(path, ReadFileBytes(Data("valid/numbered-file-bank.syx"))));
    // An empty set takes away every permission, the owner's read permission included.
    QVERIFY(QFile::setPermissions(path, {}));
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    AnswerFileDialogs(f, path);
    f.OpenSysexClick();
    QCOMPARE(LogLines(f), kNothingRead);
  }

  // A pipe is not read: it would hold the window until something writes to it.
  void pipeCountsAsUnreadable() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.syx");
    // Creates a named pipe, which looks like an ordinary path to the dialog but has no content of
    // its own.
    QCOMPARE(mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
    // Should the window wait for a writer, one comes with a dump, so the test fails instead of hanging.
    PipeFeeder feeder(pipe, ReadFileBytes(Data("valid/numbered-file-bank.syx")));
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    AnswerFileDialogs(f, pipe);
    f.OpenSysexClick();                // chosen in the dialog
    f.OpenChosenSysexFile(pipe);       // given at start
    // Both ways of opening log their own three lines, so the list is expected twice.
    QCOMPARE(LogLines(f), kNothingRead + kNothingRead);
    // The feeder offers a valid dump, so the old bank name shows that nothing was taken from the
    // pipe.
    QCOMPARE(QString::fromStdString(BankImage.bankName()), QString("Sample Bank"));
    QCOMPARE(ShownTitle(f), QString("RarurAvo : pipe.syx"));
  }

  void fileOverTheLimitIsReadUpToIt() {
    // The dump starts 600 bytes before the limit: two blocks and 63 bytes of the third are read.
    QTemporaryDir dir;
    const QString path = dir.filePath("large.syx");
    // Zero bytes fill the file up to 600 before the limit. Of the 600 that are read, two blocks
    // take 530, and the remaining 70 are 7 leading bytes and 63 data bytes. That makes 2 x 256 +
    // 63 = 575, the count in the log.
    QVERIFY(WriteBytes(path, QByteArray(256000 - 600, '\0') + ReadFileBytes(Data("valid/numbered-file-bank.syx"))));
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    AnswerFileDialogs(f, path);
    f.OpenSysexClick();
    // The buffer stops exactly at the limit although the file goes on for another 3640 bytes.
    QCOMPARE(MessageBuffer.byteCount, 256000);
    QCOMPARE(LogLines(f), (QStringList{"ERROR: dump not complete, got only 575 bytes (expected 4096 bytes)!",
                                       "ERROR: dump not complete, got only 2 blocks (expected 16 blocks)!", kRejected}));
  }

  void missingFileOrCancelIsSilent() {
    TestWindows w;
    TForm1& f = *w.form;
    const QStringList log = LogLines(f);
    const QString title = f.windowTitle();
    // A folder that no file in this test lies in, so a change of the start folder would show at
    // the end.
    f.SysexOpenDialog.InitialDir = "/start";
    AnswerFileDialogs(f, Data("valid/no-such-file.syx"));
    f.OpenSysexClick();
    // From here on the dialogs are cancelled, which covers an open and a store. Neither may add a
    // log line or change the title.
    Scripted(f).CancelFiles();
    f.OpenSysexClick();
    f.StoreSysexClick();
    QCOMPARE(LogLines(f), log);
    QCOMPARE(f.windowTitle(), title);
    QCOMPARE(f.SysexOpenDialog.InitialDir, QString("/start"));
  }

  void dialogsCarryTheirSettings() {
    TestWindows w;
    TForm1& f = *w.form;
    QTemporaryDir dir;
    f.SysexOpenDialog.InitialDir = dir.path();
    f.SysexSaveDialog.InitialDir = dir.path();
    const QString title = f.windowTitle();

    bool seen = false;
    // Has to be registered before the click, because the click does not return until the dialog is
    // closed. A failed check inside leaves just the lambda, and `seen` tells whether the dialog
    // came up at all.
    OnNextModal([&](QWidget* modal) {
      auto* d = qobject_cast<QFileDialog*>(modal);
      QVERIFY(d);
      seen = true;
      QCOMPARE(d->objectName(), QString("SysexOpenDialog"));
      QCOMPARE(d->windowTitle(), QString("Open SysEx File"));
      QCOMPARE(d->nameFilters(), (QStringList{"SysEx file (*.syx)", "Any File (*.*)"}));
      QCOMPARE(d->defaultSuffix(), QString("syx"));
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
      // Canonical paths are compared, since the temporary folder may be reached through a symbolic
      // link.
      QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
      // Closes the dialog; until then the click that opened it cannot return.
      d->reject();
    });
    QTest::mouseClick(f.OpenSysex, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(f.windowTitle(), title);

    // Save: pick the banktool type and type a name without extension.
    seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* d = qobject_cast<QFileDialog*>(modal);
      QVERIFY(d);
      seen = true;
      QCOMPARE(d->objectName(), QString("SysexSaveDialog"));
      QCOMPARE(d->windowTitle(), QString("Save SysEx File To ..."));
      QCOMPARE(d->nameFilters(),
               (QStringList{"SysEx file (*.syx)", "banktool .ini file (*.ini)", "Any File (*.*)"}));
      QCOMPARE(d->selectedNameFilter(), QString("SysEx file (*.syx)"));
      QCOMPARE(d->defaultSuffix(), QString("syx"));
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(QFileInfo(d->selectedFiles().value(0)).fileName(), QString("custom.syx"));
      const QString ini = d->nameFilters()[1];
      d->selectNameFilter(ini);
      // selectNameFilter() does not emit the signal, which stands for a choice by the user, so it
      // is sent by hand to let the form change the suffix from syx to ini.
      emit d->filterSelected(ini);
      QCOMPARE(d->defaultSuffix(), QString("ini"));
      // Typed as a user types it: selectFile() leaves the name field alone once it has the focus,
      // which the dialog gets at some point after it is shown.
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name);
      name->selectAll();
      QTest::keyClicks(name, "mybank");
      QCOMPARE(name->text(), QString("mybank"));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's version still runs.
      static_cast<QDialog*>(d)->accept();  // the file dialog's own accept checks the name
    });
    QTest::mouseClick(f.StoreSysex, Qt::LeftButton);
    QVERIFY(seen);
    const QString exported = dir.filePath("mybank.ini");
    // The typed "mybank" got its extension from the suffix that followed the filter.
    QCOMPARE(f.SysexSaveDialog.FileName, exported);
    // FilterIndex counts from 1, so nameFilters()[1] is number 2.
    QCOMPARE(f.SysexSaveDialog.FilterIndex, 2);
    QVERIFY(ReadFileBytes(exported).startsWith("# Export from vKnobrig64E : "));
    QCOMPARE(LogLines(f).last(), "'" + exported + "' saved in bank_tool '.ini' format.");
    QCOMPARE(f.SysexSaveDialog.InitialDir, dir.path());  // the folder of the last store
  }

  // Without a stored folder the dialogs start in the program's folder, or in the user's documents
  // when nothing can be stored beside the program (an installed one's /usr/bin).
  void dialogsStartWhereFilesCanBeStored() {
    QTemporaryDir program;
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    // Puts HOME back even after a failed check or a skip, because the tests that follow run in the
    // same process.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
    qputenv("HOME", home.path().toLocal8Bit());
    QCOMPARE(TForm1::DefaultDialogFolder(program.path()), program.path());
    {
      // The folder stays read-only as long as this object lives; the block ends it before the
      // temporary folders are removed.
      ReadOnlyFolder lock(program.path());
      if (!lock.active()) QSKIP("cannot make a folder read-only here");
      // With no folder for documents in the new home, the home itself is the last resort. Once
      // "Documents" exists it is preferred.
      QCOMPARE(TForm1::DefaultDialogFolder(program.path()), home.path());  // no documents folder yet
      QVERIFY(QDir(home.path()).mkdir("Documents"));
      QCOMPARE(TForm1::DefaultDialogFolder(program.path()), home.filePath("Documents"));
    }
  }

  // A store proposes the opened file's name in the folder last stored in, and that folder is
  // where the next run's store starts.
  void storeProposesTheOpenedNameAndKeepsItsFolder() {
    QTemporaryDir dir;
    {
      TestWindows w;
      TForm1& f = *w.form;
      // Kept to show that opening a file elsewhere does not move the folder where stores start.
      const QString start = f.SysexSaveDialog.InitialDir;
      ScriptedPrompts& prompts = Scripted(f);
      prompts.AnswerOpen(Data("valid/numbered-file-bank.syx"));
      f.OpenSysexClick();
      prompts.AnswerSave(dir.filePath("kept.syx"));
      f.StoreSysexClick();
      // The prompts record each dialog as it was asked for, so the proposed name and folder can be
      // checked after the answer replaced them.
      QCOMPARE(prompts.fileDialogs.last().FileName, QString("numbered-file-bank.syx"));
      QCOMPARE(prompts.fileDialogs.last().InitialDir, start);
      QCOMPARE(f.SysexSaveDialog.InitialDir, dir.path());
      // Writes the settings without closing the window; the next window built stands for the next
      // run of the program.
      f.SaveRegistry();
    }
    TestWindows w;
    QCOMPARE(w.form->SysexSaveDialog.InitialDir, dir.path());
    // Clears the stored folder, which is about to be deleted, so that later tests start from the
    // defaults.
    StoreSettings({});
  }

  void fileErrorBox() {
    TestWindows w;
    TForm1& f = *w.form;
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      seen = true;
      QCOMPARE(box->windowTitle(), QString("File Error"));
      QCOMPARE(box->text(), QString("Can't perform Sysex File Read..."));
      QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
      // Any button would do to close the box; while it is open, ShowFileErrorBox() does not
      // return.
      box->button(QMessageBox::Cancel)->click();
    });
    f.ShowFileErrorBox();
    QVERIFY(seen);
  }

  // One edit: the file holds the bank as the editor shows it, the image and the virtual box's
  // knob count stay as they were.
  void storeKeepsEditsAndRoundTrips() {
    QTemporaryDir dir;
    const QString path = dir.filePath("edited.syx");
    // Declared outside the block because the second window is compared with it after the first has
    // gone.
    bank::BankImage edited;
    {
      TestWindows w;
      TForm1& f = *w.form;
      f.PotNumber->setValue(3);
      TypeInto(f.PotByte1, "77");
      f.BankNameEdit->selectAll();
      QTest::keyClicks(f.BankNameEdit, "Edited Bank");
      QTest::mouseClick(f.AutoSnapshot, Qt::LeftButton);  // a box-wide option: in the image only once sent
      // Copied after the edits and before the store, so the comparison below shows that writing
      // the file does not change the image.
      const bank::BankImage image = BankImage;
      AnswerFileDialogs(f, path, 1);
      QTest::mouseClick(f.StoreSysex, Qt::LeftButton);
      QCOMPARE(LogLines(f).last(), "'" + path + "' saved.");
      // Unlike the image, the bank as shown includes the box-wide option that was just switched
      // off, and the file has to carry it.
      edited = f.BankAsShown();
      QCOMPARE(ReadFileBytes(path), DumpBytes(edited));
      QCOMPARE(BankImage, image);
      QCOMPARE(f.KnobCount, 16);
      QCOMPARE(f.BytesToSend->text(), QString("4240"));
      QCOMPARE(f.BlocksToSend->text(), QString("16"));
    }
    QCOMPARE(edited.encoder(3, bank::kEncByte1), 77);
    QCOMPARE(edited.bankName(), std::string("Edited Bank"));
    // Bit 2 (value 4) of the flags byte belongs to the AutoSnapshot box, which one click has
    // switched off.
    QCOMPARE(edited.at(bank::kSnapshotFlags) & 4, 0);
    // A new window starts from the built-in bank again, so the edits found below can have come
    // from the file alone.
    TestWindows w;
    TForm1& f = *w.form;
    AnswerFileDialogs(f, path);
    f.OpenSysexClick();
    QCOMPARE(f.SendType->text(), QString("Knobrig64E format"));
    QCOMPARE(BankImage, edited);
    QCOMPARE(f.BankNameEdit->text(), QString("Edited Bank"));
    QVERIFY(!f.AutoSnapshot->isChecked());
  }

  // Without edits the store writes the dump as it came, byte for byte, as often as it is stored.
  void plainStoreKeepsTheFile_data() {
    QTest::addColumn<QByteArray>("original");  // empty: the built-in bank of the start
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("blocks");
    const QByteArray single = ReadFileBytes(Data("valid/single-block-file-bank.syx"));
    QTest::newRow("built-in bank") << QByteArray() << 1 << "16";
    QTest::newRow("single block") << single << 1 << "1";
    QTest::newRow("device ID 5") << ReadFileBytes(Data("valid/device-id-5.syx")) << 1 << "16";
    QTest::newRow("other device's sysex first") << ReadFileBytes(Data("valid/foreign-sysex-first.syx")) << 1 << "16";
    QTest::newRow("bits no field shows") << ReadFileBytes(Data("valid/unshown-bits.syx")) << 1 << "16";
    QTest::newRow("single block, any file") << single << 3 << "1";
    // A name cut short by a zero byte, letters after it: the page shows "AB".
    bank::BankImage zeroName = DecodedBank(single);
    const char name[] = "AB\0CDEFGHIJKLMN";
    std::copy(name, name + bank::kBankNameLength, zeroName.bytes.begin() + bank::kBankNameAt);
    QByteArray zeroSingle = single;
    std::copy(zeroName.bytes.begin(), zeroName.bytes.end(), zeroSingle.begin() + 6);
    zeroSingle[5] = char(0x42);  // device ID 4
    QTest::newRow("name with a zero byte") << DumpBytes(zeroName) << 1 << "16";
    QTest::newRow("name with a zero byte, single block, device ID 4") << zeroSingle << 1 << "1";
  }

  void plainStoreKeepsTheFile() {
    QFETCH(QByteArray, original);
    QFETCH(int, filter);
    QFETCH(QString, blocks);
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    if (original.isEmpty()) {
      original = ReadFileBytes(QStringLiteral(KNOBRIG_SOURCE_DIR "/src/app/resources/KR64ESYSEXFILE"));
    } else {
      QVERIFY(WriteBytes(dir.filePath("opened.syx"), original));
      AnswerFileDialogs(f, dir.filePath("opened.syx"));
      f.OpenSysexClick();
      QVERIFY(LogLines(f).last().startsWith("'" + dir.filePath("opened.syx") + "' loaded ("));
    }
    QVERIFY(!original.isEmpty());
    for (const QString name : {"first.syx", "second.syx"}) {
      AnswerFileDialogs(f, dir.filePath(name), filter);
      f.StoreSysexClick();
      QCOMPARE(LogLines(f).last(), "'" + dir.filePath(name) + "' saved.");
      QCOMPARE(ReadFileBytes(dir.filePath(name)), original);
    }
    QCOMPARE(f.BytesToSend->text(), QString::number(original.size()));
    QCOMPARE(f.BlocksToSend->text(), blocks);
    QCOMPARE(f.KnobCount, 16);
    QVERIFY(!f.isWindowModified());
  }

  // An unedited bank whose dump is no longer in the send buffer (an upload that stopped half-way
  // left its own encode there) is encoded again, so the file holds the bank shown.
  void plainStoreAfterAStoppedUploadHoldsTheShownBank() {
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    AnswerFileDialogs(f, Data("valid/single-block-file-bank.syx"));
    f.OpenSysexClick();
    const bank::BankImage shown = f.BankAsShown();
    // The same bank under another name, so its dump has the right form and differs in content.
    // Only a comparison with the bank shown can tell that it is the wrong one.
    bank::BankImage other = shown;
    other.setBankName("Left Behind");
    const QByteArray leftBehind = DumpBytes(other);
    std::copy(leftBehind.begin(), leftBehind.end(), SendBuffer.data.begin());
    // Data and count are set together, so the buffer looks like a complete dump.
    SendBuffer.byteCount = static_cast<int>(leftBehind.size());
    AnswerFileDialogs(f, dir.filePath("bank.syx"), 1);
    f.StoreSysexClick();
    // The file is a fresh encoding of the bank shown, neither the left-over dump nor the single
    // block that was opened.
    QCOMPARE(ReadFileBytes(dir.filePath("bank.syx")), DumpBytes(shown));
  }

  // The names are chosen to disagree with the filter: "a.syx" must hold text, while "b.ini" and
  // "c.txt" must hold a dump.
  void filterAloneChoosesTheFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("text");
    QTest::newRow("banktool type, .syx name") << "a.syx" << 2 << true;
    QTest::newRow("any file, .ini name") << "b.ini" << 3 << false;
    QTest::newRow("sysex type, other name") << "c.txt" << 1 << false;
  }

  void filterAloneChoosesTheFormat() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(bool, text);
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    AnswerFileDialogs(f, dir.filePath(name), filter);
    f.StoreSysexClick();
    const QByteArray bytes = ReadFileBytes(dir.filePath(name));
    if (text) {
      QVERIFY(bytes.startsWith("# Export from vKnobrig64E : "));
    } else {
      QCOMPARE(bytes.size(), 4240);
      // Decoding the file must give back the bank in the editor, which the size alone would not
      // prove.
      QCOMPARE(DecodedBank(bytes), BankImage);
    }
  }

  void failedStoreLosesNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("reason");  // empty: the system's own
    // Six kinds of failure for each of the two formats make 12 rows, since both formats must fail
    // in the same way.
    for (int filter : {1, 2}) {
      const char* kind = filter == 1 ? "syx" : "ini";
      QTest::newRow(qPrintable(QString("device full, %1").arg(kind))) << "device" << filter << "No space left on device";
      QTest::newRow(qPrintable(QString("read-only folder, %1").arg(kind))) << "readonly" << filter << "";
      QTest::newRow(qPrintable(QString("folder is a file, %1").arg(kind))) << "notdir" << filter << "Not a directory";
      QTest::newRow(qPrintable(QString("file-size limit, %1").arg(kind))) << "limit" << filter << "File too large";
      QTest::newRow(qPrintable(QString("disk full, %1").arg(kind))) << "full" << filter << "No space left on device";
      QTest::newRow(qPrintable(QString("pipe without reader, %1").arg(kind)))
          << "pipe" << filter << "No such device or address";
    }
  }

  void failedStoreLosesNothing() {
    QFETCH(QString, where);
    QFETCH(int, filter);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath("out");
    QVERIFY(QDir().mkdir(folder));
    // Declared after the temporary folder, so it is destroyed first and the small file system is
    // gone before the folder is removed.
    std::unique_ptr<SmallFileSystem> disk;
    // The names expected in the folder at the end. Anything else, such as a half-written file,
    // makes the test fail.
    QStringList entries{"bank.syx"};
    if (where == "full") {
      // The first 4 KiB fit, the rest of the file does not.
      disk = std::make_unique<SmallFileSystem>(folder.toStdString(), 16);
      if (!disk->active()) QSKIP("cannot mount a small file system here");
      entries << "filler";
    }
    const QString existing = folder + "/bank.syx";
    QVERIFY(WriteBytes(existing, "old bank"));
    // Done after the old bank is written, which itself needs room on the small disk.
    if (disk) QVERIFY(disk->fill("filler", 4));
    QString path = existing;
    std::unique_ptr<ReadOnlyFolder> lock;
    std::unique_ptr<FileSizeLimit> limit;
    if (where == "device") {
      if (!DevFullIsDevice()) QSKIP("no /dev/full here");
      // Writing to this device always fails as if the disk were full, although opening it works.
      path = "/dev/full";
    } else if (where == "readonly") {
      lock = std::make_unique<ReadOnlyFolder>(folder);
      if (!lock->active()) QSKIP("cannot make a folder read-only here");
    } else if (where == "notdir") {
      // Uses the old bank file as if it were a folder, which the system refuses.
      path = existing + "/bank.syx";
    } else if (where == "limit") {
      // 3072 is less than the 4240 bytes of a dump, so the write breaks off part-way instead of
      // failing at the start.
      limit = std::make_unique<FileSizeLimit>(3072);
      QVERIFY(limit->active());
    } else if (where == "pipe") {
      path = folder + "/pipe";
      QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0644), 0);
      // The pipe itself must survive; a store that put a regular file in its place would be wrong
      // even if it reported an error.
      entries << "pipe";
    }

    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    AnswerFileDialogs(f, path, filter);
    StderrCapture err;
    f.StoreSysexClick();
    QCOMPARE(err.text(), QString("Cannot open output file.\n"));
    // The folder lock and the size limit are lifted before the results are looked at, and before
    // the temporary folder has to be deleted.
    lock.reset();
    limit.reset();

    const QStringList log = LogLines(f);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].startsWith("ERROR: '" + path + "' not saved: "), qPrintable(log[0]));
    if (!reason.isEmpty()) QCOMPARE(log[0], "ERROR: '" + path + "' not saved: " + reason);
    // A store that writes a new file and renames it over the target would replace the device
    // itself. It is put back before the test fails, as other programs use it.
    if (where == "device" && PutBackDevFullIfReplaced()) QFAIL("/dev/full was replaced by a file");
    QCOMPARE(ReadFileBytes(existing), QByteArray("old bank"));
    // Hidden brings up names that start with a dot, and System is needed for the pipe, which Qt
    // leaves out otherwise.
    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    // The expected names are in alphabetical order: "bank.syx", then "filler" or "pipe".
    found.sort();
    QCOMPARE(found, entries);
  }
};

// Provides main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(SysexFilesTest)
#include "sysex_files_test.moc"
