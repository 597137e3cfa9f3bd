#pragma once
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QTextLayout>

class QPainter;
class QStyle;

// A short text laid out once per font, for all fields and labels together, and drawn from then on
// without shaping it again: fields on a page show the same few hundred texts over and over.
struct KeptText {
  QStaticText glyphs;
  QTextLayout layout;  // the same text, laid out as one line as a line edit lays it out
  qreal width = 0;             // without trailing spaces, as drawn text is aligned
  qreal widthWithSpaces = 0;   // with them, as a line edit measures its text
  qreal lineHeight = 0;        // ascent and descent of the line
  int roundedAscent = 0;
  int boundsHeight = 0;        // QFontMetrics::boundingRect(text).height()
  bool oneLine = false;        // plain left-to-right text in one line
  bool drawLayout = false;     // the static text would start lower by the font's leading
  quint64 id = 0;              // never the same for two texts or fonts, even after the kept ones are let go

  // Draws the text with its line's top left at `topLeft`, in the painter's pen.
  void Draw(QPainter& painter, const QPointF& topLeft) const;
  // Where that top left is for the text aligned in `area` as drawn text is (a visual alignment).
  QPointF TopLeftIn(const QRect& area, Qt::Alignment align) const;
};

// Kept until 4096 texts have been laid out; the reference holds until the next call.
const KeptText& Kept(const QString& text, const QFont& font);

// Whether the widget's style draws text and frames as Qt's Fusion style does, proxies looked
// through: the fields that draw their text themselves draw it as that style would.
bool DrawsAsFusion(const QStyle* style);
