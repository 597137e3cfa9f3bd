#pragma once
#include <QRect>
#include <QSize>
#include <QPixmap>
#include <QWidget>

class FramePacer;
class QLabel;
class QPainter;
class TLCDLabel;
class TPanel;

// The virtual box window: a passive container. Its generated controls belong to it; their
// handlers, the emulation state and the bank belong to the main window.
class TZezozEriv : public QWidget {
  Q_OBJECT
 public:
  explicit TZezozEriv(QWidget* parent = nullptr);
  ~TZezozEriv() override;

  // Designed controls: tag -1 for the hint, -10 for the two LCD renderings and their lines.
  QLabel* Label1 = nullptr;
  TLCDLabel* BackLightLCDPanel = nullptr;
  TPanel* LCDPanel = nullptr;
  QLabel* LCDLine0 = nullptr;
  QLabel* LCDLine1 = nullptr;
  QLabel* LCDLine2 = nullptr;
  QLabel* LCDLine3 = nullptr;
  QLabel* LCDLine(int k) const;

  // The window's outer size, frame included where the window system draws one, in the designed
  // units: the window shows them enlarged by Zoom().
  void SetFormSize(int width, int height);
  int FormWidth() const { return form_.width(); }
  int FormHeight() const { return form_.height(); }

  // The designed sizes hold at the small default font (9 pt); a larger desktop font enlarges the
  // whole box with it, as far as the screen is wide.
  double Zoom() const { return zoom_; }
  int Zoomed(int designed) const;
  QRect Zoomed(const QRect& designed) const;

  // Paints the window at most once a frame, also while incoming MIDI keeps turning its knobs.
  FramePacer* Pacer() const { return pacer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyFormSize();
  void KeepOnScreen();
  void PaintPlate(QPainter& p);

  FramePacer* pacer_ = nullptr;
  QPixmap plate_;
  QRect plateLcd_;  // where the display stood when the plate was drawn
  QSize form_;
  double zoom_ = 1.0;
};
