/*
 * Shows the differences between two banks in a window of their own and turns a picked line into a
 * jump in the main window's editor. ShowDifferences and ShowRefusal fill the window with the
 * list's signals blocked; later a row change or click reaches ShowDifference, which parses the
 * line's text back into a page, a number and a field. FieldControl then finds the control to
 * focus. The text is the only link between list and editor, so its field names must match the keys
 * in FieldControl.
 */
#include "bank_compare.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "Unit1.h"
#include "library/diff_target.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"

namespace {

using library::DiffTarget;

// The control that shows a field, by the name the comparison gives it.
QWidget* FieldControl(TForm1& f, const DiffTarget& t) {
  // The page is decided first because names such as "Byte 0" occur on more than one page and stand
  // for different controls.
  switch (t.page) {
    case DiffTarget::Page::Encoders: {
      const std::map<std::string, QWidget*> fields = {
          {"Byte 0", f.PotByte0},  {"Byte 1", f.PotByte1},  {"Min", f.PotMin},     {"Max", f.PotMax},
          {"Enc Mode", f.EncMode}, {"Enc Speed", f.EncSpeed}, {"Led Ring", f.LedMode}, {"Label", f.PotLabel},
          {"Label Mode", f.PotLabelMode}};
      const auto it = fields.find(t.field);
      // An unknown name gives null; ShowDifference then still shows the page but moves no focus.
      return it == fields.end() ? nullptr : it->second;
    }
    case DiffTarget::Page::Buttons: {
      const std::map<std::string, QWidget*> fields = {
          {"Byte 0", f.ButtByte0}, {"Byte 1", f.ButtByte1}, {"Byte 2", f.ButtByte2}, {"Mode", f.ButtMode}};
      const auto it = fields.find(t.field);
      return it == fields.end() ? nullptr : it->second;
    }
    case DiffTarget::Page::BoxConfig: {
      std::map<std::string, QWidget*> fields = {{"Bank name", f.BankNameEdit},
                                                {"MIDI Merger", f.MIDIMergerMode},
                                                {"SnapShot at PowerOn", f.SnapShotAtPowerOn},
                                                {"Auto Snapshot", f.AutoSnapshot},
                                                {"Send PC On Bank Change", f.SendPCOnBankChange},
                                                {"Receive PC For Bank Change", f.ReceivePCForBankChange},
                                                {"Global MIDI Channel", f.GlobalMIDIChannel},
                                                {"Touchsensor Sensitivity", f.TouchsensorSensitivity},
                                                {"Touchsensor Mode", f.TouchsensorMode},
                                                {"Morph Bank", f.MorphBank},
                                                {"LED Pattern", f.LEDPattern_Entry}};
      // Names count from 1 and the array from 0: "DOUT SR #3" leads to SROUT_Map[2].
      for (int j = 1; j <= 8; ++j) fields["DOUT SR #" + std::to_string(j)] = f.SROUT_Map[j - 1];
      const auto it = fields.find(t.field);
      return it == fields.end() ? nullptr : it->second;
    }
    case DiffTarget::Page::None:
      break;
  }
  return nullptr;
}

}  // namespace

// Qt::Window makes this a separate window although it has a parent; as a child of the main window
// it is deleted with it.
BankCompareWindow::BankCompareWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form) {
  setObjectName("CompareWindow");
  setWindowTitle("Compare");
  resize(440, 455);
  auto* layout = new QVBoxLayout(this);
  Heading = new QLabel(this);
  Heading->setObjectName("CompareHeading");
  // The heading carries file names, so characters that look like markup must be shown as they are.
  Heading->setTextFormat(Qt::PlainText);
  Lines = new QListWidget(this);
  Lines->setObjectName("CompareList");
  Lines->setAccessibleName("Differences");
  auto* hint = new QLabel("Click a difference to see it on its page.", this);
  hint->setObjectName("CompareHint");
  layout->addWidget(Heading);
  layout->addWidget(Lines, 1);
  layout->addWidget(hint);
  // The keys step through the differences as clicks do; the main window shows each.
  connect(Lines, &QListWidget::currentRowChanged, this, [this](int row) { ShowDifference(row); });
  // Clicking the row that is already current changes no row, so this second signal is what leads
  // back to its field after the user has moved elsewhere in the editor. A click on another row
  // runs ShowDifference twice with the same target.
  connect(Lines, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShowDifference(Lines->row(item)); });
}

void BankCompareWindow::ShowDifferences(const QString& source, const std::vector<std::string>& lines) {
  const QSignalBlocker quiet(Lines);  // filling the list shows nothing on the pages
  Lines->clear();
  for (const std::string& line : lines) Lines->addItem(QString::fromStdString(line));
  if (lines.empty()) {
    Heading->setText("No differences: " + source + " holds the bank shown in the editor.");
  } else {
    // The source goes in last, so a "%1" inside a file name is not taken for a placeholder.
    Heading->setText(QString("%1 %2 between the shown bank and %3 (shown -> other):")
                         .arg(lines.size())
                         .arg(lines.size() == 1 ? "difference" : "differences")
                         .arg(source));
  }
  FitHeading();
  Lines->setVisible(!lines.empty());
  show();
  raise();
}

void BankCompareWindow::ShowRefusal(const QString& text) {
  const QSignalBlocker quiet(Lines);
  Lines->clear();
  Lines->hide();
  Heading->setText(text);
  FitHeading();
  show();
  raise();
}

void BankCompareWindow::FitHeading() {
  // Wrapping left on by an earlier long heading would make the size hint narrower than the text on
  // one line, so it is switched off before measuring.
  Heading->setWordWrap(false);
  const int needed = Heading->sizeHint().width() + layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const QScreen* shown = screen();
  if (shown && needed > shown->availableGeometry().width()) {
    Heading->setWordWrap(true);  // better on two lines than cut off
    return;
  }
  // The window only grows: a heading that needs 600 pixels widens it from 440 to 600, and a later
  // one that needs 300 leaves it at 600.
  if (needed > width()) resize(needed, height());
}

void BankCompareWindow::ShowDifference(int row) {
  // The list reports row -1 when no row is current.
  if (row < 0 || row >= Lines->count()) return;
  const DiffTarget t = library::TargetOfDiffLine(Lines->item(row)->text().toStdString());
  switch (t.page) {
    case DiffTarget::Page::Encoders:
      form_.PageControl1->setCurrentWidget(form_.PotSettings);
      form_.PotNumber->setValue(t.number);
      break;
    case DiffTarget::Page::Buttons:
      form_.PageControl1->setCurrentWidget(form_.ButtSettings);
      form_.ButtNumber->setValue(t.number);
      break;
    case DiffTarget::Page::BoxConfig:
      form_.PageControl1->setCurrentWidget(form_.BoxSettingsTabsheet);
      if (t.field == "LED Pattern") {
        // Pattern and entry in the target are one lower than in the fields: number 0 and entry 4
        // show as pattern 1, entry 5.
        form_.LEDPattern_Nr->setValue(t.number + 1);
        form_.LEDPattern_Entry->setValue(t.entry + 1);
      }
      break;
    case DiffTarget::Page::None:
      // A line that leads to no page leaves the main window as it is, without even showing it.
      return;
  }
  // The field gets the focus for when the main window is next active; this window keeps it now.
  if (QWidget* field = FieldControl(form_, t)) field->setFocus(Qt::OtherFocusReason);
  form_.show();
}
