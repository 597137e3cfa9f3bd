#pragma once
#include <QFont>
#include <QGroupBox>
#include <QPixmap>
#include <QStyleOptionGroupBox>

// A group box that draws its frame once per look and then repaints from that picture, and lays out
// its title only when the title itself is repainted: a field inside that changes repaints the box
// behind it, and the style's frame is costly to draw again for every field. The title is drawn in
// place, so that its text is smoothed as all other text is.
class TGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the style draws from: the option, and what the option only points to.
  struct Look {
    QStyleOptionGroupBox option;
    qint64 palette = 0;
    QFont font;
    const QStyle* style = nullptr;
    qreal pixelRatio = 0;
    bool operator==(const Look& other) const;
  };
  QRect TitleRect(const QStyleOptionGroupBox& option) const;
  void PaintTitle(QPainter& paint, QStyleOptionGroupBox option);

  Look look_;
  QPixmap frame_;
  QRect title_;
};
