#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "Unit1.h"

namespace {

// Writes through a temporary file renamed over the target: the old file stays whole until the
// new one is complete.
bool WriteReplacing(const QString& fileName, const std::function<std::string()>& content, QString& reason) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    reason = file.errorString();
    return false;
  }
  const std::string bytes = content();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (!file.commit()) {
    reason = file.errorString();
    return false;
  }
  return true;
}

// A device or pipe cannot be replaced (and must not be: renaming over it would remove the node),
// so it is written in place.
bool WriteInPlace(const QString& fileName, const std::function<std::string()>& content, QString& reason) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    reason = file.errorString();
    return false;
  }
  const std::string bytes = content();
  const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (written != static_cast<qint64>(bytes.size())) {
    reason = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool TForm1::WriteOutputFile(const QString& fileName, const std::function<std::string()>& content) {
  const QFileInfo info(fileName);
  QString reason;
  const bool special = info.exists() && !info.isFile() && !info.isDir();
  const bool ok = special ? WriteInPlace(fileName, content, reason) : WriteReplacing(fileName, content, reason);
  if (!ok) {
    std::fputs("Cannot open output file.\n", stderr);
    WriteMsg("ERROR: '" + fileName.toStdString() + "' not saved: " + reason.toStdString());
  }
  return ok;
}
