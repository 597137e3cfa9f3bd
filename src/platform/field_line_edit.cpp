#include "field_line_edit.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <QStyle>
#include <QStyleOptionFrame>

#include "kept_text.h"
#include "steady_backdrop.h"

namespace {
// QLineEdit's own room between its contents rect and its text.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;
}  // namespace

FieldLineEdit::FieldLineEdit(QWidget* parent) : QLineEdit(parent) {}

// Fusion fills a frameless field's whole rect with the base brush, whatever else it shows (a caret,
// a selection, a placeholder).
bool FieldLineEdit::FillsItself() const {
  if (hasFrame() || !DrawsAsFusion(style()) || !styleSheet().isEmpty() || !qApp->styleSheet().isEmpty()) return false;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QBrush& base = palette().brush(group, QPalette::Base);
    if (base.style() != Qt::SolidPattern || base.color().alpha() != 255) return false;
  }
  return true;
}

// Decided before the window paints wherever an event tells of a change; a frame turned on or off
// (which sends none) is found at the next paint, and the parent paints behind the field again. Once
// a framed field has its panel in a backdrop picture, the backdrop says whether it is opaque.
void FieldLineEdit::MarkOpaque() {
  markedFrame_ = hasFrame();
  if (backdrop_) return;
  const bool opaque = FillsItself();
  if (opaque == testAttribute(Qt::WA_OpaquePaintEvent)) return;
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  if (!opaque && parentWidget()) parentWidget()->update(geometry());
}

void FieldLineEdit::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      MarkOpaque();
      break;
    default:
      break;
  }
  QLineEdit::changeEvent(event);
}

void FieldLineEdit::paintEvent(QPaintEvent* event) {
  if (markedFrame_ != hasFrame()) MarkOpaque();
  if (panelOnly_) {
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    return;
  }
  if (!asQt_ && PaintIdle()) {
    idlePainted_ = true;
    return;
  }
  idlePainted_ = false;
  QLineEdit::paintEvent(event);
}

void FieldLineEdit::PlaceTextAsQt() {
  if (!idlePainted_ || size().isEmpty()) return;
  QPixmap scratch(size());
  asQt_ = true;
  render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
  asQt_ = false;
}

void FieldLineEdit::focusInEvent(QFocusEvent* event) {
  PlaceTextAsQt();
  QLineEdit::focusInEvent(event);
}

void FieldLineEdit::mousePressEvent(QMouseEvent* event) {
  PlaceTextAsQt();
  QLineEdit::mousePressEvent(event);
}

// A drag over the field shows where the text would go.
void FieldLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  PlaceTextAsQt();
  dragOver_ = true;
  QLineEdit::dragEnterEvent(event);
}

void FieldLineEdit::dragLeaveEvent(QDragLeaveEvent* event) {
  dragOver_ = false;
  QLineEdit::dragLeaveEvent(event);
}

void FieldLineEdit::dropEvent(QDropEvent* event) {
  dragOver_ = false;
  QLineEdit::dropEvent(event);
}

