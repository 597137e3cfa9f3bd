#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;

// The top left of the transfer page: the release line and the address over the test knob. The
// knob moves the two lines sideways, so they keep the place it gives them; the banner sets only
// their rows and widths, from the font, and keeps room for the farthest the knob can move them.
class TransferBanner : public QWidget {
  Q_OBJECT
 public:
  explicit TransferBanner(QWidget* parent);
  void SetParts(QLabel* release, QLabel* address, QWidget* knob, int knobTravel);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;

 private:
  void Place();
  int LineHeight() const;
  QPointer<QLabel> release_;
  QPointer<QLabel> address_;
  QPointer<QWidget> knob_;
  int travel_ = 0;
};
