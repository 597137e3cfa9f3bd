#pragma once
#include <QObject>
#include <vector>

#include "Unit1.h"
#include "bank/edit_tracker.h"

// Where the bank's edits stand. Every editor control reports its changes here; they are compared
// with the last step once the events that caused them have run, so one user action (a pick, a
// preset, a learnt message) is one step however many fields it sets.
struct TForm1::EditTracking {
  // Context of every connection made here: it goes before the window's widgets do, so no focus
  // change or field signal of a window being destroyed reaches the handlers.
  QObject context;
  bank::EditTracker tracker;
  bool started = false;
  bool checkPending = false;
  QObject* source = nullptr;     // the control that changed, while only one did
  bool mixedSources = false;
  bool showingStep = false;      // an undo or redo is putting a step on the pages
  std::vector<const QObject*> typingFields;  // their typing folds into one step; key = index + 1
  bank::BankImage sending;       // the bank an upload under way encoded
  bool sendingValid = false;
};
