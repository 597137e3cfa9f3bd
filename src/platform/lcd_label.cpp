#include "lcd_label.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "hd44780_font.h"

TLCDLabel::TLCDLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setProperty("Tag", 0);
}

// Only the cells whose character changed are repainted (per line, from the first to the last
// changed cell). Changes that fall inside what is already waiting to be painted ask for nothing
// more: a caption set many times within a frame costs a comparison each.
void TLCDLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  // Cells past the end of the text count as blanks, so going from "AB" to "A" marks only the
  // second cell.
  auto code = [](const QString& text, int k) { return k < text.size() ? text.at(k).unicode() : 0x20; };
  QRect changed;
  for (int line = 0; line < lines_; ++line) {
    int first = -1, last = -1;
    for (int column = 0; column < columns_; ++column) {
      const int k = line * columns_ + column;
      if (code(caption, k) == code(caption_, k)) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first >= 0) changed |= CellAt(line, first).united(CellAt(line, last));
  }
  caption_ = caption;
  if (changed.isEmpty() || pending_.contains(changed)) return;
  pending_ |= changed;
  update(pending_);
}

void TLCDLabel::SetTextSize(int lines, int charsPerLine) {
  lines_ = std::max(1, lines);
  columns_ = std::max(1, charsPerLine);
  Restyle();
}

void TLCDLabel::SetDots(const Dots& dots) {
  dots_ = dots;
  Restyle();
}

void TLCDLabel::SetColors(const QColor& background, const QColor& pixelOn, const QColor& pixelOff) {
  background_ = background;
  on_ = pixelOn;
  off_ = pixelOff;
  Restyle();
}

void TLCDLabel::Restyle() {
  cellsKnown_ = false;
  for (QPixmap& g : glyphs_) g = QPixmap();
  update();
}

void TLCDLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Restyle();
}

void TLCDLabel::SetScale(double scale) {
  scale_ = std::max(0.1, scale);
  Restyle();
  updateGeometry();
}

namespace {

// A dot and the gap after it, in whole pixels: a pitch never much below the scaled one, so the dots
// grow with the scale, the dot taking the larger half.
std::pair<int, int> DotAndGap(int dot, int gap, double k) {
  const int pitch = std::max(1, int(std::ceil((dot + gap) * k - 0.3)));
  if (gap <= 0) return {pitch, 0};
  if (dot <= 0) return {0, pitch};
  const int d = std::clamp(int(std::ceil(double(pitch) * dot / (dot + gap))), 1, std::max(1, pitch - 1));
  return {d, pitch - d};
}

int Scaled(int designed, double k) { return designed > 0 ? std::max(1, int(std::lround(designed * k))) : 0; }

}  // namespace

// The dots in the screen's own pixels: every dot and every gap a whole number of pixels, so that
// all dots come out alike at any scale factor.
TLCDLabel::Pixels TLCDLabel::PixelsAt(qreal ratio) const {
  const double k = scale_ * ratio;
  Pixels px;
  std::tie(px.dotW, px.gapX) = DotAndGap(dots_.pixelWidth, dots_.pixelSpacing, k);
  std::tie(px.dotH, px.gapY) = DotAndGap(dots_.pixelHeight, dots_.pixelSpacing, k);
  px.charGap = Scaled(dots_.charSpacing, k);
  px.lineGap = Scaled(dots_.lineSpacing, k);
  px.border = Scaled(dots_.borderSpace, k);
  px.extent = QSize(columns_ * (kGlyphColumns * px.dotW + (kGlyphColumns - 1) * px.gapX) + (columns_ - 1) * px.charGap,
                    lines_ * (kGlyphRows * px.dotH + (kGlyphRows - 1) * px.gapY) + (lines_ - 1) * px.lineGap);
  return px;
}

QSize TLCDLabel::sizeHint() const {
  const qreal ratio = devicePixelRatioF();
  const Pixels px = PixelsAt(ratio);
  const QSize pixels = px.extent + QSize(2 * px.border, 2 * px.border);
  return {int(std::ceil(pixels.width() / ratio)), int(std::ceil(pixels.height() / ratio))};
}

