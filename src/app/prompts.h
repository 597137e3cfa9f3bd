#pragma once
#include <QString>
#include <memory>

#include "Unit1.h"

class QWidget;

// Everything the window asks the user in a dialog: which file to open or store, the "File Error"
// box of a failed read, and what to do with unsaved edits. The window asks through this one
// interface, so tests answer it with a script instead of dialogs.
class Prompts {
 public:
  virtual ~Prompts() = default;
  // Runs the file dialog; true when the user chose a file, which `dialog` then holds (file name,
  // filter index).
  virtual bool ChooseFile(QWidget* parent, TForm1::FileDialogState& dialog) = 0;
  virtual void ShowFileError(QWidget* parent) = 0;
  virtual TForm1::UnsavedAnswer AskAboutUnsavedEdits(QWidget* parent, const QString& question) = 0;
};

// The desktop's dialogs and message boxes.
std::shared_ptr<Prompts> MakeDialogPrompts();