// Where QLineEdit puts the text of a field that shows no caret, selection, placeholder or input
// method text, and whose text fits (so that where it stands follows from the alignment alone);
// false for any other field.
bool FieldLineEdit::IdleLayout(Idle& idle) const {
  const QString shown = text();
  if (hasFocus() || hasSelectedText() || dragOver_ || echoMode() != Normal || !inputMask().isEmpty() || isClearButtonEnabled() ||
      !actions().isEmpty() || (shown.isEmpty() && !placeholderText().isEmpty()) || layoutDirection() != Qt::LeftToRight ||
      !styleSheet().isEmpty() || !qApp->styleSheet().isEmpty())
    return false;
  const KeptText& kept = Kept(shown, font());
  if (!kept.oneLine) return false;

  initStyleOption(&idle.panel);
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &idle.panel, this).marginsRemoved(textMargins());
  const QFontMetrics fm = fontMetrics();
  const int fmHeight = std::max(kept.boundsHeight, fm.height());
  const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
  const Qt::Alignment vertical = align & Qt::AlignVertical_Mask;
  const Qt::Alignment horizontal = align & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask);
  int top = r.y() + (r.height() - fmHeight + 1) / 2;
  if (vertical == Qt::AlignBottom) top = r.y() + r.height() - fmHeight - kVerticalMargin;
  else if (vertical == Qt::AlignTop) top = r.y() + kVerticalMargin;
  const QRect line(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, fmHeight);
  const int used = qRound(kept.widthWithSpaces) + 1;
  if (used > line.width()) return false;
  int scroll = 0;
  if (horizontal == Qt::AlignRight) scroll = used - line.width() + 1;
  else if (horizontal == Qt::AlignHCenter) scroll = (used - line.width()) / 2;
  idle.contents = r;
  idle.textAt = line.topLeft() - QPoint(scroll, kept.roundedAscent - fm.ascent());
  idle.kept = shown.isEmpty() ? nullptr : &kept;
  return true;
}

bool FieldLineEdit::PaintIdle() {
  Idle idle;
  if (!IdleLayout(idle)) return false;
  // A frame costs more to draw than all the rest: it goes into the picture of what lies behind the
  // field, for as long as the field is idle.
  if (hasFrame() && !backdrop_) {
    backdrop_ = new SteadyBackdrop(
        this,
        [this](QPainter& paint) {
          panelOnly_ = true;
          render(&paint, QPoint(), QRegion(), QWidget::RenderFlags());
          panelOnly_ = false;
        },
        [this] {
          QStyleOptionFrame panel;
          initStyleOption(&panel);
          return PanelKey(panel);
        });
    backdrop_->SetWanted([this] {
      Idle now;
      return hasFrame() && IdleLayout(now);
    });
  }
  QPainter p(this);
  const bool panelInPlace = !backdrop_ || !backdrop_->Showing();
  // A framed field's picture holds its inside only.
  if (hasFrame() && panelInPlace) style()->drawPrimitive(QStyle::PE_PanelLineEdit, &idle.panel, &p, this);
  if (PaintShot(p, idle)) return true;
  if (!hasFrame() && panelInPlace) style()->drawPrimitive(QStyle::PE_PanelLineEdit, &idle.panel, &p, this);
  PaintText(p, idle);
  return true;
}

void FieldLineEdit::PaintText(QPainter& p, const Idle& idle) const {
  if (!idle.kept) return;
  p.setClipRect(idle.contents);
  p.setPen(palette().text().color());
  idle.kept->Draw(p, idle.textAt);
}

// The text with what lies under it is drawn once per text into a picture and copied from then on:
// a frameless field's whole rect, or a framed one's inside (its frame is in the backdrop).
bool FieldLineEdit::PaintShot(QPainter& p, const Idle& idle) {
  if (!DrawsAsFusion(style())) return false;
  const QRect area = hasFrame() ? idle.contents : idle.panel.rect;
  const size_t look = qHashMulti(0, PanelKey(idle.panel), static_cast<int>(idle.panel.palette.currentColorGroup()),
                                 static_cast<int>(alignment()), idle.contents.x(), idle.contents.y(),
                                 idle.contents.width(), idle.contents.height());
  return shots_.Draw(p, area, look, idle.kept ? idle.kept->id : 0, devicePixelRatioF(), [this, &idle](QPainter& picture) {
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &idle.panel, &picture, this);
    PaintText(picture, idle);
  });
}

// All that the style draws the panel and frame from.
qint64 FieldLineEdit::PanelKey(const QStyleOptionFrame& o) const {
  const QRect& r = o.rect;
  return static_cast<qint64>(qHashMulti(0, r.x(), r.y(), r.width(), r.height(), o.state.toInt(), o.direction,
                                        o.palette.cacheKey(), o.lineWidth, o.midLineWidth, o.features.toInt(),
                                        reinterpret_cast<quintptr>(style())));
}