// Worked out once per size, scale and pixel ratio; the dots stand in the middle of the widget.
const TLCDLabel::Cells& TLCDLabel::Geometry() const {
  const qreal ratio = devicePixelRatioF();
  if (cellsKnown_ && cells_.ratio == ratio) return cells_;
  const QSize room = (QSizeF(size()) * ratio).toSize();
  const Pixels px = PixelsAt(ratio);
  cells_.ratio = ratio;
  cells_.first = QPoint(std::max(0, (room.width() - px.extent.width()) / 2), std::max(0, (room.height() - px.extent.height()) / 2));
  cells_.dotStep = QPoint(px.dotW + px.gapX, px.dotH + px.gapY);
  cells_.cellStep = QPoint(kGlyphColumns * px.dotW + (kGlyphColumns - 1) * px.gapX + px.charGap,
                           kGlyphRows * px.dotH + (kGlyphRows - 1) * px.gapY + px.lineGap);
  cells_.dotSize = QSize(px.dotW, px.dotH);
  cellsKnown_ = true;
  return cells_;
}

QRect TLCDLabel::Logical(const QRect& pixels) const {
  const qreal ratio = Geometry().ratio;
  return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio).toAlignedRect();
}

QRect TLCDLabel::CellPixels(int line, int column) const {
  const Cells& c = Geometry();
  const QPoint at = c.first + QPoint(column * c.cellStep.x(), line * c.cellStep.y());
  const QPoint end = QPoint((kGlyphColumns - 1) * c.dotStep.x(), (kGlyphRows - 1) * c.dotStep.y());
  return QRect(at, QSize(end.x() + c.dotSize.width(), end.y() + c.dotSize.height()));
}

QRect TLCDLabel::DotRect(int line, int column, int row, int dot) const {
  const Cells& c = Geometry();
  return Logical(QRect(CellPixels(line, column).topLeft() + QPoint(dot * c.dotStep.x(), row * c.dotStep.y()), c.dotSize));
}

QRect TLCDLabel::CellRect(int line, int column) const { return CellAt(line, column); }

QRect TLCDLabel::CellAt(int line, int column) const { return Logical(CellPixels(line, column)); }

// A cell's dots on the background, drawn once per code, colours and size.
const QPixmap& TLCDLabel::Glyph(unsigned code) {
  if (code >= glyphs_.size()) code = 0x20;  // no glyph: a blank
  QPixmap& g = glyphs_[code];
  if (!g.isNull()) return g;
  const Cells& c = Geometry();
  g = QPixmap(CellPixels(0, 0).size());
  g.fill(background_);
  QPainter p(&g);
  const uint8_t* glyph = Hd44780Glyph(code);
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int dot = 0; dot < kGlyphColumns; ++dot) {
      const bool lit = (glyph[row] >> (kGlyphColumns - 1 - dot)) & 1;
      p.fillRect(QRect(QPoint(dot * c.dotStep.x(), row * c.dotStep.y()), c.dotSize), lit ? on_ : off_);
    }
  }
  return g;
}

void TLCDLabel::paintEvent(QPaintEvent* event) {
  if (cellsKnown_ && cells_.ratio != devicePixelRatioF()) Restyle();  // moved to another screen
  pending_ = QRect();
  QPainter p(this);
  p.fillRect(event->rect(), background_);
  p.scale(1 / Geometry().ratio, 1 / Geometry().ratio);  // the glyphs go pixel for pixel
  for (int line = 0; line < lines_; ++line) {
    for (int column = 0; column < columns_; ++column) {
      if (!event->region().intersects(CellAt(line, column))) continue;
      const int k = line * columns_ + column;
      p.drawPixmap(CellPixels(line, column).topLeft(), Glyph(k < caption_.size() ? caption_.at(k).unicode() : 0x20));
    }
  }
}

// Accepting the press makes this widget the one that gets the release; QWidget would pass the
// press on to the parent.
void TLCDLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TLCDLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Sliding off the label before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit OnClick();
}
