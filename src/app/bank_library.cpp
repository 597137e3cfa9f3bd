/*
 * Builds the main window's library page, which lists the .syx files of one folder, and opens,
 * compares and remembers bank files. Refresh() fills the list, and each entry carries its path as
 * raw bytes, which the open, compare and summary steps read back from the selected item. The
 * folder and the recent files live in memory and go to the settings through StoreSettings() when
 * they change. Opening a file ends in the main window's OpenSysexFileAt(), after the user has been
 * asked about unsaved edits. Comparing leaves the shown bank alone and reports in one reused
 * window.
 */
#include "bank_library.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include <sys/stat.h>

#include "Unit1.h"
#include "bank/bank_as_shown.h"
#include "bank/bank_diff.h"
#include "bank_compare.h"
#include "library/library_entry.h"
#include "library/recent_files.h"
#include "settings_key.h"

namespace {

// In column 0 this role holds the path; in column 1 the same role holds the entry's summary text,
// so the column matters when reading it back.
constexpr int kPathRole = Qt::UserRole;         // an entry's full path as text
constexpr int kPathBytesRole = Qt::UserRole + 1;  // and as the file system has it

QString Quoted(const QString& path) { return "'" + QFileInfo(path).fileName() + "'"; }

bool IsSyxFile(const QString& path) { return path.endsWith(".syx", Qt::CaseInsensitive); }

// File names in the file system's own encoding, whatever it makes of them as text: a name that is
// no valid text does not come back from its shown form.
library::LibraryEntry ReadEntry(const QByteArray& path) {
  // "/banks/07.syx" splits into "/banks" and "07.syx". Without a slash lastIndexOf gives -1: the
  // folder is then empty and mid(0) is the whole name.
  const qsizetype slash = path.lastIndexOf('/');
  return library::ReadLibraryEntry(path.left(std::max<qsizetype>(slash, 0)).toStdString(),
                                   path.mid(slash + 1).toStdString());
}

// Gives a null QDateTime when the file cannot be examined; its toString() is empty, so the date is
// left blank. Seconds are widened before the multiplication: 5 s and 250000000 ns become 5250 ms.
QDateTime Modified(const QByteArray& path) {
  struct stat st {};
  if (stat(path.constData(), &st) != 0) return {};
  return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

}  // namespace

// The form is the QObject parent and deletes the library. PageControl1 must exist by now, since
// the constructor adds a tab to it.
void TForm1::BuildLibrary() { Library = new BankLibrary(*this); }

BankLibrary::BankLibrary(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("BankLibrary");
  const QSettings s = SettingsKey();
  // Empty slots are skipped, so the remaining files move up and keep their order.
  for (int i = 1; i <= library::kRecentFileCount; ++i) {
    const QString path = s.value(QString("RECENT_FILE_%1").arg(i)).toString();
    if (!path.isEmpty()) recent_ << path;
  }
  folder_ = s.value("LIBRARY_FOLDER").toString();

  watcher_ = new QFileSystemWatcher(this);
  refreshLater_ = new QTimer(this);
  // Starting a running timer restarts it, so a burst of file changes ends in one Refresh(), 100 ms
  // after the last of them.
  refreshLater_->setSingleShot(true);
  refreshLater_->setInterval(100);
  connect(refreshLater_, &QTimer::timeout, this, [this] { Refresh(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refreshLater_, qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::fileChanged, refreshLater_, qOverload<>(&QTimer::start));

  BuildPage();

  form.setAcceptDrops(true);
  // Installed on the application because a text field that accepts drops would otherwise take the
  // event before the form sees it. The filter therefore runs for every event of the window's
  // thread and must decide quickly.
  qApp->installEventFilter(this);
}

BankLibrary::~BankLibrary() {
  // qApp is null if the application object has gone first.
  if (qApp) qApp->removeEventFilter(this);
}

void BankLibrary::BuildPage() {
  Page = new QWidget;
  Page->setObjectName("LibrarySheet");
  form_.PageControl1->addTab(Page, "Library");

  folderButton_ = new QPushButton("Folder ...", Page);
  folderButton_->setObjectName("LibraryFolderButton");
  folderLabel_ = new QLabel(Page);
  folderLabel_->setObjectName("LibraryFolder");
  folderLabel_->setTextFormat(Qt::PlainText);
  folderLabel_->setAccessibleName("Library folder");
  recentButton_ = new QToolButton(Page);
  recentButton_->setObjectName("RecentFiles");
  recentButton_->setText("Recent Files");
  recentButton_->setPopupMode(QToolButton::InstantPopup);
  recentMenu_ = new QMenu(recentButton_);
  recentMenu_->setObjectName("RecentFilesMenu");
  recentButton_->setMenu(recentMenu_);
  // Filled each time it opens, so code that changes recent_ need not touch the menu.
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });

  list_ = new QTreeWidget(Page);
  list_->setObjectName("LibraryList");
  list_->setAccessibleName("Bank files");
  list_->setColumnCount(4);
  list_->setHeaderLabels({"Bank", "Name", "Date", "File"});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  // As wide as their headers and entries at any font; the file name takes the rest.
  list_->header()->setStretchLastSection(true);
  for (int column : {0, 1, 2}) list_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

  summary_ = new QLabel(Page);
  summary_->setObjectName("LibrarySummary");
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  // Room for three lines keeps the list above from changing height as the text switches between a
  // one-line hint and an entry's longer summary.
  summary_->setMinimumHeight(summary_->fontMetrics().lineSpacing() * 3);
  summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  openButton_ = new QPushButton("Open", Page);
  openButton_->setObjectName("LibraryOpen");
  compareButton_ = new QPushButton("Compare...", Page);
  compareButton_->setObjectName("CompareButton");
  compareMenu_ = new QMenu(compareButton_);
  compareMenu_->setObjectName("CompareMenu");
  compareMenu_->addAction("With a File...", this, [this] { CompareWithFileClick(); })->setObjectName("CompareWithFile");
  compareMenu_->addAction("With the Selected Entry", this, [this] { CompareWithSelectedEntry(); })
      ->setObjectName("CompareWithEntry");
  compareMenu_->addAction("With the Bank Received from the Box", this, [this] { CompareWithReceivedBank(); })
      ->setObjectName("CompareWithReceived");
  compareButton_->setMenu(compareMenu_);
  connect(compareMenu_, &QMenu::aboutToShow, this, [this] {
    // The indexes follow the order of the addAction() calls above: 1 is the selected entry, 2 the
    // received bank. An action inserted before them shifts both.
    compareMenu_->actions()[1]->setEnabled(!SelectedFile().isEmpty());
    compareMenu_->actions()[2]->setEnabled(received_.has_value());
  });

  auto* top = new QHBoxLayout;
  top->addWidget(folderButton_);
  top->addWidget(folderLabel_, 1);
  top->addWidget(recentButton_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(openButton_);
  bottom->addWidget(compareButton_);
  auto* layout = new QVBoxLayout(Page);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addWidget(summary_);
  layout->addLayout(bottom);

  connect(folderButton_, &QPushButton::clicked, this, [this] { ChooseFolderClick(); });
  connect(openButton_, &QPushButton::clicked, this, [this] { OpenSelectedEntry(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowSelectedSummary(); });
  // A click on the entry that is already current emits no currentItemChanged, yet its summary may
  // be out of date after edits to the shown bank.
  connect(list_, &QTreeWidget::itemClicked, this, [this] { ShowSelectedSummary(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedEntry(); });
  // The folder is read when the page is first shown, not at start-up.
  connect(form_.PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    // Refresh() sets listed_, so later visits to the page don't read the folder again; the watcher
    // reports changes from then on.
    if (form_.PageControl1->currentWidget() == Page && !listed_) Refresh();
  });
}

void BankLibrary::SetFolder(const QString& folder) {
  // Made absolute so that a later run started from another working directory finds the same
  // folder.
  folder_ = QDir(folder).absolutePath();
  StoreSettings();
  Refresh();
}

void BankLibrary::ChooseFolderClick() {
  const QString chosen = QFileDialog::getExistingDirectory(&form_, "Choose Library Folder", StartFolder());
  if (!chosen.isEmpty()) SetFolder(chosen);
}

void BankLibrary::Refresh() {
  listed_ = true;
  // The fallback stays in folder_, so the next StoreSettings() writes it just like a chosen
  // folder.
  if (folder_.isEmpty()) folder_ = form_.OpenDialogFolder();  // where the user opens files, until one is chosen
  folderLabel_->setText(QDir::toNativeSeparators(folder_));
  folderLabel_->setToolTip(folderLabel_->text());

  // Taken before the list is cleared, to find the same file among the new items. Bytes are
  // compared, as two different names may look alike as text.
  const QByteArray selected = SelectedFileBytes();
  // removePaths() prints a warning when given an empty list, hence the two checks.
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  // Watched before they are read: a change while they are read comes as one more refresh.
  QStringList watched{folder_};
  const QDir dir(folder_);
  // Watching the folder reports files that come, go or are renamed; a change of content needs the
  // file itself watched. Building the set anew also picks up files that were replaced and so
  // dropped from the watcher.
  for (const QString& name : dir.entryList({"*.syx"}, QDir::Files)) watched << dir.filePath(name);
  watcher_->addPaths(watched);
  const std::vector<library::LibraryEntry> entries = library::ListLibraryFolder(QFile::encodeName(folder_).toStdString());

  // clear() and setCurrentItem() would each run ShowSelectedSummary(), which reads a file. With
  // signals blocked it runs once, at the end.
  const QSignalBlocker quiet(list_);
  list_->clear();
  QTreeWidgetItem* again = nullptr;
  for (const library::LibraryEntry& e : entries) {
    const QByteArray bytes = QFile::encodeName(folder_) + "/" + QByteArray::fromStdString(e.fileName);
    const QString fileName = QFile::decodeName(QByteArray::fromStdString(e.fileName));
    auto* item = new QTreeWidgetItem(list_);
    // Bank 7 shows as "07", which also keeps the column two digits wide; 0 leaves it blank.
    item->setText(0, e.bank ? QString("%1").arg(e.bank, 2, 10, QChar('0')) : QString());
    item->setText(1, e.valid ? QString::fromStdString(e.bankName) : QString("(no valid bank)"));
    item->setText(2, Modified(bytes).toString("yyyy-MM-dd hh:mm"));
    item->setText(3, fileName);
    item->setData(0, kPathRole, dir.filePath(fileName));
    item->setData(0, kPathBytesRole, bytes);
    item->setData(1, kPathRole, QString::fromStdString(library::EntrySummary(e)));
    if (!e.valid) item->setForeground(1, QColor(160, 0, 0));
    if (bytes == selected) again = item;
  }
  // If the file has gone, nothing is selected and the summary falls back to its hint.
  if (again) list_->setCurrentItem(again);
  ShowSelectedSummary();
}

QString BankLibrary::SelectedFile() const {
  const QTreeWidgetItem* item = list_->currentItem();
  return item ? item->data(0, kPathRole).toString() : QString();
}

// Empty means that nothing is selected; the callers test for that before they use the path.
QByteArray BankLibrary::SelectedFileBytes() const {
  const QTreeWidgetItem* item = list_->currentItem();
  return item ? item->data(0, kPathBytesRole).toByteArray() : QByteArray();
}

void BankLibrary::ShowSelectedSummary() {
  const QTreeWidgetItem* item = list_->currentItem();
  openButton_->setEnabled(item != nullptr);
  if (!item) {
    summary_->setText(list_->topLevelItemCount() ? "Click a file to see what it holds; double-click it to open it."
                      : QFileInfo(folder_).isDir() ? "No .syx files in this folder."
                                                   : "This folder does not exist (any more).");
    return;
  }
  const QByteArray file = item->data(0, kPathBytesRole).toByteArray();
  QString text = item->data(1, kPathRole).toString() + "\nModified " + Modified(file).toString("yyyy-MM-dd hh:mm:ss");
  // Read again: the shown bank may have changed since the list was made.
  const library::LibraryEntry e = ReadEntry(file);
  if (e.valid) {
    // Counts the differences the way Compare() lists them, so the number matches the lines of the
    // compare window: 0 reads "the same", 1 "1 difference", 2 "2 differences".
    const size_t n = bank::DiffBanks(form_.BankAsShown(), bank::BankAsShown(e.image)).size();
    text += n == 0 ? QString(", the same as the shown bank")
                   : QString(", %1 %2 from the shown bank").arg(n).arg(n == 1 ? "difference" : "differences");
  }
  summary_->setText(text);
}

void BankLibrary::OpenSelectedEntry() {
  const QByteArray path = SelectedFileBytes();
  if (!path.isEmpty()) OpenFile(path);
}

// For paths known as text, such as recent files and drops; the byte version does the work.
void BankLibrary::OpenFile(const QString& path) { OpenFile(QFile::encodeName(path)); }

void BankLibrary::OpenFile(const QByteArray& path) {
  struct stat st {};
  // Checked before the question about unsaved edits, so nobody is asked to store a bank for a file
  // that cannot be opened. A missing file also leaves the recent list.
  if (stat(path.constData(), &st) != 0) {
    const QString shown = QFile::decodeName(path);
    form_.WriteMsg(QString("'%1' no longer exists.").arg(shown).toStdString());
    recent_.removeAll(shown);
    StoreSettings();
    return;
  }
  // False means the user cancelled: the shown bank and its edits stay.
  if (!form_.ConfirmUnsavedEdits("Store them before opening another file?")) return;
  form_.OpenSysexFileAt(path);
}

void BankLibrary::FileUsed(const QString& path) {
  std::vector<std::string> list;
  for (const QString& p : recent_) list.push_back(p.toStdString());
  recent_.clear();
  // Duplicates and length are not checked here; whatever WithRecentFile() returns becomes the new
  // list.
  for (const std::string& p : library::WithRecentFile(list, QFileInfo(path).absoluteFilePath().toStdString()))
    recent_ << QString::fromStdString(p);
  StoreSettings();
}

void BankLibrary::FillRecentMenu() {
  recentMenu_->clear();
  for (const QString& path : recent_) {
    // The path is captured by value: OpenFile() may remove it from recent_ while the action runs,
    // and a reference would dangle.
    QAction* a = recentMenu_->addAction(QFileInfo(path).fileName(), this, [this, path] { OpenFile(path); });
    a->setToolTip(path);
    a->setData(path);
  }
  if (recent_.isEmpty()) recentMenu_->addAction("No recent files")->setEnabled(false);
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction("Clear Recent Files", this, [this] {
    recent_.clear();
    StoreSettings();
  });
  clear->setEnabled(!recent_.isEmpty());
}

// Writes the folder and the whole recent list each time. Slots past the end are removed, or a
// shortened list would bring old files back at the next start: with two files, RECENT_FILE_1 and
// RECENT_FILE_2 are set and the higher ones cleared.
void BankLibrary::StoreSettings() const {
  QSettings s = SettingsKey();
  s.setValue("LIBRARY_FOLDER", folder_);
  for (int i = 1; i <= library::kRecentFileCount; ++i) {
    const QString key = QString("RECENT_FILE_%1").arg(i);
    if (i <= recent_.size()) {
      s.setValue(key, recent_[i - 1]);
    } else {
      s.remove(key);
    }
  }
}

// Where the folder and file dialogs start: the library folder, until one is chosen where the user
// opens files.
QString BankLibrary::StartFolder() const { return folder_.isEmpty() ? form_.OpenDialogFolder() : folder_; }

// Keeps a copy for later comparison, independent of edits to the shown bank. Each received bank
// replaces the one before, and none is stored in the settings.
void BankLibrary::BankReceived(const bank::BankImage& image) { received_ = image; }

void BankLibrary::CompareWithFileClick() {
  // A local dialog state, so the file picked here does not become the last file of the "Open SysEx
  // File" dialog.
  TForm1::FileDialogState dialog{"CompareOpenDialog", false, "Compare With SysEx File", "SysEx file|*.syx|Any File|*.*",
                                 1, "syx", StartFolder(), {}};
  if (form_.RunFileDialog(dialog)) CompareWithFile(dialog.FileName);
}

void BankLibrary::CompareWithFile(const QString& path) {
  // Made absolute first because ReadEntry() takes the folder from the path.
  CompareWithFile(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
}

void BankLibrary::CompareWithFile(const QByteArray& path) {
  const QString shown = Quoted(QFile::decodeName(path));
  const library::LibraryEntry e = ReadEntry(path);
  if (!e.valid) {
    CompareRefused(shown, QString::fromStdString(e.problem));
    return;
  }
  Compare(shown, e.image);
}

void BankLibrary::CompareWithSelectedEntry() {
  const QByteArray path = SelectedFileBytes();
  if (!path.isEmpty()) CompareWithFile(path);
}

void BankLibrary::CompareWithReceivedBank() {
  // The menu disables its action in this case; the check also covers a direct call, since reading
  // an empty received_ is undefined.
  if (!received_) {
    CompareRefused("the box", "no bank has been received from the box yet");
    return;
  }
  Compare("the bank received from the box", *received_);
}

// Beside the main window when it opens; where the user moved it while it stays open.
BankCompareWindow* BankLibrary::CompareWindow() {
  // Made at the first comparison and then reused, so a new comparison replaces the old one in the
  // same window.
  if (!compare_) compare_ = new BankCompareWindow(form_);
  return compare_;
}

BankCompareWindow* BankLibrary::PlaceCompareWindow(const QString& source) {
  BankCompareWindow* window = CompareWindow();
  // frameGeometry() includes the window's frame, so the gap of 8 pixels starts at its outer edge.
  if (!window->isVisible()) window->move(form_.frameGeometry().topRight() + QPoint(8, 0));
  window->setWindowTitle("Compare with " + source);
  return window;
}

void BankLibrary::Compare(const QString& source, const bank::BankImage& other) {
  // The differences are worked out once, from the shown bank as it stands at this call.
  PlaceCompareWindow(source)->ShowDifferences(source, bank::DiffBanks(form_.BankAsShown(), bank::BankAsShown(other)));
}

void BankLibrary::CompareRefused(const QString& source, const QString& why) {
  // Without a received bank this reads "Nothing to compare: the box holds no bank (no bank has
  // been received from the box yet)."
  PlaceCompareWindow(source)->ShowRefusal("Nothing to compare: " + source + " holds no bank (" + why + ").");
}

// The first local .syx file counts and further ones are ignored. Empty means the drop is none of
// the library's business.
QString BankLibrary::DroppedBankFile(const QMimeData* mime) const {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile() && IsSyxFile(url.toLocalFile())) return url.toLocalFile();
  }
  return {};
}

// Drops anywhere on the main window, also on its text fields, open a .syx file; other drops go
// where they went before.
bool BankLibrary::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && watched == list_) {  // Enter opens the entry, as a double click does
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenSelectedEntry();
      return true;
    }
    return false;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Objects that are no widgets, and widgets of other windows such as dialogs, keep their own drag
  // handling.
  if (!widget || widget->window() != &form_) return false;
  // Drag enter and drag move events derive from QDropEvent, so one cast serves the three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const QString file = DroppedBankFile(drop->mimeData());
  if (file.isEmpty()) return false;
  // Copy tells the source to keep its file; after a move it might delete it.
  drop->setDropAction(Qt::CopyAction);
  // The enter and move events must be accepted too, or no drop follows.
  drop->accept();
  // The question and the open run after the drop has ended, outside the drag's own loop.
  if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, file] { OpenFile(file); });
  // Stops the event here, so a text field under the pointer does not insert the file's address as
  // text.
  return true;
}
