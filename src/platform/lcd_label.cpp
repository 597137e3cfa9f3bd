/*
 * Shows text as a grid of dot-matrix cells and emits OnClick when the left button is released over
 * it. SetCaption works out which cells differ and asks for a repaint of those; paintEvent then
 * places one cached pixmap per exposed cell. Cell positions and pixmaps both depend on the scale,
 * so a change of widget size, text size, dots or colours goes through Restyle, which drops them to
 * be rebuilt on next use.
 */
#include "lcd_label.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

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

// With the default dots and 4 lines of 16, a cell is 9 by 13 and the whole 186 by 70, border
// included.
QSize TLCDLabel::sizeHint() const {
  const int cellW = kGlyphColumns * dots_.pixelWidth + (kGlyphColumns - 1) * dots_.pixelSpacing;
  const int cellH = kGlyphRows * dots_.pixelHeight + (kGlyphRows - 1) * dots_.pixelSpacing;
  return {columns_ * cellW + (columns_ - 1) * dots_.charSpacing + 2 * dots_.borderSpace,
          lines_ * cellH + (lines_ - 1) * dots_.lineSpacing + 2 * dots_.borderSpace};
}

// Whole-number division rounds down: 400 by 150 over 186 by 70 gives 2. A widget below its natural
// size keeps scale 1 and is cut off.
int TLCDLabel::Scale() const {
  const QSize natural = sizeHint();
  return std::max(1, std::min(width() / natural.width(), height() / natural.height()));
}

QPoint TLCDLabel::Origin() const {
  const QSize scaled = sizeHint() * Scale();
  return {std::max(0, (width() - scaled.width()) / 2), std::max(0, (height() - scaled.height()) / 2)};
}

QRect TLCDLabel::DotRect(int line, int column, int row, int dot) const {
  const int s = Scale();
  const int pitchX = dots_.pixelWidth + dots_.pixelSpacing;
  const int pitchY = dots_.pixelHeight + dots_.pixelSpacing;
  // The gap after a cell's last dot is charSpacing in place of pixelSpacing, hence the
  // subtraction: by default 5 * 2 - 1 + 2 = 11 from cell to cell.
  const int cellX = kGlyphColumns * pitchX - dots_.pixelSpacing + dots_.charSpacing;
  const int cellY = kGlyphRows * pitchY - dots_.pixelSpacing + dots_.lineSpacing;
  const int x = dots_.borderSpace + column * cellX + dot * pitchX;
  const int y = dots_.borderSpace + line * cellY + row * pitchY;
  return QRect(Origin() + QPoint(x * s, y * s), QSize(dots_.pixelWidth * s, dots_.pixelHeight * s));
}

QRect TLCDLabel::CellRect(int line, int column) const {
  return DotRect(line, column, 0, 0).united(DotRect(line, column, kGlyphRows - 1, kGlyphColumns - 1));
}

const TLCDLabel::Cells& TLCDLabel::Geometry() const {
  if (!cellsKnown_) {
    // The steps are measured from neighbouring dots and cells; DotRect does not check its
    // arguments, so this works with a single line or column too.
    const QRect first = DotRect(0, 0, 0, 0);
    cells_ = {first.topLeft(), DotRect(0, 0, 1, 1).topLeft() - first.topLeft(),
              DotRect(1, 1, 0, 0).topLeft() - first.topLeft(), first.size()};
    cellsKnown_ = true;
  }
  return cells_;
}

QRect TLCDLabel::CellAt(int line, int column) const {
  const Cells& c = Geometry();
  const QPoint at = c.first + QPoint(column * c.cellStep.x(), line * c.cellStep.y());
  const QPoint end = QPoint((kGlyphColumns - 1) * c.dotStep.x(), (kGlyphRows - 1) * c.dotStep.y());
  return QRect(at, QSize(end.x() + c.dotSize.width(), end.y() + c.dotSize.height()));
}

// A cell's dots on the background, drawn once per code, colours and size.
const QPixmap& TLCDLabel::Glyph(unsigned code) {
  if (code >= glyphs_.size()) code = 0x20;  // no glyph: a blank
  QPixmap& g = glyphs_[code];
  if (!g.isNull()) return g;
  const Cells& c = Geometry();
  g = QPixmap(CellAt(0, 0).size());
  g.fill(background_);
  QPainter p(&g);
  const uint8_t* glyph = Hd44780Glyph(code);
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int dot = 0; dot < kGlyphColumns; ++dot) {
      // The leftmost dot is the highest of the five bits: dot 0 reads bit 4, dot 4 reads bit 0.
      const bool lit = (glyph[row] >> (kGlyphColumns - 1 - dot)) & 1;
      p.fillRect(QRect(QPoint(dot * c.dotStep.x(), row * c.dotStep.y()), c.dotSize), lit ? on_ : off_);
    }
  }
  return g;
}

void TLCDLabel::paintEvent(QPaintEvent* event) {
  // Cleared as painting starts, so a later caption change asks for its own repaint.
  pending_ = QRect();
  QPainter p(this);
  p.fillRect(event->rect(), background_);
  for (int line = 0; line < lines_; ++line) {
    for (int column = 0; column < columns_; ++column) {
      const QRect cell = CellAt(line, column);
      if (!event->region().intersects(cell)) continue;
      const int k = line * columns_ + column;
      p.drawPixmap(cell.topLeft(), Glyph(k < caption_.size() ? caption_.at(k).unicode() : 0x20));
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
