// The preset drop-downs of the "Encoders" and "Buttons" pages on the real main window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {

const char* kFixture = KNOBRIG_TEST_DATA "/presets/editor-presets.ini";

// The program with the test presets read, showing encoder 5 and button 3 of the default bank.
struct Presets {
  // The file name goes in before ReadPresets(), which would otherwise look in the standard places.
  // The entry numbers come last, so the pages show their entries with the presets already loaded.
  explicit Presets(const QString& file = kFixture) : f(*w.form) {
    f.PresetsFileName = file;
    f.ReadPresets();
    f.PotNumber->setValue(5);
    f.ButtNumber->setValue(3);
  }
  // MatchExactly keeps "CC 7: Volume" apart from "CC 7: Volume again". findText() gives -1 for a
  // missing name, which is stopped before UserPick() gets it. A failed QVERIFY2 returns from this
  // helper alone: the test is marked as failed, but its slot runs on.
  void Pick(TComboBox* list, const QString& name) {
    const int k = list->findText(name, Qt::MatchExactly);
    QVERIFY2(k >= 0, qPrintable(name));
    UserPick(list, k);
  }
  QList<int> PotFields() const { return {f.PotByte0->value(), f.PotByte1->value(), f.PotMin->value(), f.PotMax->value()}; }
  // The image holds the status byte without its top bit, so the bit is put back to compare with
  // the field: 0x30 | 0x80 = 0xB0.
  QList<int> PotImage(int n) const {
    return {BankImage.encoder(n, bank::kEncByte0) | 0x80, BankImage.encoder(n, bank::kEncByte1),
            BankImage.encoder(n, bank::kEncMin), BankImage.encoder(n, bank::kEncMax)};
  }
  QList<int> ButtImage(int b) const {
    return {BankImage.button(b, bank::kButtByte0) | 0x80, BankImage.button(b, bank::kButtByte1),
            BankImage.button(b, bank::kButtByte2), BankImage.button(b, bank::kButtMode)};
  }
  // Shows other entries and then the same ones again: every field runs its lookup.
  void RefreshPages() {
    // With the constructor's entries, encoder 5 goes to 6 and back and button 3 to 4 and back.
    // Both numbers need room above them, or the first step would not leave the entry.
    const int n = f.PotNumber->value(), b = f.ButtNumber->value();
    f.PotNumber->setValue(n + 1);
    f.PotNumber->setValue(n);
    f.ButtNumber->setValue(b + 1);
    f.ButtNumber->setValue(b);
  }

  // Has to stay above f: members are initialised in the order declared, and f refers to the form
  // that w holds.
  TestWindows w;
  TForm1& f;
};

const QList<int> kEncoder5 = {0xB0, 5, 0, 127};  // the default bank's encoder 5

}  // namespace

class PresetsTest : public QObject {
  Q_OBJECT

