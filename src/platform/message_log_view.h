#pragma once
#include <QAbstractScrollArea>
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "bank/repeated_lines.h"

// A list of text lines that stays as fast with a hundred thousand lines as with ten: appending
// costs the same whatever it holds, only the visible lines are painted, and the oldest lines go
// once `limit` is reached. Rows are one fixed height; the vertical scroll bar counts rows.
class MessageLogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit MessageLogView(QWidget* parent = nullptr, int limit = 100000, int rowHeight = 13);

  void Append(const std::vector<std::string>& lines);
  // While input comes back to back, lines of one kind beyond a hundred are held back and counted;
  // turning it off shows what was held (bank::RepeatedLines).
  void HoldRepeats(bool on);
  void clear();
  int count() const { return static_cast<int>(lines_.size()); }
  QString Line(int i) const { return lines_[static_cast<size_t>(i)]; }
  int Limit() const { return limit_; }
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int pixels);
  void SetTopRow(int row);  // row counted from 0, as the vertical scroll bar counts them

 signals:
  // Lines first..last (as counted after the append) were added.
  void LinesAdded(int first, int last);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void UpdateScrollBars();
  int VisibleRows() const;

  void Show(const std::vector<std::string>& lines);

  std::deque<QString> lines_;
  bool holding_ = false;
  bank::RepeatedLines repeats_;
  std::vector<std::string> shown_;  // reused by every held append
  int limit_;
  int rowHeight_;
  int widest_ = 0;  // pixel width of the widest line since the last clear
};
