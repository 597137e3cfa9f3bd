#include "Unit2.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include "platform/lcd_label.h"
#include "platform/panel.h"

TZezozEriv* ZezozEriv = nullptr;

namespace {
constexpr int kDesignedTag = -1;
constexpr int kLcdTag = -10;
}  // namespace

TZezozEriv::TZezozEriv(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ZezozEriv");
  setProperty("Tag", 0);
  setWindowTitle("Virtual Knobrig : Crest's ZezozEriv");
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(40, 42, 46));
  pal.setColor(QPalette::WindowText, QColor(196, 198, 202));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(92, 95, 100));
  setPalette(pal);
  move(81, 138);
  SetFormSize(694, 480);

  Label1 = new QLabel("Hint: Right-Click To Edit Faders", this);
  Label1->setObjectName("Label1");
  Label1->setProperty("Tag", kDesignedTag);
  Label1->setGeometry(0, 0, 148, 13);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->setTextFormat(Qt::PlainText);
  Label1->adjustSize();  // sized to its caption in whatever font the desktop substitutes

  BackLightLCDPanel = new TLCDLabel(this);
  BackLightLCDPanel->setObjectName("BackLightLCDPanel");
  BackLightLCDPanel->setAccessibleName("LCD");
  BackLightLCDPanel->setProperty("Tag", kLcdTag);
  BackLightLCDPanel->setGeometry(248, 16, 188, 72);
  BackLightLCDPanel->SetTextSize(4, 16);
  BackLightLCDPanel->SetDots({});
  BackLightLCDPanel->SetColors(QColor(0, 0, 128), QColor(255, 255, 0), QColor(128, 0, 128));

  LCDPanel = new TPanel(this);
  LCDPanel->setObjectName("LCDPanel");
  LCDPanel->setAccessibleName("LCD");
  LCDPanel->setProperty("Tag", kLcdTag);
  LCDPanel->setGeometry(272, 16, 145, 81);
  LCDPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  LCDPanel->setLineWidth(1);
  LCDPanel->setAutoFillBackground(true);
  QPalette white = LCDPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  LCDPanel->setPalette(white);
  QFont terminal = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  terminal.setPixelSize(12);
  QLabel** lines[] = {&LCDLine0, &LCDLine1, &LCDLine2, &LCDLine3};
  for (int k = 0; k < 4; ++k) {
    QLabel* l = new QLabel(LCDPanel);
    l->setObjectName(QString("LCDLine%1").arg(k));
    l->setProperty("Tag", kLcdTag);
    l->setGeometry(9, 8 + 16 * k, 130, 16);
    l->setFont(terminal);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on a line is a click on the panel
    *lines[k] = l;
  }
  LCDPanel->hide();
}

TZezozEriv::~TZezozEriv() = default;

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
  setFixedSize((form_ - frame).expandedTo(QSize(1, 1)));
}

void TZezozEriv::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyFormSize();
  // Some window systems report the frame only once the window is mapped.
  QTimer::singleShot(0, this, [this] { ApplyFormSize(); });
}

// A dark front plate with the maker's lettering and a bezel round the display.
void TZezozEriv::paintEvent(QPaintEvent*) {
  QPainter p(this);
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
  p.drawLine(QPointF(10, 108.5), QPointF(width() - 10, 108.5));
  p.setPen(QPen(QColor(70, 73, 78), 1.0));
  p.drawLine(QPointF(10, 109.5), QPointF(width() - 10, 109.5));
}
