/*
 * Keeps the four text lines of the virtual box's display and draws them on one of two renderings,
 * the backlit label or a plain panel of four labels. Screens come from the emulation functions,
 * are fitted into LcdText and go through Render. Clicks on the renderings step DisplayMode: 0 is
 * the plain panel, 1 to 3 the backlit label.
 */
#include <QLabel>
#include <QPushButton>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "emulation/control_messages.h"
#include "emulation/lcd_screens.h"
#include "platform/lcd_label.h"
#include "platform/panel.h"
#include "virtualbox/Unit2.h"

namespace {

// No separator is added, so line k starts at k * LcdColumns only if the lines before it are full
// width.
QString JoinedLines(const std::string (&lines)[4]) {
  QString joined;
  joined.reserve(emulation::LcdLines * emulation::LcdColumns);
  for (const std::string& line : lines) joined += QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
  return joined;
}

// Shows the four lines on whichever rendering is visible.
void Render(const std::string (&lines)[4]) {
  if (!ZezozEriv) return;
  // isHidden, unlike isVisible, tells which rendering is chosen even while the window itself is
  // hidden, as it is during generation.
  if (!ZezozEriv->BackLightLCDPanel->isHidden()) {
    ZezozEriv->BackLightLCDPanel->SetCaption(JoinedLines(lines));
  } else {
    for (int k = 0; k < emulation::LcdLines; ++k)
      ZezozEriv->LCDLine(k)->setText(QString::fromLatin1(emulation::PlainPanelText(lines[k])));
  }
}

// Lines 0 to 3 in turn; the display shows the whole screen once it is written.
void WriteScreen(TForm1& form, const emulation::Screen& screen) {
  for (int k = 0; k < emulation::LcdLines; ++k) {
    form.LcdText[k] = screen[k];  // into the line's own storage
    emulation::FitLcdLine(form.LcdText[k]);
  }
  Render(form.LcdText);
}

}  // namespace

void TForm1::LcdWrite(int line, const std::string& text) {
  if (line < 0 || line >= emulation::LcdLines) return;
  LcdText[line] = emulation::LcdLine(text);
  Render(LcdText);
}

void TForm1::LcdShowEvent(int e) { WriteScreen(*this, emulation::EventScreen(BankImage, ButtonState, DisplayMode, e)); }

void TForm1::ShowInitializingScreen() { WriteScreen(*this, emulation::InitializingScreen()); }

void TForm1::ShowInitializedScreen() { WriteScreen(*this, emulation::InitializedScreen()); }

void TForm1::SpecialButtPush(QPushButton* Sender) {
  CurrentGroup = emulation::StepGroup(CurrentGroup, Sender->property("Tag").toInt());
  UpdateKnobAvailability();
  WriteScreen(*this, emulation::GroupScreen(CurrentGroup));
}

void TForm1::LCDPanelClick() {
  if (!ZezozEriv) return;
  DisplayMode = 1;
  ZezozEriv->BackLightLCDPanel->SetCaption(JoinedLines(LcdText));
  ZezozEriv->LCDPanel->hide();
  ZezozEriv->BackLightLCDPanel->show();
  ZezozEriv->update();
}

// Dot-matrix event display, bars, placeholder, then over to the plain panel.
void TForm1::BackLightLCDPanelClick() {
  if (!ZezozEriv) return;
  // Mode 1 steps to 2 and 2 to 3; from 3 the step gives 4, which wraps to 0.
  DisplayMode = DisplayMode + 1;
  if (DisplayMode > 3) {
    DisplayMode = 0;
    // Hidden before the event is shown, because Render fills the plain lines only when this label
    // is hidden; the panel then appears already filled.
    ZezozEriv->BackLightLCDPanel->hide();
    LcdShowEvent(LastEvent);
    ZezozEriv->LCDPanel->show();
    ZezozEriv->update();
  }
  LcdShowEvent(LastEvent);
}
