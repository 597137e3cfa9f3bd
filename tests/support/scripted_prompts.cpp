/*
 * Stands in for the user at the window's prompts: the Answer methods set what later prompts will
 * get, and the overrides record each request before they reply. An answer stays in force until it
 * is replaced.
 */
#include "scripted_prompts.h"

#include <memory>

void ScriptedPrompts::AnswerOpen(const QString& file, int filterIndex) { open_ = {true, file, filterIndex}; }

void ScriptedPrompts::AnswerSave(const QString& file, int filterIndex) { save_ = {true, file, filterIndex}; }

void ScriptedPrompts::AnswerFiles(const QString& file, int filterIndex) {
  AnswerOpen(file, filterIndex);
  AnswerSave(file, filterIndex);
}

void ScriptedPrompts::CancelFiles() { open_ = save_ = {}; }

bool ScriptedPrompts::ChooseFile(QWidget*, TForm1::FileDialogState& dialog) {
  // Recorded before the answer is filled in, so tests see the dialog as the window set it up.
  fileDialogs << dialog;
  const FileAnswer& answer = dialog.Save ? save_ : open_;
  if (!answer.chosen) return false;
  dialog.FileName = answer.file;
  dialog.FilterIndex = answer.filterIndex;
  return true;
}

void ScriptedPrompts::ShowFileError(QWidget*) { ++fileErrorBoxes; }

TForm1::UnsavedAnswer ScriptedPrompts::AskAboutUnsavedEdits(QWidget*, const QString& question) {
  unsavedQuestions << question;
  return unsavedAnswer_;
}

ScriptedPrompts& Scripted(TForm1& form) {
  if (auto* scripted = dynamic_cast<ScriptedPrompts*>(&form.UserPrompts())) return *scripted;
  auto made = std::make_unique<ScriptedPrompts>();
  // The reference must be taken before the move, which leaves `made` empty.
  ScriptedPrompts& scripted = *made;
  form.UsePrompts(std::move(made));
  return scripted;
}
