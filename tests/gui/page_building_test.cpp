// A normal start paints the transfer page first and builds the editor pages after it; the window
// then shows and does what one built all at once shows and does.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/module_state.h"
#include "bank/bank_image.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/file_test_helpers.h"
#include "support/test_windows.h"

namespace {

using Pages = TForm1::PageBuilding;

// A control's own marks (its "Tag", the letter it underlines) and the style that draws them.
QString Marks(const QWidget* w) {
  QStringList marks;
  for (const QByteArray& name : w->dynamicPropertyNames()) marks << name + "=" + w->property(name).toString();
  marks.sort();
  return " marks=" + marks.join(',') + " style=" + w->style()->objectName() + w->style()->metaObject()->className();
}

// What every named control of the pages shows, by name.
QMap<QString, QString> ShownOn(std::initializer_list<QWidget*> pages) {
  QMap<QString, QString> shown;
  for (QWidget* page : pages) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
      QString s = QString("enabled=%1 name=%2 ").arg(w->isEnabled()).arg(w->accessibleName());
      if (auto* spin = qobject_cast<QSpinBox*>(w)) s += QString("value=%1").arg(spin->value());
      else if (auto* list = qobject_cast<QComboBox*>(w))
        s += QString("index=%1 text=%2 items=%3").arg(list->currentIndex()).arg(list->currentText()).arg(list->count());
      else if (auto* button = qobject_cast<QAbstractButton*>(w)) s += QString("checked=%1 text=%2").arg(button->isChecked()).arg(button->text());
      else if (auto* edit = qobject_cast<QLineEdit*>(w)) s += "text=" + edit->text();
      else if (auto* label = qobject_cast<QLabel*>(w)) s += "text=" + label->text();
      else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) s += "text=" + memo->toPlainText();
      shown[w->objectName()] = s + Marks(w);
    }
  }
  return shown;
}

QMap<QString, QString> ShownOnEditorPages(TForm1& f) {
  return ShownOn({f.BoxSettingsTabsheet, f.PotSettings, f.ButtSettings, f.HelpTabSheet});
}

// What the first paint shows: the window's size, the tabs and the transfer page.
QMap<QString, QString> ShownFirst(TForm1& f) {
  QMap<QString, QString> shown = ShownOn({f.FileSheet});
  shown["size"] = QString("%1x%2").arg(f.width()).arg(f.height());
  shown["tabs"] = Marks(f.PageControl1->tabBar());
  for (int i = 0; i < f.PageControl1->count(); ++i)
    shown[QString("tab %1").arg(i)] = f.PageControl1->tabText(i) + (f.PageControl1->isTabVisible(i) ? "" : " hidden");
  return shown;
}

QAction* UndoAction(TForm1& f) { return f.findChild<QAction*>("UndoBankEdit"); }

// The pages show the bank that was taken over, not their designed first values.
void ShowsTheBank(TForm1& f) {
  QVERIFY(!BankImage.bankName().empty());
  QCOMPARE(f.BankNameEdit->text().toStdString(), BankImage.bankName());
  const int n = f.PotNumber->value();
  QCOMPARE(f.PotLabel->text().toStdString(), BankImage.labelText(n));
  QCOMPARE(f.PotByte0->value(), BankImage.encoder(n, bank::kEncByte0) | 0x80);
  QCOMPARE(f.ButtByte0->value(), BankImage.button(f.ButtNumber->value(), bank::kButtByte0) | 0x80);
}

}  // namespace

class PageBuildingTest : public QObject {
  Q_OBJECT

