#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "bank/bank_image.h"

class QFileSystemWatcher;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QWidget;
class TForm1;
class BankCompareWindow;

// The bank library of the main window: the "Library" page listing a folder's .syx files, opening
// them (also by drag and drop and from the recent-files list), and comparing banks with the one the
// editor shows. The window owns it; the window's own open path and question stay in charge.
class BankLibrary : public QObject {
  Q_OBJECT

 public:
  explicit BankLibrary(TForm1& form);
  ~BankLibrary() override;

  // The folder listed; kept in the settings. The list follows its changes.
  void SetFolder(const QString& folder);
  QString Folder() const { return folder_; }
  void Refresh();  // reads the folder again now

  // Opens a bank file as "Open Sysex File" does, with the unsaved-edits question first.
  void OpenFile(const QString& path);
  void OpenFile(const QByteArray& path);  // as the file system names it
  void OpenSelectedEntry();
  QString SelectedFile() const;  // full path; empty when no entry is selected
  QByteArray SelectedFileBytes() const;

  // The window took a bank over from this file, or stored the bank in it.
  void FileUsed(const QString& path);
  // A dump from the box was taken over: the bank "Compare..." can hold against the shown one.
  void BankReceived(const bank::BankImage& image);
  QStringList RecentFiles() const { return recent_; }

  // Shows the differences of the shown bank to a file's bank, to the selected entry's, to the bank
  // received from the box; the file dialog asks for a file.
  void CompareWithFileClick();
  void CompareWithFile(const QString& path);
  void CompareWithFile(const QByteArray& path);
  void CompareWithSelectedEntry();
  void CompareWithReceivedBank();
  BankCompareWindow* CompareWindow();  // made when first needed

  QWidget* Page = nullptr;  // the "Library" tab

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage();
  void ChooseFolderClick();
  void ShowSelectedSummary();
  void FillRecentMenu();
  void StoreSettings() const;
  QString StartFolder() const;
  QString DroppedBankFile(const class QMimeData* mime) const;
  void Compare(const QString& source, const bank::BankImage& other);
  BankCompareWindow* PlaceCompareWindow(const QString& source);
  void CompareRefused(const QString& source, const QString& why);

  TForm1& form_;
  QString folder_;
  bool listed_ = false;  // the folder is read when the page is first shown
  QStringList recent_;
  std::optional<bank::BankImage> received_;

  QPushButton* folderButton_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QPushButton* compareButton_ = nullptr;
  QMenu* compareMenu_ = nullptr;
  QToolButton* recentButton_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* refreshLater_ = nullptr;  // a burst of changes (a backup writing 64 files) is one refresh
  BankCompareWindow* compare_ = nullptr;
};
