#include "lcd_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "hd44780_font.h"

TLCDLabel::TLCDLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setProperty("Tag", 0);
}

void TLCDLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TLCDLabel::SetTextSize(int lines, int charsPerLine) {
  lines_ = std::max(1, lines);
  columns_ = std::max(1, charsPerLine);
  update();
}

void TLCDLabel::SetDots(const Dots& dots) {
  dots_ = dots;
  update();
}

void TLCDLabel::SetColors(const QColor& background, const QColor& pixelOn, const QColor& pixelOff) {
  background_ = background;
  on_ = pixelOn;
  off_ = pixelOff;
  update();
}

QSize TLCDLabel::sizeHint() const {
  const int cellW = kGlyphColumns * dots_.pixelWidth + (kGlyphColumns - 1) * dots_.pixelSpacing;
  const int cellH = kGlyphRows * dots_.pixelHeight + (kGlyphRows - 1) * dots_.pixelSpacing;
  return {columns_ * cellW + (columns_ - 1) * dots_.charSpacing + 2 * dots_.borderSpace,
          lines_ * cellH + (lines_ - 1) * dots_.lineSpacing + 2 * dots_.borderSpace};
}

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
  const int cellX = kGlyphColumns * pitchX - dots_.pixelSpacing + dots_.charSpacing;
  const int cellY = kGlyphRows * pitchY - dots_.pixelSpacing + dots_.lineSpacing;
  const int x = dots_.borderSpace + column * cellX + dot * pitchX;
  const int y = dots_.borderSpace + line * cellY + row * pitchY;
  return QRect(Origin() + QPoint(x * s, y * s), QSize(dots_.pixelWidth * s, dots_.pixelHeight * s));
}

void TLCDLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  for (int line = 0; line < lines_; ++line) {
    for (int column = 0; column < columns_; ++column) {
      const int k = line * columns_ + column;
      const unsigned code = k < caption_.size() ? caption_.at(k).unicode() : 0x20;
      const uint8_t* glyph = Hd44780Glyph(code);
      for (int row = 0; row < kGlyphRows; ++row) {
        for (int dot = 0; dot < kGlyphColumns; ++dot) {
          const bool lit = (glyph[row] >> (kGlyphColumns - 1 - dot)) & 1;
          p.fillRect(DotRect(line, column, row, dot), lit ? on_ : off_);
        }
      }
    }
  }
}

void TLCDLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TLCDLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit OnClick();
}
