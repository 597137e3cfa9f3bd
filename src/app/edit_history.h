#pragma once
#include <QObject>
#include <optional>
#include <vector>

#include "bank/bank_image.h"
#include "bank/edit_tracker.h"

class QAction;
class TForm1;

// Undo, redo and the unsaved mark of the window's bank. Every editor control reports its changes
// here; they are compared with the last step once the events that caused them have run, so one
// user action (a pick, a preset, a learnt message) is one step however many fields it sets.
// The window owns it as a member: it goes before the window's widgets do, so no focus change or
// field signal of a window being destroyed reaches it.
class EditHistory : public QObject {
 public:
  // The "Undo" and "Redo" actions of the window and their buttons in the page control's corner.
  explicit EditHistory(TForm1& form);

  // After start-up: watches the editor pages' controls; the bank shown is the saved one.
  void Start();

  // Differs from the bank last taken over, stored or sent.
  bool Modified();
  void MarkSaved(const bank::BankImage& image);
  // An upload counts as saved once its last block has left; edits made meanwhile are not in it.
  void SendStarted(const bank::BankImage& encoded);
  void SendFinished();

  void Undo();
  void Redo();

 private:
  void NoteChange(QObject* source);  // checked once the events that caused it have run
  void CheckEdits();
  void TakenOver();                  // a dump was taken over (file, box)
  void ShowStep(const bank::BankImage& image);
  void UpdateActions();
  void UpdateModifiedMark();

  TForm1& form_;
  QAction* undo_;
  QAction* redo_;
  bank::EditTracker tracker_;
  bool started_ = false;
  bool checkPending_ = false;
  QObject* source_ = nullptr;  // the control that changed, while only one did
  bool mixedSources_ = false;
  bool showingStep_ = false;   // an undo or redo is putting a step on the pages
  std::vector<const QObject*> typingFields_;  // their typing folds into one step; key = index + 1
  std::optional<bank::BankImage> sending_;  // the bank an upload under way encoded
  int takeOversBeforeStart_ = 0;
  std::optional<bank::BankImage> firstBank_;  // the first of them
};
