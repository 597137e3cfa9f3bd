/*
 * Runs a backup or a restore of the whole box from the Library page. A start builds one job,
 * BoxBackup or BoxRestore, and drops the other, so at most one of the two pointers is set. Run
 * polls that job with the current time, and Show sends the messages it returns, logs its lines and
 * arms the timer for the next poll. Input from the receiver goes to the job at once, but the poll
 * waits for AfterInput. A lost port leads to Stop, after which polling goes on until the job
 * reports that it has finished.
 */
#include "whole_box.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "Unit1.h"
#include "bank_library.h"
#include "module_state.h"
#include "platform/midi_ports.h"
#include "platform/mnemonics.h"
#include "platform/spin_edit.h"
#include "transfer_job.h"

namespace {

// A timer set to the deadline never fires before it.
int MillisecondsUntil(transfer::TimePoint due, transfer::TimePoint now) {
  if (due <= now) return 0;
  // Rounded up: with 1.2 ms left the timer gets 2 ms, where a plain cast would give 1 ms and wake
  // the run too early.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

// The new object takes the form as its QObject parent, so it is deleted with the form. The form's
// Library must exist by now, since BuildControls puts the widgets on its page.
void TForm1::BuildWholeBox() { WholeBox = new WholeBoxTransfer(*this); }

WholeBoxTransfer::WholeBoxTransfer(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("WholeBoxTransfer");
  timer_ = new QTimer(this);
  timer_->setObjectName("WholeBoxTimer");
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Run(); });

  chooseFolder = [this](const QString& title) {
    const QString start = form_.Library ? form_.Library->Folder() : form_.OpenDialogFolder();
    return QFileDialog::getExistingDirectory(&form_, title, start);
  };
  confirmRestore = [this](const QString& question, const QStringList& plan) {
    QMessageBox box(QMessageBox::Question, "Restore Box", question, QMessageBox::Yes | QMessageBox::Cancel, &form_);
    box.setInformativeText(plan.mid(0, 12).join("\n") + (plan.size() > 12 ? "\n..." : ""));
    box.setDetailedText(plan.join("\n"));
    // Enter on the open question must not overwrite the box, and closing it by Esc counts as
    // Cancel too.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
  };
  BuildControls();
  UpdateButtons(false);
}

WholeBoxTransfer::~WholeBoxTransfer() = default;