 private slots:
  // Without a file named for it, the window reads the user's own presets, else the installed copy
  // (share/knobrig64e beside the program's folder), and says which.
  void presetsFileIsFoundWhereUsersKeepIt() {
    const QString userFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             "/Knobrig/vkr64epresets.ini";
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/knobrig64e/vkr64epresets.ini");
    QVERIFY(!QFileInfo::exists(userFile) && !QFileInfo::exists(installed));
    auto write = [](const QString& path, const QByteArray& text) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path);
      return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const QString share = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share");
    const bool hadShare = QFileInfo::exists(share);
    const auto cleanUp = qScopeGuard([&] {
      QFile::remove(userFile);
      QDir(hadShare ? share + "/knobrig64e" : share).removeRecursively();
    });
    QVERIFY(write(installed, "[POTPRESETS]\nB007007F=Installed Volume\n"));
    {
      TestWindows w;
      TForm1& f = *w.form;
      f.ReadPresets();
      QCOMPARE(f.PotPresetTitles, QStringList{"Installed Volume"});
      QCOMPARE(f.PotPresetName->toolTip(), "Presets read from '" + installed + "'");
    }
    QVERIFY(write(userFile, "[POTPRESETS]\nB007007F=My Volume\nB00A007F=My Pan\n"));
    TestWindows w;
    TForm1& f = *w.form;
    f.ReadPresets();
    QCOMPARE(f.PotPresetTitles, (QStringList{"My Volume", "My Pan"}));
    QCOMPARE(f.PotPresetName->toolTip(), "Presets read from '" + userFile + "'");
    QVERIFY(f.HelpMemo->toPlainText().contains("Presets read from '" + userFile + "'"));
    QCOMPARE(LogLines(f), QStringList{"Copied SysEx Dump to Configuration Structure"});
    QVERIFY(QFile::remove(userFile) && QFile::remove(installed));
    f.ReadPresets();
    QCOMPARE(f.ButtPresetName->toolTip(), QString("No presets file found (vkr64epresets.ini)"));
  }

  void readInFileOrder() {
    Presets p;
    const QStringList pots = {"CC 7: Volume", "CC 10: Pan", "Filter Cutoff Control", "Long: abcdefghijklmnopqrst",
                              "Zero Preset", "Trailing Text", "Out Of Range", "Bad: Code", "Untitled",
                              "CC 7: Volume again"};
    QCOMPARE(p.f.PotPresetTitles, pots);
    QCOMPARE(p.f.PotPresetName->count(), pots.size());
    for (int k = 0; k < pots.size(); ++k) QCOMPARE(p.f.PotPresetName->itemText(k), pots[k]);
    // The key keeps the case it has in the file, so the lookup that finds this preset by its bytes
    // must ignore case.
    QCOMPARE(p.f.PotPresetKeys[1], std::string("b00a007f"));
    QCOMPARE(p.f.ButtPresetTitles, QStringList({"Note 60: C4", "Drum 36: Kick", "Program 6"}));
    QCOMPARE(p.f.ButtPresetName->count(), 3);
    // Reading again replaces the lists.
    p.f.ReadPresets();
    // Still 10 and not 20, as a second read does not append.
    QCOMPARE(p.f.PotPresetName->count(), pots.size());
    QCOMPARE(p.f.PotPresetName->currentText(), QString("Unknown"));
  }

  // A key spells the four bytes in hex, two digits each: b00a007f is B0, 0A, 00, 7F, hence status
  // 0xB0, data byte 10, minimum 0 and maximum 127. shownAfterRefresh differs from the preset where
  // the bytes, once in the fields, no longer lead back to the same entry.
  void encoderPreset_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("copyName");
    QTest::addColumn<QList<int>>("bytes");  // status, first data byte, minimum, maximum
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shownAfterRefresh");
    QTest::newRow("name with ': ' copies the word") << "CC 7: Volume" << true << QList<int>{0xB0, 7, 0, 127} << "Volume"
                                                   << "CC 7: Volume";
    QTest::newRow("lower-case key applies and matches")
        << "CC 10: Pan" << true << QList<int>{0xB0, 10, 0, 127} << "Pan" << "CC 10: Pan";
    // Without ": " the whole title becomes the label, cut to 15 characters.
    QTest::newRow("21 characters without ': '") << "Filter Cutoff Control" << true << QList<int>{0xB0, 0x4A, 0, 127}
                                                << "Filter Cutoff C" << "Filter Cutoff Control";
    QTest::newRow("20 characters after ': '") << "Long: abcdefghijklmnopqrst" << true << QList<int>{0xB0, 0x4B, 0, 127}
                                              << "abcdefghijklmno" << "Long: abcdefghijklmnopqrst";
    QTest::newRow("copy box unchecked keeps the label")
        << "CC 7: Volume" << false << QList<int>{0xB0, 7, 0, 127} << "CC #  5" << "CC 7: Volume";
    // Status 00 is raised to 0x90. The lookup then searches for 90000000, which is not the key
    // 00000000, so the name is lost.
    QTest::newRow("key 00000000 gives the lowest status")
        << "Zero Preset" << true << QList<int>{0x90, 0, 0, 0} << "Zero Preset" << "Unknown";
    // The digits alone give the bytes, but the key with its trailing text does not match them in
    // the lookup.
    QTest::newRow("trailing text after the digits")
        << "Trailing Text" << true << QList<int>{0xB0, 0x0B, 0, 127} << "Trailing Text" << "Unknown";
    QTest::newRow("bytes out of range are clamped")
        << "Out Of Range" << true << QList<int>{0x90, 127, 127, 127} << "Out Of Range" << "Unknown";
    // Encoder 5 keeps its bytes, while the part after ": " still becomes the label.
    QTest::newRow("unreadable code sets only the label") << "Bad: Code" << true << kEncoder5 << "Code" << "Unknown";
    QTest::newRow("key without a value") << "Untitled" << true << QList<int>{0xB0, 1, 0, 0} << "Untitled" << "Untitled";
    // Both keys stand for B0 07 00 7F. The picked name stays until the lookup, which takes the
    // first match in file order.
    QTest::newRow("the first of two equal keys is shown")
        << "CC 7: Volume again" << true << QList<int>{0xB0, 7, 0, 127} << "Volume again" << "CC 7: Volume";
  }

  void encoderPreset() {
    QFETCH(QString, preset);
    QFETCH(bool, copyName);
    QFETCH(QList<int>, bytes);
    QFETCH(QString, label);
    QFETCH(QString, shownAfterRefresh);
    Presets p;
    p.f.PresetCopiesNameCheckBox->setChecked(copyName);
    const QList<int> button3 = p.ButtImage(3);
    p.Pick(p.f.PotPresetName, preset);
    QCOMPARE(p.PotFields(), bytes);
    // Fields and image are held against the same row, so a value that is shown but not stored
    // fails.
    QCOMPARE(p.PotImage(5), bytes);
    QCOMPARE(p.f.PotLabel->text(), label);
    QCOMPARE(QString::fromLatin1(BankImage.labelText(5)).trimmed(), label);
    QCOMPARE(p.f.PotPresetName->currentText(), preset);  // the chosen name stays until the next lookup
    QCOMPARE(p.ButtImage(3), button3);
    QVERIFY(ImageIsSevenBit());
    p.RefreshPages();
    QCOMPARE(p.f.PotPresetName->currentText(), shownAfterRefresh);
  }

  void buttonPreset_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QList<int>>("bytes");  // status, data bytes, mode
    QTest::newRow("note") << "Note 60: C4" << QList<int>{0x90, 0x3C, 0x7F, 2};
    QTest::newRow("lower-case key") << "Drum 36: Kick" << QList<int>{0x99, 0x24, 0x7F, 2};
    QTest::newRow("program change") << "Program 6" << QList<int>{0xC0, 5, 0, 2};
  }

  void buttonPreset() {
    QFETCH(QString, preset);
    QFETCH(QList<int>, bytes);
    Presets p;
    // Set straight in the image, so that a preset which touched the mode would be noticed: the
    // three rows expect 2 at the end.
    BankImage.button(3, bank::kButtMode) = 2;
    const std::string label5 = BankImage.labelText(5);
    p.Pick(p.f.ButtPresetName, preset);
    QCOMPARE(p.ButtImage(3), bytes);  // the mode stays
    QCOMPARE(BankImage.labelText(5), label5);
    QCOMPARE(p.f.ButtPresetName->currentText(), preset);
    p.RefreshPages();
    QCOMPARE(p.f.ButtPresetName->currentText(), preset);
  }

  void namesFollowTheBytes() {
    Presets p;
    QCOMPARE(p.f.PotPresetName->currentText(), QString("Unknown"));
    p.Pick(p.f.PotPresetName, "CC 7: Volume");
    // One byte off is enough: B007007E is no preset's key. Back at 127 the name returns.
    p.f.PotMax->setValue(126);
    QCOMPARE(p.f.PotPresetName->currentText(), QString("Unknown"));
    QCOMPARE(p.f.PotPresetName->ItemIndex(), -1);
    p.f.PotMax->setValue(127);
    QCOMPARE(p.f.PotPresetName->currentText(), QString("CC 7: Volume"));
    // Another entry with a preset's bytes shows its name; so do the button fields.
    BankImage.encoder(20, bank::kEncByte1) = 10;
    // Shows the entry after its image was changed directly. One byte was changed, so encoder 20's
    // other bytes must already be B0, 00 and 7F for the preset to match.
    p.f.PotNumber->setValue(20);
    QCOMPARE(p.f.PotPresetName->currentText(), QString("CC 10: Pan"));
    // Status 0x99 with the old data byte 0x1B names nothing; 0x24 then completes the preset 99 24
    // 7F, the last byte being 0x7F already.
    p.f.ButtByte0->setValue(0x99);
    QCOMPARE(p.f.ButtPresetName->currentText(), QString("Unknown"));
    p.f.ButtByte1->setValue(0x24);
    QCOMPARE(p.f.ButtPresetName->currentText(), QString("Drum 36: Kick"));
  }

  void typedTextAppliesNothingUntilItNamesAnItem() {
    Presets p;
    TypeIntoList(p.f.PotPresetName, "x");
    QCOMPARE(p.f.PotPresetName->ItemIndex(), -1);
    p.f.PotPresetName->lineEdit()->clear();
    QTest::keyClicks(p.f.PotPresetName->lineEdit(), "CC 7: Volume");
    QCOMPARE(p.PotImage(5), kEncoder5);
    QCOMPARE(p.f.PotLabel->text(), QString("CC #  5"));
    TypeIntoList(p.f.ButtPresetName, "Note");
    QCOMPARE(p.ButtImage(3)[1], 0x1B);
    // Enter on a typed name that is a preset's picks that preset, as a pick from the list does.
    QTest::keyClick(p.f.PotPresetName->lineEdit(), Qt::Key_Return);
    QCOMPARE(p.PotImage(5), QList<int>({0xB0, 7, 0, 127}));
  }

  void noPresetsFile() {
    Presets p(QDir::temp().filePath("no-such-folder/vkr64epresets.ini"));
    QCOMPARE(p.f.PotPresetName->count(), 0);
    QCOMPARE(p.f.ButtPresetName->count(), 0);
    QVERIFY(p.f.PotPresetKeys.empty() && p.f.ButtPresetKeys.empty());
    // The lookup has no keys to go through and must still give "Unknown" for whichever entry is
    // shown.
    for (int n : {0, 37, 127}) {
      p.f.PotNumber->setValue(n);
      QCOMPARE(p.f.PotPresetName->currentText(), QString("Unknown"));
    }
    p.f.ButtNumber->setValue(63);
    QCOMPARE(p.f.ButtPresetName->currentText(), QString("Unknown"));
  }
};

QTEST_MAIN(PresetsTest)
#include "presets_test.moc"
