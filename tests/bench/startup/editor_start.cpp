// Starts the editor as main() does and quits as soon as the main window has been shown.
#include <QApplication>
#include <QTimer>

#include "app/Unit1.h"
#include "virtualbox/Unit2.h"
#include "app/desktop_identity.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Knobrig64E Editor");
  SetDesktopIdentity();
  TForm1 form;
  ZezozEriv = new TZezozEriv;
  form.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  delete ZezozEriv;
  return rc;
}
