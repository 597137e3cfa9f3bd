/*
 * Shows which MIDI system a port belongs to as a small framed word, in the popup's rows and in the
 * closed box. MarkPortItem stores the word under kPortSystemRole; the delegate and the box's
 * paintEvent read it there, shorten the port name to make room and draw through DrawMark.
 * MarkWidth is the common measure, so changing it moves both the names' room and the frame.
 */
#include "port_list_marks.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStylePainter>
#include <QtMath>

namespace {

constexpr int kGap = 6;  // between the name and the mark, and around the mark's text

// A font is sized in points or in pixels, and the unused size reads -1. In pixels 12 becomes 10,
// while 9 would give 7 and is held at 8.
QFont MarkFont(QFont font) {
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF() * 0.85);
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(8, font.pixelSize() * 85 / 100));
  return font;
}

int MarkWidth(const QFont& font, const QString& mark) {
  return mark.isEmpty() ? 0 : QFontMetrics(MarkFont(font)).horizontalAdvance(mark) + kGap;
}

// A small framed word, in the palette's muted text colour, at the right end of `row`.
void DrawMark(QPainter* p, const QRect& row, const QString& mark, const QFont& font, const QPalette& palette,
              bool selected) {
  if (mark.isEmpty()) return;
  const QFont small = MarkFont(font);
  const QFontMetrics fm(small);
  const int w = MarkWidth(font, mark);
  const int h = std::min(row.height() - 2, fm.height() + 2);
  // The height was capped at two pixels less than the row, so a large font cannot push the frame
  // outside it.
  const QRect box(row.right() - w, row.center().y() - h / 2, w, h);
  p->save();
  p->setFont(small);
  const QColor ink = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::PlaceholderText);
  p->setPen(ink);
  p->setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
  // antialiasing.
  p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p->drawText(box, Qt::AlignCenter, mark);
  p->restore();
}

}  // namespace

// Mark an item before selecting it: the closed box copies these texts only when its index changes.
void MarkPortItem(QComboBox* list, int index, const QString& system) {
  list->setItemData(index, system, kPortSystemRole);
  const QString said = system.isEmpty() ? QString() : system + " port";
  list->setItemData(index, said, Qt::ToolTipRole);
  list->setItemData(index, said, Qt::AccessibleDescriptionRole);
}

void PortMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The name keeps clear of the mark.
  const QString mark = index.data(kPortSystemRole).toString();
  if (mark.isEmpty()) return;
  // A 200 pixel row with a 34 pixel mark leaves 200 - 34 - 18 = 148 for the name; a row too narrow
  // leaves 0, not a negative width.
  const int room = option->rect.width() - MarkWidth(option->font, mark) - 3 * kGap;
  option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, room));
}

void PortMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The base class paints the row's background, so the mark has to come after it.
  QStyledItemDelegate::paint(painter, option, index);
  DrawMark(painter, option.rect.adjusted(0, 1, -kGap / 2, -1), index.data(kPortSystemRole).toString(), option.font,
           option.palette, option.state & QStyle::State_Selected);
}

QSize PortMarkDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  const QString mark = index.data(kPortSystemRole).toString();
  if (!mark.isEmpty()) s.rwidth() += MarkWidth(option.font, mark) + kGap + kGap / 2;
  return s;
}

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
  setMinimumContentsLength(24);
  // The closed box tells the chosen port's system too.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Clearing the list reports index -1, which empties both texts.
    const QString said = i >= 0 ? itemData(i, Qt::AccessibleDescriptionRole).toString() : QString();
    setToolTip(said);
    setAccessibleDescription(said);
  });
}

// Measures a fixed number of X widths instead of the entries, so long port names don't widen the
// window. The result is cached until the font or style changes; a later change of the minimum
// contents length or icon size would go unnoticed.
QSize PortComboBox::sizeHint() const {
  if (hint_.isValid()) return hint_;
  const QFontMetrics fm = fontMetrics();
  const QSize icon = iconSize();
  QSize text(minimumContentsLength() * fm.horizontalAdvance(u'X') + icon.width() + 4,
             std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
  text.setHeight(std::max(text.height(), icon.height() + 2));
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  hint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
  return hint_;
}

QSize PortComboBox::minimumSizeHint() const { return sizeHint(); }

void PortComboBox::changeEvent(QEvent* event) {
  // Dropped before the base class reacts, so that a size asked for meanwhile is measured afresh.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint_ = QSize();
  QComboBox::changeEvent(event);
}

void PortComboBox::showPopup() {
  ShowMarksInRows();
  QComboBox::showPopup();
}

void PortComboBox::ShowMarksInRows() {
  // The delegate is made at the first call and kept for later popups.
  if (!marks_) setItemDelegate(marks_ = new PortMarkDelegate(this));
}

void PortComboBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  p.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QString mark = currentData(kPortSystemRole).toString();
  if (!mark.isEmpty() && !isEditable()) {
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - MarkWidth(font(), mark) - kGap;
    // The shortened text goes into opt, so the label must be drawn after this.
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, std::max(0, room));
    DrawMark(&p, field.adjusted(0, 0, -2, 0), mark, font(), palette(), false);
  }
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
