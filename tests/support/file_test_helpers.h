#pragma once
#include <QString>
#include <functional>

#include <QStandardPaths>

class QWidget;
class TForm1;

// Answers the form's file dialogs with `file` and the filter `filterIndex` (counted from 1).
void AnswerFileDialogs(TForm1& form, const QString& file, int filterIndex = 1);

// Runs `inspect` on the next modal window once it is up (a dialog or message box opened by the code
// under test), from the event loop; the callback must close the window.
void OnNextModal(std::function<void(QWidget*)> inspect);

// What the process writes to standard error between construction and text().
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  QString text();

 private:
  int saved_ = -1;
  int fd_ = -1;
  QString path_;
};

// Makes a folder unwritable for this process for its lifetime: by its mode, or for root (which
// ignores modes) by the immutable flag. active() is false when neither works here.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path);
  ~ReadOnlyFolder();
  bool active() const { return mode_ || immutable_; }

 private:
  QString path_;
  bool mode_ = false;
  bool immutable_ = false;
};

// The user's presets file, there for the length of one test: a start reads it.
struct UserPresets {
  UserPresets();
  ~UserPresets();
  const QString path =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Knobrig/vkr64epresets.ini";
};
