#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

// A backlit character LCD of 5 x 7 dot cells with the character set of the common HD44780
// controller (ROM A00), codes 1..15 being bar glyphs. The caption fills the cells row by row;
// cells past its end stay empty. The dots, in whole pixels of the screen, are drawn at a scale of
// their designed size (SetScale) and centred in the widget.
class TLCDLabel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QString DotMatrix READ DotMatrix)

 public:
  struct Dots {
    int pixelWidth = 1;
    int pixelHeight = 1;
    int pixelSpacing = 1;
    int charSpacing = 2;
    int lineSpacing = 2;
    int borderSpace = 6;
  };

  explicit TLCDLabel(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QString DotMatrix() const { return QStringLiteral("Hitachi"); }

  void SetTextSize(int lines, int charsPerLine);
  void SetDots(const Dots& dots);
  // 1 draws the designed dots; larger scales draw them larger (the size hint grows with them).
  void SetScale(double scale);
  void SetColors(const QColor& background, const QColor& pixelOn, const QColor& pixelOff);
  QColor PixelOn() const { return on_; }
  QColor PixelOff() const { return off_; }

  // Where dot (row 0..6, column 0..4) of the cell at line, column is drawn.
  QRect DotRect(int line, int column, int row, int dot) const;
  QRect CellRect(int line, int column) const;  // the dots of one character cell
  QSize sizeHint() const override;

 signals:
  void OnClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the cells stand at the widget's present size, in the screen's pixels; worked out once
  // per size and pixel ratio.
  struct Cells {
    qreal ratio = 1;
    QPoint first;  // top left of the cell at line 0, column 0
    QPoint dotStep;
    QPoint cellStep;
    QSize dotSize;
  };
  struct Pixels {
    int dotW = 1, dotH = 1, gapX = 1, gapY = 1, charGap = 2, lineGap = 2, border = 6;
    QSize extent;  // all cells, without the border
  };
  Pixels PixelsAt(qreal ratio) const;
  const Cells& Geometry() const;
  QRect Logical(const QRect& pixels) const;
  QRect CellPixels(int line, int column) const;
  QRect CellAt(int line, int column) const;
  const QPixmap& Glyph(unsigned code);
  void Restyle();

  QString caption_;
  int lines_ = 4;
  int columns_ = 16;
  Dots dots_;
  double scale_ = 1;
  QColor background_{0, 0, 128};
  QColor on_{255, 255, 0};
  QColor off_{128, 0, 128};
  mutable Cells cells_;
  mutable bool cellsKnown_ = false;
  std::array<QPixmap, 256> glyphs_;  // each code's cell as drawn, made when first shown
  QRect pending_;  // cells changed since the last paint, already asked for
};
