// The command-line tool on bank files: check, export, import, diff, run as the real program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "support/disk_limits.h"
#include "support/program_runner.h"
#include "support/test_windows.h"

namespace {

// Runs one fresh process of the tool to its end; input is what it reads on standard input. Runs
// share nothing but the files and the output that a test hands from one to the next.
ProgramRun Cli(const QStringList& args, const QByteArray& input = {}) { return RunProgram(KNOBRIG_CLI, args, input); }


// The text without its first two lines, the release and the date.
QByteArray WithoutHeader(const QByteArray& text) {
  // Each round moves at past one CRLF: for "a\r\nb\r\nc" it goes 0, 3, 6 and "c" is left. The text
  // needs at least two CRLFs, because indexOf gives -1 when it finds none and at then becomes 1.
  int at = 0;
  for (int i = 0; i < 2; ++i) at = text.indexOf("\r\n", at) + 2;
  return text.mid(at);
}

// A bank in which every field that the text carries differs from the default bank.
bank::BankImage EveryFieldChanged() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("Every Field Set!");
  for (int n = 0; n < bank::kEncoderCount; ++n) {
    // The remainder keeps the value within 0x10 to 0x7F, so it fits into a SysEx data byte, which
    // has seven bits.
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 + n % 0x70);
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(127 - n);
    // Min runs from 1 to 64 and Max, on the next line, from 67 to 126, so Min stays below Max for
    // every n.
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(n % 64 + 1);
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(126 - n % 60);
    // Setting the low bit makes the value odd and so never 0; encoders 6 and 7 both get 7.
    im.encoderValue(n) = static_cast<uint8_t>(n | 1);
    // The 1 + remainder forms here and in the next two lines walk through the settings from 1 up
    // and never give 0.
    im.setEncMode(n, 1 + n % 5);
    im.setEncSpeed(n, 1 + n % 2);
    im.setLedMode(n, 1 + n % 3);
    im.labelFormat(n) = bank::LabelFormatLetter(n % 6);
    // Quotes, an ampersand and brackets are characters that a text format may use as marks of its
    // own, so the round trip also tests how labels are quoted. The number tells the labels apart.
    im.setLabelText(n, bank::Format("\"L\" %d&[x]", n));
  }
  for (int b = 0; b < bank::kButtonCount; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x7F - b);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(b + 3);
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(b * 2);
    // Alternates between modes 1 and 2; the diff test below shows 2 printed as TOGGLE.
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(1 + b % 2);
  }
  for (int p = 0; p < bank::kPatternCount; ++p) {
    // The operator ~ works on an int, so the cast cuts the result back to 16 bits: 0x0001 becomes
    // 0xFFFE. With all bits flipped no mask can equal its default.
    for (int e = 0; e < bank::kPatternEntryCount; ++e) im.setLedMask(p, e, static_cast<uint16_t>(~im.ledMask(p, e)));
  }
  // The map is addressed from 1, hence the loop bounds. The values fall 23, 22, 21 and so on, all
  // different, so two swapped entries would show.
  for (int j = 1; j <= bank::kSroutCount; ++j) im.setNibblePair(bank::SroutMapOffset(j), 24 - j);
  bank::GlobalOptions o;
  o.mergerMode = 2;
  o.touchsensorMode = 2;
  o.sendPCOnBankChange = o.receivePCForBankChange = o.snapShotAtPowerOn = true;
  o.globalMidiChannel = 16;
  o.touchsensorSensitivity = 32;
  o.morphBank = 64;
  // The options set in o reach the image only through this call, so it has to come after the last
  // assignment to o.
  bank::RewriteGlobalSettings(im, o);
  return im;
}

}  // namespace

