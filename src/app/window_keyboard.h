#pragma once
#include <QObject>

class TForm1;

// The main window's keyboard beyond the page keys: Ctrl+O opens and Ctrl+S stores a SysEx file,
// Ctrl+Q closes the window the normal way (unsaved edits are asked about, the settings written),
// F1 shows the Help page, Alt+letter picks a page tab or presses a button, and Tab walks each
// page from its top left. The controls' texts stay as they are.
class WindowKeyboard : public QObject {
  Q_OBJECT
 public:
  // The window's keys and the letters of the tabs and of the transfer and library pages.
  explicit WindowKeyboard(TForm1& form);
  // The editor pages' letters and every page's Tab order, once those pages are built.
  void AddEditorPages(TForm1& form);

 private:
  void AddShortcuts(TForm1& form);
  void AddMnemonics(TForm1& form);
  void AddPageMnemonics(TForm1& form);
  void OrderTabs(TForm1& form);
};
