#include "Unit2.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "platform/frame_pacer.h"
#include "platform/lcd_label.h"
#include "platform/panel.h"

TZezozEriv* ZezozEriv = nullptr;

namespace {
constexpr int kDesignedTag = -1;
constexpr int kLcdTag = -10;
constexpr double kDesignedPoints = 9.0;
constexpr QPoint kDesignedPlace(81, 138);
constexpr QSize kLargestSize(860, 560);  // 64 knobs

// As large as the font asks, as long as the largest box still fits the screen from its place; and
// smaller than designed where the screen is (a small one, or a large scale factor), so that every
// control stays within reach.
double FontZoom() {
  const QFont f = QApplication::font();
  const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  double zoom = points / kDesignedPoints;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    zoom = std::max(1.0, std::min({zoom, double(room.right() + 1 - kDesignedPlace.x()) / kLargestSize.width(),
                                   double(room.bottom() + 1 - kDesignedPlace.y()) / kLargestSize.height()}));
    return std::min({zoom, double(room.width()) / kLargestSize.width(), double(room.height()) / kLargestSize.height()});
  }
  return std::max(1.0, zoom);
}
}  // namespace

TZezozEriv::TZezozEriv(QWidget* parent) : QWidget(parent, Qt::Window), zoom_(FontZoom()) {
  setObjectName("ZezozEriv");
  setProperty("Tag", 0);
  setWindowTitle("Virtual Knobrig : Crest's ZezozEriv");
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(Zoomed(11));
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(40, 42, 46));
  pal.setColor(QPalette::WindowText, QColor(196, 198, 202));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(92, 95, 100));
  setPalette(pal);
  move(kDesignedPlace);
  SetFormSize(694, 480);
  pacer_ = new FramePacer(this);  // dense incoming MIDI turns knobs faster than a screen shows them

  Label1 = new QLabel("Hint: Right-Click To Edit Faders", this);
  Label1->setObjectName("Label1");
  Label1->setProperty("Tag", kDesignedTag);
  Label1->setGeometry(Zoomed(QRect(0, 0, 148, 13)));
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->setTextFormat(Qt::PlainText);

  BackLightLCDPanel = new TLCDLabel(this);
  BackLightLCDPanel->setObjectName("BackLightLCDPanel");
  BackLightLCDPanel->setAccessibleName("LCD");
  BackLightLCDPanel->setProperty("Tag", kLcdTag);
  BackLightLCDPanel->SetTextSize(4, 16);
  BackLightLCDPanel->SetDots({});
  BackLightLCDPanel->SetScale(zoom_);
  // Whole-pixel dots that grow with the box may need a little more than the zoomed panel.
  const QRect lcd = Zoomed(QRect(248, 16, 188, 72));
  BackLightLCDPanel->setGeometry(QRect(lcd.topLeft(), lcd.size().expandedTo(BackLightLCDPanel->sizeHint())));
  BackLightLCDPanel->SetColors(QColor(0, 0, 128), QColor(255, 255, 0), QColor(128, 0, 128));

  LCDPanel = new TPanel(this);
  LCDPanel->setObjectName("LCDPanel");
  LCDPanel->setAccessibleName("LCD");
  LCDPanel->setProperty("Tag", kLcdTag);
  LCDPanel->setGeometry(Zoomed(QRect(272, 16, 145, 81)));
  LCDPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  LCDPanel->setLineWidth(1);
  LCDPanel->setAutoFillBackground(true);
  QPalette white = LCDPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  LCDPanel->setPalette(white);
  QFont terminal = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  terminal.setPixelSize(Zoomed(12));
  QLabel** lines[] = {&LCDLine0, &LCDLine1, &LCDLine2, &LCDLine3};
  for (int k = 0; k < 4; ++k) {
    QLabel* l = new QLabel(LCDPanel);
    l->setObjectName(QString("LCDLine%1").arg(k));
    l->setProperty("Tag", kLcdTag);
    const QRect place = Zoomed(QRect(9, 8 + 16 * k, 130, 16));
    l->move(place.topLeft());
    l->setFixedSize(place.size());  // new text repaints the line and asks for no relayout
    l->setFont(terminal);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on a line is a click on the panel
    *lines[k] = l;
  }
  LCDPanel->hide();
}

TZezozEriv::~TZezozEriv() = default;

int TZezozEriv::Zoomed(int designed) const { return static_cast<int>(std::lround(designed * zoom_)); }

QRect TZezozEriv::Zoomed(const QRect& designed) const {
  const int left = Zoomed(designed.left());
  const int top = Zoomed(designed.top());
  return {left, top, Zoomed(designed.left() + designed.width()) - left, Zoomed(designed.top() + designed.height()) - top};
}

