/*
 * Checks the text export of a bank from three sides: against a golden file, against the text the
 * core formats without any window, and after edits made the way a user makes them. The helpers
 * build a bank with changed fields, load it through the dump codec into BankImage, run the form's
 * export into a temporary file and pick single lines out of the result. BankImage and
 * MessageBuffer are state shared with the form, so a test that needs its own bank loads it before
 * it sets selections or exports.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/module_state.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/text_export.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/file_test_helpers.h"
#include "support/test_windows.h"

namespace {

QString Data(const QString& relative) { return QStringLiteral(KNOBRIG_TEST_DATA "/") + relative; }

// A bank in which every field the export prints differs from the default bank, a few of them
// beyond the values their list names.
bank::BankImage EveryFieldChanged() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("Every Field 1234");
  bank::GlobalOptions o;
  o.mergerMode = 3;
  o.touchsensorMode = 2;
  o.sendPCOnBankChange = o.receivePCForBankChange = o.snapShotAtPowerOn = true;
  o.autoSnapshot = false;
  o.globalMidiChannel = 16;
  o.touchsensorSensitivity = 32;
  o.morphBank = 64;
  bank::RewriteGlobalSettings(im, o);
  for (int j = 1; j <= 7; ++j) im.setNibblePair(bank::SroutMapOffset(j), 23 - j);
  im.setNibblePair(bank::SroutMapOffset(8), 30);
  // Values are derived from n so that neighbouring entries differ and a mix-up of entries shows in
  // the text. The remainders keep the ranges apart: byte 0 runs from 0x10 to 0x7F, and the
  // minimum, at most 49, stays below the maximum, at least 98.
  for (int n = 0; n < bank::kEncoderCount; ++n) {
    im.encoder(n, bank::kEncByte0) = static_cast<uint8_t>(0x10 + (n * 7) % 0x70);
    im.encoder(n, bank::kEncByte1) = static_cast<uint8_t>(127 - n);
    im.encoder(n, bank::kEncMin) = static_cast<uint8_t>(n % 50);
    im.encoder(n, bank::kEncMax) = static_cast<uint8_t>(127 - n % 30);
    im.encoderValue(n) = static_cast<uint8_t>((n * 5) % 128);
    // The mode sits in the low four bits and the speed above it: n = 100 gives 4 | (1 << 4) =
    // 0x14. setEncMode(100, 9) below replaces the mode only, so that entry still prints as FAST.
    im.optionsByte0(n) = static_cast<uint8_t>((n % 6) | ((n % 3) << 4));
    im.optionsByte1(n) = static_cast<uint8_t>(n % 4);
    im.labelFormat(n) = bank::LabelFormatLetter(n % 8);
    im.setLabelText(n, QString("L%1 x ").arg(n, 3, 10, QChar('0')).toStdString());
  }
  // These single entries must follow the loop, which would overwrite them. They add values the
  // loop's remainders cannot reach, an empty label, and one of 15 characters where the loop writes
  // 7.
  im.setEncMode(100, 9);
  im.setEncSpeed(101, 7);
  im.setLedMode(102, 12);
  im.labelFormat(103) = 0x20;
  im.setLabelText(0, "");
  im.setLabelText(1, "ABCDEFGHIJKLMNO");
  for (int b = 0; b < bank::kButtonCount; ++b) {
    im.button(b, bank::kButtByte0) = static_cast<uint8_t>(0x10 + (b * 11) % 0x70);
    im.button(b, bank::kButtByte1) = static_cast<uint8_t>(127 - b);
    im.button(b, bank::kButtByte2) = static_cast<uint8_t>(b * 2);
    im.button(b, bank::kButtMode) = static_cast<uint8_t>(b % 3);
  }
  im.button(63, bank::kButtMode) = 5;
  for (int p = 0; p < bank::kPatternCount; ++p) {
    // The first mask is ~0 = 0xFFFF, the next ~0x01F3 = 0xFE0C, so a swapped pattern or entry
    // gives other bits.
    for (int e = 0; e < bank::kPatternEntryCount; ++e) im.setLedMask(p, e, static_cast<uint16_t>(~((p * 32 + e) * 0x1F3)));
  }
  return im;
}

// Takes a bank over as a file or a received dump would.
void TakeOver(TForm1& f, const bank::BankImage& im) {
  std::vector<std::string> log;
  bank::EncodeDump(im, MessageBuffer, log);
  // A failed QCOMPARE marks the test as failed but returns only from this helper; the calling test
  // runs on.
  QCOMPARE(f.DumpToRecord(MessageBuffer, BankImage), 0);
}

QByteArray Export(TForm1& f, const QString& path) {
  f.ExportIniFile(path);
  return ReadFileBytes(path);
}

// The text without its date line, which differs from one export to the next.
QByteArray WithoutDate(QByteArray text) {
  // Cuts the second line together with its line end: "a\r\nb\r\nc" has start 3 and end 6 and
  // becomes "a\r\nc". The text must hold at least two line ends.
  const qsizetype start = text.indexOf("\r\n") + 2;
  const qsizetype end = text.indexOf("\r\n", start) + 2;
  return text.remove(start, end - start);
}

QByteArray CoreText(const bank::BankImage& im) {
  // The release text has to equal the one the form writes, because WithoutDate leaves the first
  // line in the comparison.
  return QByteArray::fromStdString(bank::FormatTextExport(
      bank::ExportValuesFromImage(im, ("Release : " + TForm1::BuildDate()).toStdString(), "")));
}

// The line after the section `key`, or the line that starts with `key`.
QString LineAt(const QByteArray& text, const QString& key) {
  // The first match wins, so a key carries enough padding and " = " to single out its line; "   1"
  // alone would also match 10 or 100. A missing key returns a text that no expected line equals,
  // so the comparison fails and shows the key.
  const QStringList lines = QString::fromLatin1(text).split("\r\n");
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i] == key && i + 1 < lines.size()) return lines[i + 1];
    if (!key.startsWith('[') && lines[i].startsWith(key)) return lines[i];
  }
  return "(missing " + key + ")";
}

}  // namespace

class TextExportTest : public QObject {
  Q_OBJECT

 private slots:
  void defaultBankMatchesGoldenFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("default.ini");
    TestWindows w;
    TForm1& f = *w.form;
    // Splitting at '\n' leaves the '\r' on each line, so the comparison with the golden file
    // covers the line ends too.
    QList<QByteArray> got = Export(f, path).split('\n');
    QCOMPARE(LogLines(f).last(), "'" + path + "' saved in bank_tool '.ini' format.");
    QList<QByteArray> golden = ReadFileBytes(Data("export/default-bank.ini")).split('\n');
    QCOMPARE(got[0], "# Export from vKnobrig64E : Release : " + TForm1::BuildDate().toLatin1() + "\r");
    QVERIFY2(QRegularExpression(R"(^# Data Generated on : [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3]\d \d\d:\d\d:\d\d \d{4}\r$)")
                 .match(QString::fromLatin1(got[1]))
                 .hasMatch(),
             got[1].constData());
    // The first two lines depend on the build and the time of the export. They were checked on
    // their own above and are dropped from both sides.
    got.remove(0, 2);
    golden.remove(0, 2);
    QCOMPARE(got, golden);
  }

  // The pages and the core give the same text, so tools without the editor export the same.
  void pagesAndCoreAgree_data() {
    QTest::addColumn<bool>("everyField");
    QTest::newRow("default bank") << false;
    QTest::newRow("every field changed") << true;
  }

  void pagesAndCoreAgree() {
    QFETCH(bool, everyField);
    const bank::BankImage bank = everyField ? EveryFieldChanged() : bank::DefaultBankImage();
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    TakeOver(f, bank);
    const QByteArray text = Export(f, dir.filePath("bank.ini"));
    QCOMPARE(WithoutDate(text), WithoutDate(CoreText(bank)));
    if (everyField) {
      QCOMPARE(BankImage, bank);  // stepping through the pages wrote nothing
      QCOMPARE(LineAt(text, "   101 = "),
               QString("   101 = AC 1B [00-75:74]   9                &FAST     LED_PATTERN_0   \"L100 x\" HEX|"));
      // Button index 63: (693 % 112) + 16 = 0x25, printed as A5, then 64 = 0x40, 126 = 0x7E and
      // the mode 5 set after the loop.
      QCOMPARE(LineAt(text, "   64 = "), QString("   64 = A5 40 7E 5"));
      QCOMPARE(LineAt(text, "   LED_SR8"), QString("   LED_SR8 = 30"));
    }
  }

  void selectionsRestored() {
    QTemporaryDir dir;
    TestWindows w;
    TForm1& f = *w.form;
    TakeOver(f, EveryFieldChanged());
    // The export steps through the pages, which moves these selections. None of them is left at a
    // first entry, so an export that fails to put them back is noticed.
    f.PotNumber->setValue(37);
    f.ButtNumber->setValue(20);
    f.LEDPattern_Nr->setValue(3);
    f.LEDPattern_Entry->setValue(17);
    Export(f, dir.filePath("bank.ini"));
    QCOMPARE(f.PotNumber->value(), 37);
    // Fields that follow from the number must be restored as well: 37 counts from 0 and is 2 * 16
    // + 5, so group 3, place 6. Button 20 likewise is place 21, and its byte 1 is 127 - 20 = 107.
    QCOMPARE(f.PotGroup->value(), 3);
    QCOMPARE(f.PotNumberInGroup->value(), 6);
    QCOMPARE(f.PotLabel->text(), QString("L037 x"));
    QCOMPARE(f.ButtNumber->value(), 20);
    QCOMPARE(f.ButtonNumberInGroup->value(), 21);
    QCOMPARE(f.ButtByte1->value(), 107);
    QCOMPARE(f.LEDPattern_Nr->value(), 3);
    QCOMPARE(f.LEDPattern_Entry->value(), 17);
    // The spin boxes count patterns and entries from 1 and ledBit takes them from 0, so 3 and 17
    // become 2 and 16; k itself counts from 1.
    for (int k = 1; k <= 16; ++k) QCOMPARE(f.LEDPattern_CB[k - 1]->isChecked(), BankImage.ledBit(2, 16, k));
  }

  void userEdits() {
    struct Case {
      const char* name;
      std::function<void(TForm1&)> edit;
      QString key;
      QString line;
    };
    const QString tail = "   LED_PATTERN_0   \"CC #  0\" DEC|";
    const std::vector<Case> cases = {
        {"speed fast", [](TForm1& f) { UserPick(f.EncSpeed, 1); }, "   1   = ",
         "   1   = B0 00 [00-7F:00]   ENC_MODE_ABSOLUTE&FAST  " + tail},
        {"merger link EP", [](TForm1& f) { UserPick(f.MIDIMergerMode, 2); }, "[MIDI_MERGER]", "   krlink_ep"},
        {"merger link FP", [](TForm1& f) { UserPick(f.MIDIMergerMode, 3); }, "[MIDI_MERGER]", "   krlink_fp"},
        {"name of 16 characters, 17 typed",
         [](TForm1& f) {
           // Selecting everything first makes the typed text replace the old name. The 17th
           // character, Q, must not reach the export.
           f.BankNameEdit->selectAll();
           QTest::keyClicks(f.BankNameEdit, "ABCDEFGHIJKLMNOPQ");
         },
         "[BANKNAME]", "   \"ABCDEFGHIJKLMNOP\""},
        // The text shows the name as the bank holds it, so a pasted line break cannot split its line.
        {"name ending in a pasted line break", [](TForm1& f) { f.BankNameEdit->setText("Live\t\n"); }, "[BANKNAME]",
         "   \"Live            \""},
        {"empty name",
         [](TForm1& f) {
           f.BankNameEdit->selectAll();
           QTest::keyClick(f.BankNameEdit, Qt::Key_Backspace);
         },
         "[BANKNAME]", "   \"                \""},
        {"auto snapshot unchecked", [](TForm1& f) { QTest::mouseClick(f.AutoSnapshot, Qt::LeftButton); },
         "[AUTO_SNAPSHOT]", "   disabled"},
        {"touch sensor mode typed", [](TForm1& f) { TypeInto(f.TouchsensorMode, "2"); }, "[TOUCHSENSOR_MODE]",
         "   2"},
        {"pattern entry LED 16", [](TForm1& f) { f.LEDPattern_CB[15]->click(); },
         "   0.00 = ", "   0.00 = 1000000000000001"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
      // Each case edits a newly built form, shown first because several cases send real key and
      // mouse events to its controls.
      TestWindows w;
      TForm1& f = *w.form;
      f.show();
      c.edit(f);
      QVERIFY2(LineAt(Export(f, dir.filePath("bank.ini")), c.key) == c.line, c.name);
    }
  }
};

QTEST_MAIN(TextExportTest)
#include "text_export_test.moc"
