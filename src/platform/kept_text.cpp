/*
 * Lays out a pair of text and font once and hands out the stored result from then on. Kept looks
 * the pair up and, when it is new, has Fill measure the text and prepare it in two forms, a static
 * text and a one-line layout. Draw picks one of the two for the painter at hand, and TopLeftIn
 * works out the position from the stored sizes.
 */
#include "kept_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTextLine>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

void Fill(KeptText& k, const QString& text, const QFont& font) {
  k.glyphs = QStaticText(text);
  k.glyphs.setTextFormat(Qt::PlainText);
  k.glyphs.prepare(QTransform(), font);

  k.layout.setText(text);
  k.layout.setFont(font);
  QTextOption option = k.layout.textOption();
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  k.layout.setTextOption(option);
  // Keeps the shaped glyphs after endLayout, so that drawing the layout does not shape the text
  // again.
  k.layout.setCacheEnabled(true);
  k.layout.beginLayout();
  QTextLine line = k.layout.createLine();
  k.layout.endLayout();
  k.widthWithSpaces = line.naturalTextWidth();
  k.lineHeight = line.ascent() + line.descent();
  k.roundedAscent = qRound(line.ascent());
  // The static text's line starts lower by its leading; then the layout is drawn instead.
  k.oneLine = !text.contains(QLatin1Char('\n')) && !text.isRightToLeft();
  k.width = k.glyphs.size().width();
  k.drawLayout = line.leading() > 0;

  const QFontMetrics fm(font);
  k.boundsHeight = fm.boundingRect(text).height();
}

}  // namespace

// A static text lands a pixel higher than the layout on a painter without any translation (a
// widget at its window's origin, a picture of its own).
void KeptText::Draw(QPainter& painter, const QPointF& topLeft) const {
  if (drawLayout || painter.deviceTransform().type() == QTransform::TxNone) layout.draw(&painter, topLeft);
  else painter.drawStaticText(topLeft, glyphs);
}

QPointF KeptText::TopLeftIn(const QRect& area, Qt::Alignment align) const {
  qreal x = area.x();
  // Text wider than its area sticks out equally on both sides: width 60 in an area 40 wide starts
  // at x - 10.
  if (align & Qt::AlignHCenter) x += (area.width() - width) / 2;
  else if (align & Qt::AlignRight) x += area.width() - width;
  qreal y = area.y();
  if (align & Qt::AlignVCenter) y += (area.height() - lineHeight) / 2;
  else if (align & Qt::AlignBottom) y += area.height() - lineHeight;
  return {x, y};
}

const KeptText& Kept(const QString& text, const QFont& font) {
  // On the window's thread only.
  struct Entry {
    QFont font;
    KeptText kept;
  };
  // Each entry has its own allocation, so a growing list or a rehash does not move a KeptText.
  static std::unordered_map<QString, std::vector<std::unique_ptr<Entry>>> known;
  static int count = 0;
  static quint64 made = 0;
  auto at = known.find(text);
  if (at != known.end())
    for (const auto& e : at->second)
      if (e->font == font) return e->kept;
  // Clearing destroys every entry, which ends all references given out before. The id counter runs
  // on, so an id is not used twice.
  if (count >= 4096) {
    known.clear();
    count = 0;
  }
  auto entry = std::make_unique<Entry>();
  entry->font = font;
  Fill(entry->kept, text, font);
  entry->kept.id = ++made;
  ++count;
  auto& list = known[text];
  list.push_back(std::move(entry));
  return list.back()->kept;
}

bool DrawsAsFusion(const QStyle* style) {
  while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
  // A subclass of the Fusion style counts too; a null style gives false.
  return style && style->inherits("QFusionStyle");
}
