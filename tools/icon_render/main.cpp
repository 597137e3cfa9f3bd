// Draws the launcher's SVG icon at build time in the sizes the windows hand to the desktop, as the
// pixels the program shows (premultiplied ARGB, 32 bits each, row by row, in this machine's byte
// order), so that the program neither draws the SVG nor decodes a picture file at start.
// Usage: knobrig-icon-render IN.svg OUT_PREFIX SIZE...  (writes OUT_PREFIX-SIZE.argb)
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s IN.svg OUT_PREFIX SIZE...\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
      return 2;
    }
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[2]) + "-" + QString::number(size) + ".argb";
    QFile file(out);
    const qint64 bytes = qint64(size) * size * 4;  // rows of 32-bit pixels have no padding
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(picture.constBits()), bytes) != bytes || !file.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(out));
      return 1;
    }
  }
  return 0;
}
