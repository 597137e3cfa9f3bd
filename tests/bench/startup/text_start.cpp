// The bare window with one line of text in the default font: what painting any text at all
// adds to a start (the font set-up and the first glyphs), for comparison beside the bare window.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setFixedSize(578, 455);
  auto* layout = new QVBoxLayout(&w);
  layout->addWidget(new QLabel("MIDI IN Port:"));
  FirstPaint report(&w);
  w.show();
  return app.exec();
}
