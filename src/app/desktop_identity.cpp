#include "desktop_identity.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <cmath>

void SetDesktopIdentity() {
  // The name of the installed launcher, knobrig64e-editor.desktop, without its suffix.
  QGuiApplication::setDesktopFileName("knobrig64e-editor");
  // The launcher's icon, built in as the pixels of the sizes a desktop asks for (square pictures,
  // premultiplied ARGB), so that a window started from the build tree has it too.
  QIcon icon;
  const QDir pictures(":/icons");
  for (const QString& name : pictures.entryList(QDir::Files)) {
    const QResource pixels(pictures.filePath(name));
    const QByteArray data = pixels.uncompressedData();
    const int side = static_cast<int>(std::lround(std::sqrt(data.size() / 4.0)));
    if (side <= 0 || qsizetype(side) * side * 4 != data.size()) continue;
    icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(data.constData()), side, side,
                                             QImage::Format_ARGB32_Premultiplied)));
  }
  QApplication::setWindowIcon(icon);
}
