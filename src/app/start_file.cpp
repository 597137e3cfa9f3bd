#include "start_file.h"

#include <QFileInfo>
#include <QTimer>

#include "Unit1.h"

void OpenStartFile(TForm1& form, const QString& fileName) {
  const QFileInfo file(fileName);
  if (file.exists()) {
    form.OpenChosenSysexFile(fileName);
    return;
  }
  form.WriteMsg("ERROR: '" + file.absoluteFilePath().toStdString() + "' does not exist, nothing loaded");
  // After the window has shown, so that the box stands over it.
  QTimer::singleShot(0, &form, [&form] { form.ShowFileErrorBox(); });
}
