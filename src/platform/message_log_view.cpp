/*
 * Keeps text lines in a bounded queue and draws only the rows a repaint asks for. Append hands
 * lines straight to Show, or through the repeat filter while holding; Show stores them, drops the
 * oldest beyond the limit and announces what was added. Painting derives its rows from the scroll
 * values, so a change to the lines or the row height must refresh both scroll bars and viewport.
 */
#include "message_log_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

MessageLogView::MessageLogView(QWidget* parent, int limit, int rowHeight)
    : QAbstractScrollArea(parent), limit_(std::max(1, limit)), rowHeight_(std::max(1, rowHeight)) {
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(8);
}

void MessageLogView::Append(const std::vector<std::string>& lines) {
  if (!holding_) {
    Show(lines);
    return;
  }
  shown_.clear();
  for (const std::string& line : lines) repeats_.Add(line, shown_);
  Show(shown_);
}

void MessageLogView::HoldRepeats(bool on) {
  if (on == holding_) return;
  holding_ = on;
  if (on) return;
  shown_.clear();
  repeats_.End(shown_);
  Show(shown_);
}

void MessageLogView::Show(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const QFontMetrics metrics(font());
  for (const std::string& line : lines) {
    lines_.push_back(QString::fromStdString(line));
    // Only grows: the widest line may have been dropped at the limit since, yet the horizontal
    // range keeps its width until clear.
    widest_ = std::max(widest_, metrics.horizontalAdvance(lines_.back()));
  }
  // A batch above the limit loses its own first lines too: at a limit of 100, 250 new lines leave
  // 100, reported as 0..99.
  const size_t added = std::min(lines.size(), static_cast<size_t>(limit_));
  while (lines_.size() > static_cast<size_t>(limit_)) lines_.pop_front();
  UpdateScrollBars();
  // One repaint per event-loop turn, however many appends the turn makes.
  viewport()->update();
  emit LinesAdded(count() - static_cast<int>(added), count() - 1);
}

void MessageLogView::clear() {
  lines_.clear();
  repeats_.Clear();  // what was held back went with the lines it followed
  widest_ = 0;
  UpdateScrollBars();
  viewport()->update();
}

void MessageLogView::SetRowHeight(int pixels) {
  rowHeight_ = std::max(1, pixels);
  UpdateScrollBars();
  viewport()->update();
}

void MessageLogView::SetTopRow(int row) { verticalScrollBar()->setValue(row); }

int MessageLogView::VisibleRows() const { return std::max(1, viewport()->height() / rowHeight_); }

void MessageLogView::UpdateScrollBars() {
  verticalScrollBar()->setPageStep(VisibleRows());
  // Counts whole rows, so the last line can scroll fully into view: 25 lines with 10 visible give
  // 0..15.
  verticalScrollBar()->setRange(0, std::max(0, count() - VisibleRows()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, widest_ + 4 - viewport()->width()));
}

void MessageLogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// The vertical delta is in rows, not pixels, so it cannot shift the drawn picture as it stands;
// the whole viewport is repainted.
void MessageLogView::scrollContentsBy(int, int) { viewport()->update(); }

void MessageLogView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int top = verticalScrollBar()->value();
  const int left = 2 - horizontalScrollBar()->value();
  const QRect area = event->rect();
  // With rows 13 high and row 100 on top, an area from y 26 to 51 paints rows 102 and 103.
  const int first = top + area.top() / rowHeight_;
  const int last = std::min(count() - 1, top + area.bottom() / rowHeight_);
  for (int i = std::max(0, first); i <= last; ++i) {
    const QRect row(left, (i - top) * rowHeight_, std::max(widest_ + 4, viewport()->width()), rowHeight_);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines_[static_cast<size_t>(i)]);
  }
}
