// A bare Qt window of the editor's size, started and quit the same way: the yardstick.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setFixedSize(578, 455);
  w.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