void WholeBoxTransfer::BuildControls() {
  QWidget* page = form_.Library->Page;
  BackUpButton = new QPushButton("Back Up Box...", page);
  BackUpButton->setObjectName("BackUpBox");
  BackUpButton->setToolTip("Fetch all 64 banks of the box into a folder, one file per bank");
  RestoreButton = new QPushButton("Restore Box...", page);
  RestoreButton->setObjectName("RestoreBox");
  RestoreButton->setToolTip("Upload the banks of a backup folder to the box, each to its bank number");
  Progress = new QProgressBar(page);
  Progress->setObjectName("WholeBoxProgress");
  Progress->setAccessibleName("Whole box progress");
  Progress->setTextVisible(true);
  Progress->setFormat("");
  Progress->setValue(0);
  ProgressText = new QLabel(page);
  ProgressText->setObjectName("WholeBoxText");
  // Bank names go into this label; with the automatic format a name that looks like HTML would be
  // shown as markup.
  ProgressText->setTextFormat(Qt::PlainText);
  ProgressText->setWordWrap(true);
  CancelButton = new QPushButton("Cancel", page);
  CancelButton->setObjectName("WholeBoxCancel");
  CancelButton->setEnabled(false);

  auto* row = new QHBoxLayout;
  row->addWidget(BackUpButton);
  row->addWidget(RestoreButton);
  row->addWidget(Progress, 1);
  row->addWidget(CancelButton);
  if (auto* layout = qobject_cast<QBoxLayout*>(page->layout())) {
    layout->addLayout(row);
    layout->addWidget(ProgressText);
  }
  // Alt+letter as on the rest of the window; the library page's own buttons have F, R, O and M.
  GiveMnemonic(BackUpButton, 'U');
  GiveMnemonic(RestoreButton, 'S');
  GiveMnemonic(CancelButton, 'A');
  connect(BackUpButton, &QPushButton::clicked, this, [this] { BackUpBoxClick(); });
  connect(RestoreButton, &QPushButton::clicked, this, [this] { RestoreBoxClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
}

// A finished job stays in its pointer until the next start, so a set pointer alone does not mean a
// run is on.
bool WholeBoxTransfer::Running() const {
  return (backup_ && backup_->Running()) || (restore_ && restore_->Running());
}

bool WholeBoxTransfer::TakesDumps() const { return backup_ && backup_->WantsDumps(); }

void WholeBoxTransfer::UpdateButtons(bool portsReady) {
  // Kept for the calls from CancelClick, ShowProgress and Finished, which have no news of the
  // ports.
  portsReady_ = portsReady;
  const bool idle = !Running() && !form_.TransferInProgress();
  BackUpButton->setEnabled(idle && portsReady);
  RestoreButton->setEnabled(idle && portsReady);
  CancelButton->setEnabled(Running() && !(backup_ && backup_->CancelRequested()) &&
                           !(restore_ && restore_->CancelRequested()));
}

void WholeBoxTransfer::BackUpBoxClick() {
  if (Running() || form_.TransferInProgress()) return;
  const QString folder = chooseFolder("Back Up Box into Folder");
  if (!folder.isEmpty()) StartBackup(folder);
}

void WholeBoxTransfer::RestoreBoxClick() {
  if (Running() || form_.TransferInProgress()) return;
  const QString folder = chooseFolder("Restore Box from Folder");
  if (!folder.isEmpty()) StartRestore({folder});
}

void WholeBoxTransfer::StartBackup(const QString& folder, std::vector<int> banks) {
  // Tested again although the click handler did so: the folder dialog runs its own event loop, in
  // which a transfer may have begun.
  if (Running() || form_.TransferInProgress()) return;
  restore_.reset();
  stopping_ = false;
  backup_ = std::make_unique<library::BoxBackup>(QFile::encodeName(folder).toStdString(), std::move(banks));
  form_.WriteMsg(QString("Backing up the box into '%1'").arg(Native(folder)).toStdString());
  if (form_.Library) form_.Library->SetFolder(folder);  // the list follows the files as they come
  Progress->setRange(0, backup_->Progress().count);
  Progress->setValue(0);
  ProgressText->setText("Asking the box for bank 1");
  Run();
}

// Plans first and asks second: until the user says yes, the last job and the progress display stay
// as they were. With nothing to restore, the plan's lines go to the log and no question is asked.
void WholeBoxTransfer::StartRestore(const QStringList& sources) {
  if (Running() || form_.TransferInProgress()) return;
  std::vector<std::string> paths;
  for (const QString& s : sources) paths.push_back(QFile::encodeName(s).toStdString());
  library::RestorePlan plan = library::PlanRestore(paths);
  QStringList lines;
  for (const std::string& l : library::PlanLines(plan)) lines << QString::fromStdString(l);
  if (plan.items.empty()) {
    form_.WriteMsg(QString("Restore Box: no bank to restore in '%1'").arg(Native(sources.join("', '"))).toStdString());
    for (const QString& l : lines) form_.WriteMsg(l.toStdString());
    return;
  }
  const int n = static_cast<int>(plan.items.size());
  const QString question = QString("Write %1 %2 to the box, over what it holds?").arg(n).arg(n == 1 ? "bank" : "banks");
  if (!confirmRestore(question, lines)) return;
  // Run, Show and Stop look at backup_ first, so an old backup left here would be polled in place
  // of the restore.
  backup_.reset();
  stopping_ = false;
  restore_ = std::make_unique<library::BoxRestore>(std::move(plan));
  form_.WriteMsg(QString("Restoring the box from '%1'").arg(Native(sources.join("', '"))).toStdString());
  std::vector<std::string> plain;
  for (const QString& l : lines) plain.push_back(l.toStdString());
  form_.WriteMsgs(plain);
  Progress->setRange(0, n);
  Progress->setValue(0);
  Run();
}

void WholeBoxTransfer::CancelClick() {
  if (!Running()) return;
  if (backup_) backup_->Cancel();
  if (restore_) restore_->Cancel();
  // Added by hand because ShowProgress, which writes the same words, is not called until the
  // progress next changes.
  ProgressText->setText(ProgressText->text() + " (cancelling after this bank)");
  UpdateButtons(portsReady_);
}

void WholeBoxTransfer::Noted(const transfer::BoxReply& reply) {
  if (!Running()) return;
  if (backup_) backup_->Noted(reply);
  if (restore_) restore_->Noted(reply);
  // Polling here could clear the receiver's buffer through Show while the rest of the input is
  // still being parsed.
  pending_ = true;
}

void WholeBoxTransfer::BlockArrived() {
  if (!TakesDumps()) return;
  backup_->DumpBlockArrived(form_.Transfer->clock->Now());
}

void WholeBoxTransfer::DumpComplete() {
  if (!TakesDumps()) return;
  backup_->DumpComplete(ReceiverBuffer.data.data(), static_cast<size_t>(ReceiverBuffer.validBytes()));
  pending_ = true;
}

void WholeBoxTransfer::AfterInput() {
  if (!pending_) return;
  // Cleared before the poll, so that input noted during Run is not lost.
  pending_ = false;
  Run();
}

void WholeBoxTransfer::Tick() {
  if (timer_->isActive() && form_.Transfer->clock->Now() >= due_) {
    timer_->stop();
    Run();
  }
}

void WholeBoxTransfer::Run() {
  if (!Running()) return;
  const transfer::TimePoint now = form_.Transfer->clock->Now();
  // Once stopping, the ports are not asked again: the port is still gone, and each poll would call
  // Stop anew instead of letting the job finish.
  const QString gone = stopping_ ? QString() : GonePort();
  if (!gone.isEmpty()) {
    Show(now, Stop(gone.toStdString()));
    return;
  }
  const transfer::JobControls controls = form_.TransferControls();
  Show(now, backup_ ? backup_->Poll(now, controls) : restore_->Poll(now, controls));
}

library::BoxRunOutput WholeBoxTransfer::Stop(const std::string& why) {
  stopping_ = true;
  return backup_ ? backup_->Stop(why) : restore_->Stop(why);
}

QString WholeBoxTransfer::GonePort() const {
  if (!form_.MidiOut1->StillThere())
    return QString("ERROR: MIDI OUT Port '%1' is gone").arg(form_.MidiOut1->LostDeviceName());
  if (!form_.MidiIn1->Using()) return QString("ERROR: MIDI IN Port '%1' is gone").arg(form_.MidiIn1->LostDeviceName());
  return {};
}

void WholeBoxTransfer::Show(transfer::TimePoint now, library::BoxRunOutput out) {
  // Before the sends, so that the answers to them are collected in an empty buffer.
  if (out.clearCollection) form_.ResetReceiverBuffer();
  std::vector<std::string> lines;
  for (size_t k = 0; k < out.messages.size(); ++k) {
    const transfer::Outgoing& m = out.messages[k];
    // A message without bytes is not sent, but its log line is written. A failed send ends the run
    // when the port reports itself lost.
    if (!m.bytes.empty() && !form_.MidiOut1->SysEx(m.bytes.data(), static_cast<int>(m.bytes.size())) &&
        form_.MidiOut1->Lost()) {
      // What was sent so far is logged ahead of the error; the rest of this output is dropped for
      // the one Stop returns.
      form_.WriteMsgs(lines);
      const QString why = QString("ERROR: MIDI OUT Port '%1' is gone").arg(form_.MidiOut1->LostDeviceName());
      Show(now, Stop(why.toStdString()));
      return;
    }
    lines.push_back(m.log);
  }
  lines.insert(lines.end(), out.lines.begin(), out.lines.end());
  form_.WriteMsgs(lines);
  if (out.progressChanged) ShowProgress(backup_ ? backup_->Progress() : restore_->Progress(), backup_ != nullptr);
  if (out.finished) {
    timer_->stop();
    Finished(out.lines.empty() ? std::string() : out.lines.back());
    return;
  }
  // The run looks at its ports at least this often, so that it stops soon after the box goes.
  due_ = out.next ? std::min(*out.next, now + kPortWatch) : now + kPortWatch;
  // Starting again replaces the earlier deadline. A poll asked for in 2 s is made after 500 ms,
  // one asked for in 120 ms after 120 ms.
  timer_->start(MillisecondsUntil(due_, now));
}

void WholeBoxTransfer::ShowProgress(const library::BoxRunProgress& p, bool backup) {
  Progress->setRange(0, p.count);
  // The bar counts banks done, the text the bank under way: at position 3 of 64 it stands at 2.
  // Position 0 is held at 0.
  Progress->setValue(std::max(0, p.position - 1));
  Progress->setFormat(QString("Bank %1 of %2").arg(p.position).arg(p.count));
  QString text;
  if (backup) {
    text = QString("Asking the box for bank %1").arg(p.bank);
    if (!p.name.empty()) text += QString(" - received \"%1\"").arg(QString::fromStdString(p.name));
  } else {
    text = QString("Sending \"%1\" to bank %2").arg(QString::fromStdString(p.name)).arg(p.bank);
  }
  // The new text replaces what CancelClick added, so the words are put back here.
  const bool cancelling = (backup_ && backup_->CancelRequested()) || (restore_ && restore_->CancelRequested());
  ProgressText->setText(text + (cancelling ? " (cancelling after this bank)" : ""));
  UpdateButtons(portsReady_);
  form_.UpdateButtonStatus();
}

void WholeBoxTransfer::Finished(const std::string& summary) {
  Progress->setValue(Progress->maximum());
  // stopping_ stands for a lost port; Cancel does not set it.
  if (stopping_) Progress->setFormat(backup_ ? "Backup stopped" : "Restore stopped");
  else Progress->setFormat(backup_ ? "Backup done" : "Restore done");
  ProgressText->setText(QString::fromStdString(summary));
  UpdateButtons(portsReady_);
  form_.UpdateButtonStatus();
}