 private slots:
  // The first paint comes before the editor pages; right after it they are there, showing the
  // default bank and the presets as a window built all at once does, after the same start log.
  void pagesFollowTheFirstPaintAndShowTheStart() {
    UserPresets presets;
    TestWindows whole;
    TestWindows quick(Pages::AfterFirstPaint);
    TForm1& f = *quick.form;
    QVERIFY(!f.EditorPagesBuilt());
    QVERIFY(!f.findChild<QObject*>("PotNumber"));
    // The bank's line comes first; the presets file is named where the presets are used.
    const QStringList startLog = {"Copied SysEx Dump to Configuration Structure"};
    QCOMPARE(LogLines(f), startLog);
    QCOMPARE(f.BytesToSend->text(), QString("4240"));
    QCOMPARE(f.SendType->text(), QString("Editor Dump"));
    QVERIFY(f.StoreSysex->isEnabled());
    QVERIFY(f.ShowZezozEriv->isEnabled());

    const QMap<QString, QString> first = ShownFirst(f);
    QCOMPARE(first, ShownFirst(*whole.form));
    f.show();
    QTRY_VERIFY(f.EditorPagesBuilt());
    QCOMPARE(ShownFirst(f), first);  // nothing on screen changes once it is up
    QCOMPARE(LogLines(f), startLog);
    QCOMPARE(LogLines(f), LogLines(*whole.form));
    const QMap<QString, QString> shown = ShownOnEditorPages(f);
    QVERIFY(shown.contains("PotNumber") && shown.contains("LEDPattern_CB16") && shown.contains("HelpMemo"));
    QCOMPARE(shown, ShownOnEditorPages(*whole.form));
    ShowsTheBank(f);
    QCOMPARE(f.BankAsShown().bytes, whole.form->BankAsShown().bytes);
    const QString source = "Presets read from '" + QFileInfo(presets.path).absoluteFilePath() + "'";
    QCOMPARE(f.PotPresetName->toolTip(), source);
    QCOMPARE(f.ButtPresetName->toolTip(), source);
    QVERIFY(f.HelpMemo->toPlainText().contains("\n" + source + "\n\nHints:\n"));
    // Edits are undone as before: the history starts with the pages.
    QVERIFY(!UndoAction(f)->isEnabled());
    TypeInto(f.PotByte1, "99");
    QCoreApplication::processEvents();
    QVERIFY(UndoAction(f)->isEnabled());
  }

  // Whatever reaches the pages before the first paint finds them built and filled: a control
  // asked for by name, a page chosen, a bank loaded before the pages were there.
  void pagesReachedEarlyAreBuiltAndFilled_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("a control") << 0;
    QTest::newRow("a page chosen") << 1;
    QTest::newRow("a bank loaded first") << 2;
  }
  void pagesReachedEarlyAreBuiltAndFilled() {
    QFETCH(int, way);
    TestWindows whole;
    TestWindows quick(Pages::AfterFirstPaint);
    TForm1& f = *quick.form;
    const QString file = QStringLiteral(KNOBRIG_TEST_DATA "/valid/numbered-file-bank.syx");
    if (way == 2) {
      f.OpenChosenSysexFile(file);
      whole.form->OpenChosenSysexFile(file);
      QVERIFY(!f.EditorPagesBuilt());
    }
    if (way == 1) {
      f.HintsButtonClick();
      QVERIFY(f.EditorPagesBuilt());
      QVERIFY(f.HelpMemo->toPlainText().startsWith("About:"));
      whole.form->HintsButtonClick();
    }
    QCOMPARE(f.PotNumber->value(), whole.form->PotNumber->value());
    QVERIFY(f.EditorPagesBuilt());
    QVERIFY(f.findChild<TCSpinEdit*>("PotNumber"));
    QCOMPARE(ShownOnEditorPages(f), ShownOnEditorPages(*whole.form));
    ShowsTheBank(f);
    QCOMPARE(LogLines(f), LogLines(*whole.form));
    QCOMPARE(f.BankAsShown().bytes, whole.form->BankAsShown().bytes);
    QCOMPARE(UndoAction(f)->isEnabled(), UndoAction(*whole.form)->isEnabled());  // a bank loaded is a step
  }
};

QTEST_MAIN(PageBuildingTest)
#include "page_building_test.moc"
