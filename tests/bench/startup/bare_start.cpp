// A bare Qt window of the editor's size, started the same way: the yardstick.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setFixedSize(578, 455);
  FirstPaint report(&w);
  w.show();
  return app.exec();
}
