#include "desktop_identity.h"

#include <QApplication>
#include <QIcon>

void SetDesktopIdentity() {
  // The name of the installed launcher, knobrig64e-editor.desktop, without its suffix.
  QGuiApplication::setDesktopFileName("knobrig64e-editor");
  // The launcher's icon, built in, so that a window started from the build tree has it too.
  QApplication::setWindowIcon(QIcon(":/icons/knobrig64e-editor.svg"));
}
