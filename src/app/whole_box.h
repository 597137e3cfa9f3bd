#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "library/box_backup.h"
#include "library/box_restore.h"
#include "transfer/clock.h"
#include "transfer/receiver.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TForm1;

// "Back Up Box..." and "Restore Box..." of the Library page: the window's side of a whole-box run,
// which sends what the run asks for on the window's ports, hands the box's dumps and replies to it
// (not to the editor), and shows bank n of N with a Cancel button. The window owns it.
class WholeBoxTransfer : public QObject {
  Q_OBJECT

 public:
  explicit WholeBoxTransfer(TForm1& form);
  ~WholeBoxTransfer() override;

  // The questions, dialogs unless a test answers them: a folder (empty: none chosen), and yes or
  // no to the restore's list.
  std::function<QString(const QString& title)> chooseFolder;
  std::function<bool(const QString& question, const QStringList& plan)> confirmRestore;

  void BackUpBoxClick();
  void RestoreBoxClick();
  void StartBackup(const QString& folder, std::vector<int> banks = library::AllBanks());
  void StartRestore(const QStringList& sources);
  void CancelClick();

  bool Running() const;
  // The next dump is the run's: the editor's bank stays as it is.
  bool TakesDumps() const;

  // From the receiver, in input order; AfterInput once a piece of input has been parsed.
  void Noted(const transfer::BoxReply& reply);
  void BlockArrived();
  void DumpComplete();
  void AfterInput();

  // Wakes the run as its timer would once the clock has reached its deadline; the fake clock of
  // the tests calls it.
  void Tick();
  QTimer* Timer() const { return timer_; }
  // The window's transfer buttons are enabled (both ports ready, no transfer).
  void UpdateButtons(bool portsReady);

  QPushButton* BackUpButton = nullptr;
  QPushButton* RestoreButton = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* ProgressText = nullptr;  // the name just received or being sent; the summary at the end
  QPushButton* CancelButton = nullptr;

 private:
  void BuildControls();
  void Run();
  // Sends what a poll asks for and shows it; a port found gone on the way stops the run.
  void Show(transfer::TimePoint now, library::BoxRunOutput out);
  library::BoxRunOutput Stop(const std::string& why);
  // The line for a port to the box that has gone; empty while both are there.
  QString GonePort() const;
  static constexpr std::chrono::milliseconds kPortWatch{500};
  void ShowProgress(const library::BoxRunProgress& p, bool backup);
  void Finished(const std::string& summary);

  TForm1& form_;
  std::unique_ptr<library::BoxBackup> backup_;
  std::unique_ptr<library::BoxRestore> restore_;
  QTimer* timer_ = nullptr;
  transfer::TimePoint due_{};
  bool portsReady_ = false;
  bool pending_ = false;  // input moved the run on: poll it after the piece
  bool stopping_ = false;  // a port went: the run ends as soon as its files are written
};
