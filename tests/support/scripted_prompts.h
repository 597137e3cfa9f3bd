#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "app/prompts.h"

// Answers the window's prompts from a script instead of dialogs and records what was asked. Until
// told otherwise, a file dialog and the unsaved-edits question are cancelled.
class ScriptedPrompts : public Prompts {
 public:
  // The answer of every following open or save dialog: a file and the filter counted from 1.
  void AnswerOpen(const QString& file, int filterIndex = 1);
  void AnswerSave(const QString& file, int filterIndex = 1);
  void AnswerFiles(const QString& file, int filterIndex = 1);  // open and save dialogs alike
  void CancelFiles();
  void AnswerUnsavedEdits(TForm1::UnsavedAnswer answer) { unsavedAnswer_ = answer; }

  QList<TForm1::FileDialogState> fileDialogs;  // the dialogs run, in order, as they were set up
  QStringList unsavedQuestions;                 // the questions asked
  int fileErrorBoxes = 0;

  bool ChooseFile(QWidget* parent, TForm1::FileDialogState& dialog) override;
  void ShowFileError(QWidget* parent) override;
  TForm1::UnsavedAnswer AskAboutUnsavedEdits(QWidget* parent, const QString& question) override;

 private:
  struct FileAnswer {
    bool chosen = false;
    QString file;
    int filterIndex = 1;
  };
  FileAnswer open_;
  FileAnswer save_;
  TForm1::UnsavedAnswer unsavedAnswer_ = TForm1::UnsavedAnswer::Cancel;
};

// The window's prompts from now on: its scripted ones, put in place at the first call.
ScriptedPrompts& Scripted(TForm1& form);

// Counts the unsaved-edits questions asked from now on and gives `answer` to each.
struct UnsavedQuestions {
  UnsavedQuestions(TForm1& form, TForm1::UnsavedAnswer answer)
      : prompts(Scripted(form)), asked(prompts.unsavedQuestions) {
    prompts.unsavedQuestions.clear();
    prompts.AnswerUnsavedEdits(answer);
  }
  ScriptedPrompts& prompts;
  const QStringList& asked;
};
