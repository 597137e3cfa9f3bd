#include <QFile>
#include <cstdio>

#include "Unit1.h"
#include "platform/file_writer_core.h"

bool TForm1::WriteOutputFile(const QString& fileName, const std::function<std::string()>& content) {
  // The window never waits for a pipe or device that nobody reads.
  files::FileWriter file(files::PeerWait::Never);
  const bool opened = file.open(QFile::encodeName(fileName).toStdString());
  const bool ok = opened && file.write(content()) && file.commit();
  if (!ok) {
    std::fputs("Cannot open output file.\n", stderr);
    WriteMsg("ERROR: '" + fileName.toStdString() + "' not saved: " + file.error());
  }
  return ok;
}