// Tests the tool from outside: a test writes its input into dir_, runs the program through Cli and
// compares exit code, both output streams and the files left behind. Qt Test calls the private
// slots in order of declaration and runs a slot once per row of the slot with the same name plus
// _data. One object serves them all, so dir_ and the files in it last from slot to slot; a test
// therefore writes the inputs it needs itself.
class CliFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Opening with WriteOnly empties an existing file, so a name can be used again by a later test.
  // The local QFile closes, and so flushes, on return, before the tool can be started on the path.
  // QVERIFY cannot stand here, because it returns without a value; a failed open ends the whole
  // program instead.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write a fixture");
    f.write(bytes);
    return path;
  }

 private slots:
  // Help and version requests exit with 0 and write to standard output; wrong usage exits with 2
  // and writes to standard error. In each row one of the two expected beginnings is empty, which
  // demands silence on that stream.
  void usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("outStart");
    QTest::addColumn<QString>("errStart");
    QTest::newRow("no command") << QStringList{} << 2 << "" << "Usage: knobrig64e COMMAND";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: knobrig64e COMMAND" << "";
    // Only the beginning up to "0." is compared, so a new minor version does not break the row.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "knobrig64e 0." << "";
    QTest::newRow("command help") << QStringList{"import", "--help"} << 0 << "Usage: knobrig64e import FILE.ini" << "";
    QTest::newRow("help command") << QStringList{"help", "receive"} << 0 << "Usage: knobrig64e receive --port" << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "knobrig64e: unknown command 'frobnicate'";
    QTest::newRow("unknown option") << QStringList{"check", "--bogus", "a.syx"} << 2 << ""
                                    << "knobrig64e check: unknown option '--bogus'";
    // The option is given in its short form, but the message names the long one.
    QTest::newRow("missing value") << QStringList{"export", "a.syx", "-o"} << 2 << ""
                                   << "knobrig64e export: option '--output' needs a value";
    QTest::newRow("no file") << QStringList{"check"} << 2 << "" << "knobrig64e check: no file given";
    QTest::newRow("send with one port") << QStringList{"send", "a.syx", "--in", "Box"} << 2 << ""
                                        << "knobrig64e send: give the box's MIDI port with --port NAME (or --in NAME "
                                           "and --out NAME)";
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
    const QByteArray good = DumpBytes(bank::DefaultBankImage());
    QByteArray badChecksum = good;
    // A dump is 16 blocks of 265 bytes, and in each the checksum is at offset 263, just before the
    // closing F7. Index 7 is the eighth block, so byte 2118 changes. Flipping the lowest bit keeps
    // it a valid data byte, so only the checksum test can object.
    badChecksum[265 * 7 + 263] = static_cast<char>(badChecksum[265 * 7 + 263] ^ 0x01);
    // The message calls the stored byte "actual" and the computed one "expected". The undamaged
    // dump holds the computed value, and the stored one is that value with its lowest bit flipped.
    const int expected = static_cast<uint8_t>(good[265 * 7 + 263]);
    QTest::newRow("good") << good << 0
                          << QStringList{"Copied SysEx Dump to Configuration Structure", "'%1' loaded (Knobrig64E format)"};
    QTest::newRow("bad checksum") << badChecksum << 1
                                  << QStringList{QString::asprintf("ERROR: checksum mismatch in block #8 (actual: %02X, "
                                                                   "expected: %02X)",
                                                                   expected ^ 1, expected),
                                                 "ERROR: Dump data not taken due to previous error(s)!"};
    // 3000 bytes hold 11 whole blocks (2915 bytes) and 85 bytes of the twelfth. A block carries
    // 256 bank bytes after a header of 7, so the count is 11 * 256 + (85 - 7) = 2894.
    QTest::newRow("truncated") << good.left(3000) << 1
                               << QStringList{"ERROR: dump not complete, got only 2894 bytes (expected 4096 bytes)!",
                                              "ERROR: dump not complete, got only 11 blocks (expected 16 blocks)!",
                                              "ERROR: Dump data not taken due to previous error(s)!"};
    // A complete SysEx message that is no dump block counts as nothing received, hence 0 bytes and
    // 0 blocks.
    QTest::newRow("foreign") << QByteArray::fromHex("f043104c00007e00f7") << 1
                             << QStringList{"ERROR: dump not complete, got only 0 bytes (expected 4096 bytes)!",
                                            "ERROR: dump not complete, got only 0 blocks (expected 16 blocks)!",
                                            "ERROR: Dump data not taken due to previous error(s)!"};
    // A leading foreign message does not stop the dump from loading, and the exit code stays 0;
    // only the format named in the last line changes.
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
    // The copy is needed because replace works in place and l is const.
    for (const QString& l : lines) want << QString(l).replace("%1", path);
    QCOMPARE(r.outLines(), want);
  }

  // With several files each line on standard output starts with the file it is about, in the order
  // of the arguments. A bad file does not stop the run, but one is enough for exit code 1. A file
  // that cannot be opened is reported on standard error instead.
  void checkSeveralFilesNamesEachLine() {
    const QString good = write("good.syx", DumpBytes(bank::DefaultBankImage()));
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

  void exportIsTheWindowsExport() {
    const QString syx = write("default.syx", DumpBytes(bank::DefaultBankImage()));
    const ProgramRun r = Cli({"export", syx});
    QCOMPARE(r.exitCode, 0);
    const QByteArray golden = ReadFileBytes(KNOBRIG_TEST_DATA "/export/default-bank.ini");
    // Stops here if the golden text came back empty, so that the comparison below has something to
    // compare with.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(WithoutHeader(r.out), WithoutHeader(golden));
    // The comparison above leaves out the first two lines because release and date vary; here
    // their fixed beginnings are checked.
    QVERIFY(r.out.startsWith("# Export from vKnobrig64E : Release : "));
    QVERIFY(r.out.mid(r.out.indexOf("\r\n") + 2).startsWith("# Data Generated on : "));

    const QString ini = dir_.filePath("default.ini");
    // The same export through -o must give the same text in the file as on standard output.
    QCOMPARE(Cli({"export", syx, "-o", ini}).exitCode, 0);
    QCOMPARE(WithoutHeader(ReadFileBytes(ini)), WithoutHeader(golden));
  }

  void importOfTheGoldenExportGivesTheDefaultBank() {
    const QString out = dir_.filePath("imported.syx");
    const ProgramRun r = Cli({"import", KNOBRIG_TEST_DATA "/export/default-bank.ini", "-o", out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty() && r.err.isEmpty());
    const QByteArray dump = ReadFileBytes(out);
    QCOMPARE(dump.size(), 4240);
    // The default bank stores morph bank 0, which the editor shows, and so exports, as 1.
    bank::BankImage shown = bank::DefaultBankImage();
    shown.setNibblePair(bank::kMorphBankAt, 1);
    bool accepted = false;
    QVERIFY(DecodedBank(dump, &accepted) == shown);
    QVERIFY(accepted);
    // Equal banks could still come from dumps that differ in their framing; comparing the bytes
    // covers headers and checksums too.
    QCOMPARE(dump, DumpBytes(shown));
  }

  // Sends a bank through export and import and expects it back unchanged. Since its fields differ
  // from the default, a field that either direction dropped would come back different.
  void everyFieldRoundTrips() {
    const bank::BankImage changed = EveryFieldChanged();
    const QString syx = write("changed.syx", DumpBytes(changed));
    const ProgramRun text = Cli({"export", syx});
    QCOMPARE(text.exitCode, 0);
    // Through standard input and output as well: export | import.
    const ProgramRun back = Cli({"import", "-"}, text.out);
    QCOMPARE(back.exitCode, 0);
    bool accepted = false;
    QVERIFY(DecodedBank(back.out, &accepted) == changed);
    QVERIFY(accepted);
    // Makes sure that the equality above was not reached with two default banks, which would prove
    // nothing.
    QVERIFY(DecodedBank(back.out) != bank::DefaultBankImage());
  }

  void malformedTextIsRejectedAndNothingWritten() {
    QByteArray text = ReadFileBytes(KNOBRIG_TEST_DATA "/export/default-bank.ini");
    // Spoils the mode of one button. If the golden file no longer held this line, replace would
    // change nothing, the import would succeed and the exit code check below would fail. The bad
    // word starts after 17 characters, which gives column 18 in the message.
    text.replace("   17 = FF 08 41 @OnOff", "   17 = FF 08 41 @Sometimes");
    const QString ini = write("broken.ini", text);
    const QString out = write("existing.syx", "old bytes");
    const ProgramRun r = Cli({"import", ini, "-o", out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), (QStringList{ini + ":196: unknown button mode '@Sometimes' (expected @OnOff, @OnOnly, @Toggle) "
                                              "(column 18)",
                                        "knobrig64e: '" + ini + "' rejected; nothing written"}));
    QCOMPARE(ReadFileBytes(out), QByteArray("old bytes"));
    // Looks for names that start with a dot, the form a temporary file would have. dir_ is shared,
    // so a leftover from an earlier test would be found as well.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")), QStringList{});  // no temporary left
  }

  void writeFailureIsReported() {
    const QString syx = write("default.syx", DumpBytes(bank::DefaultBankImage()));
    // The parent folders do not exist, and the tool is expected to report that rather than create
    // them.
    const QString out = dir_.filePath("no/such/folder/out.ini");
    const ProgramRun r = Cli({"export", syx, "-o", out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), QStringList{"knobrig64e: cannot write '" + out + "': No such file or directory"});
  }

  // A failed write leaves the old file byte for byte; both writing commands, every way to fail.
  void failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    for (const char* command : {"export", "import"}) {
      QTest::newRow(qPrintable(QString("%1, file-size limit").arg(command))) << command << "limit" << "File too large";
      QTest::newRow(qPrintable(QString("%1, disk full").arg(command))) << command << "full" << "No space left on device";
      QTest::newRow(qPrintable(QString("%1, device full").arg(command)))
          << command << "device" << "No space left on device";
    }
  }
  void failedWriteKeepsTheOldFile() {
    QFETCH(QString, command);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    // Export reads a dump and import reads a text, so the input depends on the command.
    const QString input = command == "export" ? write("in.syx", DumpBytes(bank::DefaultBankImage()))
                                              : QString(KNOBRIG_TEST_DATA "/export/default-bank.ini");
    // A folder of its own, because the test ends by comparing the full list of entries in it.
    QTemporaryDir dir;
    const QString folder = dir.filePath("out");
    QVERIFY(QDir().mkdir(folder));
    // Declared after dir and so destroyed before it: the small file system goes first, then the
    // folder it was mounted on.
    std::unique_ptr<SmallFileSystem> disk;
    QStringList entries{"bank"};
    if (where == "full") {
      disk = std::make_unique<SmallFileSystem>(folder.toStdString(), 16);
      if (!disk->active()) QSKIP("cannot mount a small file system here");
      entries << "filler";
    }
    const QString existing = folder + "/bank";
    QFile old(existing);
    // Order matters: the old file is written after the mount, so that it lies on the small disk,
    // and before the disk is filled, while there is still room for it.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old bank") == 8);
    old.close();
    if (disk) QVERIFY(disk->fill("filler", 4));
    QString out = existing;
    if (where == "device") {
      if (!DevFullIsDevice()) QSKIP("no /dev/full here");
      out = "/dev/full";
    }
    ProgramRun r;
    {
      // The limit lasts only for this block, so the checks after it run without it. An imported
      // dump has 4240 bytes and passes the 3072 allowed partway through the write.
      std::unique_ptr<FileSizeLimit> limit;
      if (where == "limit") limit = std::make_unique<FileSizeLimit>(3072);
      r = Cli({command, input, "-o", out});
    }
    // Comes before the other checks because a failing QCOMPARE leaves the function at once, and
    // /dev/full would then not be put back.
    if (where == "device" && PutBackDevFullIfReplaced()) QFAIL("/dev/full was replaced by a file");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), QStringList{"knobrig64e: cannot write '" + out + "': " + reason});
    QCOMPARE(ReadFileBytes(existing), QByteArray("old bank"));
    // Hidden and system entries are listed too, so a temporary file left by the failed write would
    // show as an extra name.
    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    found.sort();
    QCOMPARE(found, entries);
  }

  // A pipe, also behind a link, is written through, not replaced by a file.
  void pipeIsWrittenInPlace() {
    const QString syx = write("pipe-in.syx", DumpBytes(bank::DefaultBankImage()));
    const QString pipe = dir_.filePath("pipe");
    const QString link = dir_.filePath("to-pipe.ini");
    QCOMPARE(mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
    QVERIFY(QFile::link(pipe, link));
    // Opening a pipe for reading normally waits for a writer; O_NONBLOCK returns at once. The open
    // reader in turn lets the tool open the pipe for writing without waiting.
    const int reader = open(pipe.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const ProgramRun r = Cli({"export", syx, "-o", link});
    QCOMPARE(r.exitCode, 0);
    QByteArray text(65536, '\0');
    // The tool has already ended, but its text stays in the pipe as long as the reader is open.
    // Nothing is read while the tool runs, so the whole export has to fit into the pipe's buffer.
    const ssize_t n = read(reader, text.data(), text.size());
    close(reader);
    QVERIFY(n > 0);
    QCOMPARE(WithoutHeader(text.left(n)), WithoutHeader(ReadFileBytes(KNOBRIG_TEST_DATA "/export/default-bank.ini")));
    struct stat st {};
    // lstat looks at the path itself, so a regular file put in place of the pipe would be noticed;
    // the next line checks the same for the link.
    QVERIFY(lstat(pipe.toLocal8Bit().constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    QVERIFY(QFileInfo(link).isSymLink());
  }

  void diffOfThreeFieldsPrintsThreeLines() {
    bank::BankImage changed = bank::DefaultBankImage();
    // Encoders are printed as group and position, both from 1, with 16 to a group: 20 = 1 * 16 + 4
    // gives 2.5. Button 0 is likewise printed as Button 1.
    changed.encoder(20, bank::kEncMax) = 0x40;
    changed.setBankName("Live Set");
    changed.button(0, bank::kButtMode) = 2;
    const QString a = write("a.syx", DumpBytes(bank::DefaultBankImage()));
    const QString b = write("b.syx", DumpBytes(changed));
    const ProgramRun r = Cli({"diff", a, b});
    // Differences are a normal result and exit with 0; only a failure, such as a rejected bank,
    // gives 1.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.outLines(), (QStringList{"Bank name: \"Sample Bank\" -> \"Live Set\"", "Encoder 2.5 Max: 7F -> 40",
                                        "Button 1 Mode: ON/OFF -> TOGGLE"}));
    QCOMPARE(Cli({"diff", a, a}).out, QByteArray());
    // A text export against the dump it came from: equal, once the dump is as the editor shows it.
    bank::BankImage shown = changed;
    // The export writes the stored morph bank 0 as 1, so the dump compared with the text must hold
    // 1 as well, or the diff would print that field.
    shown.setNibblePair(bank::kMorphBankAt, 1);
    const QString shownSyx = write("shown.syx", DumpBytes(shown));
    const ProgramRun text = Cli({"export", b, "-o", dir_.filePath("b.ini")});
    QCOMPARE(text.exitCode, 0);
    const ProgramRun same = Cli({"diff", shownSyx, dir_.filePath("b.ini")});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QByteArray());
  }

  // Bank names, labels and file names may hold bytes that a terminal would obey, such as ESC. The
  // output must show them as text, \x1B for ESC and \x07 for BEL, and must not contain the raw
  // bytes.
  void controlCharactersOfABankAreShownEscaped() {
    bank::BankImage changed = bank::DefaultBankImage();
    changed.setBankName("\x1b]0;pwned\x07Red");
    changed.setLabelText(0, "\x1b[2JCut");
    const QString a = write("a.syx", DumpBytes(bank::DefaultBankImage()));
    const QString b = write("esc.syx", DumpBytes(changed));
    const ProgramRun r = Cli({"diff", a, b});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!r.out.contains('\x1b') && !r.out.contains('\x07'), r.out.constData());
    QVERIFY(r.outLines().contains("Bank name: \"Sample Bank\" -> \"\\x1B]0;pwned\\x07Red\""));
    QVERIFY(r.out.contains("\\x1B[2JCut"));
    // A file name is shown the same way.
    const QString odd = write("odd\x1b[1m.syx", DumpBytes(changed));
    const ProgramRun check = Cli({"check", odd});
    // The file on disk has a real ESC in its name; filePath only joins strings here, to build the
    // escaped form expected in the output.
    QCOMPARE(check.outLines().last(), "'" + dir_.filePath("odd\\x1B[1m.syx") + "' loaded (Knobrig64E format)");
  }

  void overLongSyxSaysOnlyItsStartWasRead_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("note");
    for (const char* command : {"check", "export", "diff"}) {
      // Exactly 256000 bytes is still read whole and gives no note; the next row has one byte more
      // and does.
      QTest::addRow("%s of 256000 bytes", command) << command << 256000 << false;
      QTest::addRow("%s of 256001 bytes", command) << command << 256001 << true;
    }
  }
  void overLongSyxSaysOnlyItsStartWasRead() {
    QFETCH(QString, command);
    QFETCH(int, size);
    QFETCH(bool, note);
    // The bank, then bytes outside any message up to the size.
    QByteArray bytes = DumpBytes(bank::DefaultBankImage());
    // Adds 251760 or 251761 bytes to the 4240 of the dump. They follow the last F7 and so belong
    // to no message.
    bytes += QByteArray(size - bytes.size(), '\x01');
    const QString path = write("long.syx", bytes);
    QStringList args{command, path};
    // diff needs two files, so it gets the same one twice.
    if (command == "diff") args << path;
    const ProgramRun r = Cli(args);
    const QString line = "knobrig64e: note: '" + path + "' holds more than 256000 bytes; only the first 256000 were read";
    // Tests both ways: the note must be there for the longer file and absent for the other.
    // Further lines on standard error are allowed.
    QCOMPARE(r.errLines().contains(line), note);
  }

  void diffOfARejectedBankFails() {
    const QString a = write("a.syx", DumpBytes(bank::DefaultBankImage()));
    // 100 bytes are less than one block of 265, so no complete block is left.
    const QString bad = write("bad.syx", DumpBytes(bank::DefaultBankImage()).left(100));
    const ProgramRun r = Cli({"diff", a, bad});
    QCOMPARE(r.exitCode, 1);
    // Nothing may be printed for a rejected bank, since output would read as a list of
    // differences.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.errLines().last(), "knobrig64e: '" + bad + "' rejected");
  }
};

// Supplies main, which creates the application and runs the slots on one object of the class. The
// moc include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(CliFilesTest)
#include "cli_files_test.moc"
