/*
 * Sets up the surroundings that file and dialog tests need, and takes them down again. The classes
 * here change the disk or the process in their constructors and undo it in their destructors, so
 * an object's scope is the span of its effect.
 */
#include "file_test_helpers.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <memory>

#include "app/Unit1.h"
#include "scripted_prompts.h"

void AnswerFileDialogs(TForm1& form, const QString& file, int filterIndex) {
  Scripted(form).AnswerFiles(file, filterIndex);
}

UserPresets::UserPresets() {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::copy does not overwrite, so a file left at this path has to go first.
  QFile::remove(path);
  QFile::copy(KNOBRIG_TEST_DATA "/presets/editor-presets.ini", path);
}

UserPresets::~UserPresets() { QFile::remove(path); }

// Returns at once, so call it before the code that opens the window. Polls every 10 ms and gives
// up at the 500th try, after about 5 s, without calling `inspect`.
void OnNextModal(std::function<void(QWidget*)> inspect) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && ++*tries < 500) return;
    // Stopped before `inspect`, which may run an event loop in which the timer would fire again.
    timer->stop();
    timer->deleteLater();
    if (modal) inspect(modal);
  });
  timer->start();
}

StderrCapture::StderrCapture() {
  path_ = QDir::tempPath() + "/knobrig-stderr-" + QString::number(getpid()) + ".txt";
  std::fflush(stderr);
  saved_ = dup(2);
  fd_ = open(path_.toLocal8Bit().constData(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd_ >= 0) dup2(fd_, 2);
}

StderrCapture::~StderrCapture() {
  text();
  QFile::remove(path_);
}

// The first call ends the capture by putting the saved descriptor back; later calls only read the
// file again. The flush comes first so that buffered text still lands in the file.
QString StderrCapture::text() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  QFile f(path_);
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

namespace {
bool SetImmutable(const QString& path, bool on) {
  const int fd = open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // The flags just read are kept, so only the immutable bit changes.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}
}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path) {
  if (geteuid() == 0) {
    immutable_ = SetImmutable(path_, true);
  } else {
    mode_ = QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
  }
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (immutable_) SetImmutable(path_, false);
  if (mode_) QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