QLabel* TZezozEriv::LCDLine(int k) const {
  QLabel* const lines[] = {LCDLine0, LCDLine1, LCDLine2, LCDLine3};
  return k >= 0 && k < 4 ? lines[k] : nullptr;
}

void TZezozEriv::SetFormSize(int width, int height) {
  form_ = QSize(width, height);
  ApplyFormSize();
}

// The client area is what remains of the outer size once the frame is known.
void TZezozEriv::ApplyFormSize() {
  const QSize frame = isWindow() && testAttribute(Qt::WA_WState_Created)
                          ? frameGeometry().size() - geometry().size()
                          : QSize(0, 0);
  setFixedSize((QSize(Zoomed(form_.width()), Zoomed(form_.height())) - frame).expandedTo(QSize(1, 1)));
  KeepOnScreen();
}

// Where it stands, or as near as the screen's free area allows.
void TZezozEriv::KeepOnScreen() {
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect room = shown->availableGeometry();
  const QRect outer = testAttribute(Qt::WA_WState_Created) ? frameGeometry() : QRect(pos(), size());
  const QPoint inside(std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
                      std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
  if (inside != outer.topLeft()) move(inside);
}

void TZezozEriv::showEvent(QShowEvent* event) {
  // Sized to its caption in whatever font the desktop substitutes; at the first show, since finding
  // that font takes start-up time.
  Label1->adjustSize();
  QWidget::showEvent(event);
  ApplyFormSize();
  // Some window systems report the frame only once the window is mapped.
  QTimer::singleShot(0, this, [this] { ApplyFormSize(); });
}

// The plate is drawn once per size and display choice; repaints behind a knob or a label copy it.
void TZezozEriv::paintEvent(QPaintEvent* event) {
  const QRect lcd = (BackLightLCDPanel->isHidden() ? static_cast<QWidget*>(LCDPanel) : BackLightLCDPanel)->geometry();
  const qreal ratio = devicePixelRatioF();
  if (plate_.size() != size() * ratio || plateLcd_ != lcd) {
    plate_ = QPixmap(size() * ratio);
    plate_.setDevicePixelRatio(ratio);
    QPainter painter(&plate_);
    PaintPlate(painter);
    plateLcd_ = lcd;
  }
  // Rect by rect: one copy over the bounding rect of a frame's many small changes has the raster
  // engine clip it span by span, and hand the spans to its thread pool.
  QPainter p(this);
  for (const QRect& area : event->region()) {
    p.setClipRect(area);  // a clip of one rect lets the engine copy rows instead of clipping spans
    p.drawPixmap(area, plate_, QRectF(area.topLeft() * ratio, area.size() * ratio));
  }
}

// A dark front plate with the maker's lettering and a bezel round the display.
void TZezozEriv::PaintPlate(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient plate(0, 0, 0, height());
  plate.setColorAt(0.0, QColor(52, 55, 60));
  plate.setColorAt(1.0, QColor(30, 32, 35));
  p.fillRect(rect(), plate);

  QWidget* lcd = BackLightLCDPanel->isHidden() ? static_cast<QWidget*>(LCDPanel) : BackLightLCDPanel;
  const QRectF bezel = QRectF(lcd->geometry()).adjusted(-7, -7, 7, 7);
  p.setPen(QPen(QColor(90, 94, 100), 1.0));
  p.setBrush(QColor(14, 15, 17));
  p.drawRoundedRect(bezel, 5, 5);

  p.scale(zoom_, zoom_);  // the lettering and the grooves in designed units
  QFont brand = font();
  brand.setPixelSize(26);
  brand.setBold(true);
  brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  p.setFont(brand);
  p.setPen(QColor(210, 212, 216));
  p.drawText(QRect(30, 30, 200, 32), Qt::AlignLeft | Qt::AlignVCenter, "KNOBRIG");
  const int brandWidth = p.fontMetrics().horizontalAdvance("KNOBRIG");
  p.setPen(QColor(255, 160, 30));
  p.drawText(QRect(30 + brandWidth + 6, 30, 80, 32), Qt::AlignLeft | Qt::AlignVCenter, "64E");
  QFont small = font();
  small.setPixelSize(10);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  p.setFont(small);
  p.setPen(QColor(150, 153, 158));
  p.drawText(QRect(31, 64, 240, 14), Qt::AlignLeft | Qt::AlignVCenter, "VIRTUAL MIDI CONTROLLER");

  // A groove under the display row and one between the knobs and the pads.
  p.setPen(QPen(QColor(20, 21, 23), 1.0));
  const double right = width() / zoom_ - 10;
  p.drawLine(QPointF(10, 108.5), QPointF(right, 108.5));
  p.setPen(QPen(QColor(70, 73, 78), 1.0));
  p.drawLine(QPointF(10, 109.5), QPointF(right, 109.5));
}
