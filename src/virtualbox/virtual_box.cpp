/*
 * Builds the knobs, buttons and LCD of the virtual box at run time, removes them again and keeps
 * them in step with the bank. A rebuild hides the window, deletes the generated controls,
 * generates new ones and fills the knobs from the bank. Knobs and VirtualButtons hold plain
 * pointers to the current controls, which the window owns as their parent. Which encoder a knob
 * stands for depends on CurrentGroup, so the group decides the availability, values and ranges
 * shown.
 */
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "emulation/control_messages.h"
#include "emulation/layout.h"
#include "platform/knob.h"
#include "platform/lcd_label.h"
#include "platform/pad_button.h"
#include "platform/value_label.h"
#include "platform/panel.h"
#include "virtualbox/Unit2.h"

namespace {

// A designed place, as the window shows it at its zoom.
QRect ToQRect(const emulation::Rect& r) { return ZezozEriv->Zoomed(QRect(r.left, r.top, r.width, r.height)); }

// Loops over Knobs use this count, not KnobCount itself, so that a setting above MaxKnobs cannot
// index past the generated knobs; a negative one gives none.
int GeneratedKnobCount(int knobCount) { return std::clamp(knobCount, 0, emulation::MaxKnobs); }

}  // namespace

void TForm1::BuildVirtualBoxEntry() {
  connect(ShowZezozEriv, &QPushButton::clicked, this, [this] { ShowZezozErivClick(); });
  TestKnob = new TKnob(TestReleaseLabel->parentWidget());  // beside the two lines it moves
  TestKnob->setObjectName("TestKnob");
  TestKnob->setAccessibleName("Test knob");
  TestKnob->setGeometry(24, 40, 33, 33);
  TestKnob->SetMax(65);
  connect(TestKnob, &TKnob::OnChange, this, [this] { TestKnobChange(TestKnob); });
}

void TForm1::TestKnobChange(TKnob* Sender) {
  // At the maximum of 65 both lines start at x = 81.
  const int left = Sender->Position() + 16;
  CrestURLLabel->move(left, CrestURLLabel->y());
  TestReleaseLabel->move(left, TestReleaseLabel->y());
}

void TForm1::ShowZezozErivClick() {
  if (!ZezozEriv) return;
  ZezozEriv->hide();
  RemoveGeneratedControls();
  GenerateVirtualBox();
  RefreshKnobsFromBank();
  ZezozEriv->show();
  ZezozEriv->raise();
  ZezozEriv->activateWindow();
  // Comes last because filling the knobs can raise change events, which write their own screens to
  // the LCD.
  ShowInitializedScreen();
}

void TForm1::HideVirtualBox() {
  if (ZezozEriv) ZezozEriv->hide();
}

void TForm1::RefreshShownKnobs() {
  // A hidden box can be skipped: ShowZezozErivClick fills the knobs from the bank before it shows
  // the window.
  if (ZezozEriv && ZezozEriv->isVisible()) RefreshKnobsFromBank();
}

void TForm1::RebuildVirtualBox() {
  if (!ZezozEriv) return;
  ZezozEriv->hide();
  RemoveGeneratedControls();
  GenerateVirtualBox();
  RefreshKnobsFromBank();
}

// The order matters: GenerateKnobs sets the height at which GenerateButtons starts its area, and
// SetupLcd clears the lines before the first screen is written.
void TForm1::GenerateVirtualBox() {
  GenerateKnobs();
  GenerateButtons();
  SetupLcd();
  ShowInitializingScreen();
}

void TForm1::GenerateKnobs() {
  using namespace emulation;
  const int count = GeneratedKnobCount(KnobCount);
  ZezozEriv->SetFormSize(WindowWidth(), KnobAreaHeight(count));
  // Change events raised while the knobs are being set up must not send MIDI.
  SuppressSend = true;
  for (int i = 0; i < count; ++i) {
    auto* label = new ValueLabel("0", ZezozEriv);  // repainted once a frame during a flood
    label->setObjectName(QString("KnobLabel%1").arg(i));
    // The tag of 0 or more marks the label as generated, so that RemoveGeneratedControls deletes
    // it.
    label->setProperty("Tag", i);
    const QRect place = ToQRect(ValueLabelRect(i));
    label->move(place.topLeft());
    label->setFixedSize(place.size());  // a new value then repaints the label and asks for no relayout
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->show();

    auto* knob = new TKnob(ZezozEriv);
    Knobs[i] = knob;
    knob->setObjectName(QString("Knob%1").arg(i));
    knob->setAccessibleName(QString("Encoder knob %1").arg(i + 1));
    knob->SetTag(i);
    knob->setGeometry(ToQRect(KnobRect(i)));
    connect(knob, &TKnob::OnChange, this, [this, knob] { KnobChange(knob); });
    connect(knob, &TKnob::OnMouseDown, this,
            [this, knob](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { KnobEdit(knob, button); });
    knob->SetPositionLabel(label);
    knob->show();
  }
  SuppressSend = false;
}

void TForm1::GenerateButtons() {
  using namespace emulation;
  // The knob area's height, just set by GenerateKnobs. Without that reset each rebuild would add
  // another button area below the last.
  const int top = ZezozEriv->FormHeight();
  ZezozEriv->SetFormSize(WindowWidth(), top + ButtonAreaHeight);

  auto groupButton = [this](const char* caption, const char* name, int tag, int y) {
    auto* b = new TPadButton(caption, ZezozEriv);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setGeometry(ToQRect({GroupButtonLeft, y, GroupButtonWidth, ButtonSize}));
    connect(b, &QPushButton::clicked, this, [this, b] { SpecialButtPush(b); });
    b->show();
  };
  groupButton("Group +", "GroupPlus", GroupPlusTag, GroupPlusTop);
  groupButton("Group -", "GroupMinus", GroupMinusTag, GroupMinusTop);

  for (int b = 0; b < bank::kButtonCount; ++b) {
    // Captions count from 1 and tags from 0: the button marked 1 has tag 0 and state
    // ButtonState[0].
    auto* button = new TPadButton(QString::number(b + 1), ZezozEriv);
    VirtualButtons[b] = button;
    button->setObjectName(QString("Button%1").arg(b));
    button->setAccessibleName(QString("Button %1").arg(b + 1));
    button->setProperty("Tag", b);
    button->setGeometry(ToQRect(ButtonRect(b, top)));
    connect(button, &TPadButton::OnMouseDown, this,
            [this, button](Qt::MouseButton mouse, Qt::KeyboardModifiers, int, int) { ButtPush(button, mouse); });
    connect(button, &QPushButton::clicked, this, [this, button] { ButtRelease(button); });
    button->show();
  }
  // The new buttons start from state 0, whatever the removed ones had reached.
  std::fill(std::begin(ButtonState), std::end(ButtonState), 0);
}

void TForm1::SetupLcd() {
  TZezozEriv* w = ZezozEriv;
  // Half the enlarged width, as the panels' own sizes are in window pixels. With a middle of 300,
  // a panel 200 wide goes to x = 200; its y stays.
  const int middle = w->Zoomed(w->FormWidth()) / 2;
  w->LCDPanel->move(middle - w->LCDPanel->width() / 2, w->LCDPanel->y());
  for (int k = 0; k < 4; ++k) w->LCDLine(k)->clear();
  w->BackLightLCDPanel->move(middle - w->BackLightLCDPanel->width() / 2, w->BackLightLCDPanel->y());
  w->BackLightLCDPanel->SetCaption(QString());
  // Generation runs again and again; the designed controls keep one binding each.
  connect(w->BackLightLCDPanel, &TLCDLabel::OnClick, this, &TForm1::BackLightLCDPanelClick, Qt::UniqueConnection);
  // Qt recognises a duplicate only between member functions, so replacing the slot with a lambda
  // would defeat UniqueConnection.
  connect(w->LCDPanel, &TPanel::OnClick, this, &TForm1::LCDPanelClick, Qt::UniqueConnection);
  for (std::string& line : LcdText) line.clear();
}

// Designed controls carry negative tags and stay; everything generated goes. The knob and
// button tables are emptied with them so that nothing points at a destroyed control.
void TForm1::RemoveGeneratedControls() {
  if (!ZezozEriv) return;
  // This refers to the window's live child list, which shrinks with each deletion below.
  const QObjectList& children = ZezozEriv->children();
  int i = 0;
  while (i < children.size()) {
    auto* w = qobject_cast<QWidget*>(children.at(i));
    const QVariant tag = w ? w->property("Tag") : QVariant();
    // Children that are no widgets or have no tag give an invalid variant and stay, like the
    // designed controls.
    if (!tag.isValid() || tag.toInt() < 0) {
      ++i;
      continue;
    }
    // The next child moves into place i, so i does not advance. The deletion has to be immediate:
    // with deleteLater the child would stay at i and the loop would not end.
    delete w;
  }
  std::fill(std::begin(Knobs), std::end(Knobs), nullptr);
  std::fill(std::begin(VirtualButtons), std::end(VirtualButtons), nullptr);
}

void TForm1::RefreshKnobsFromBank() {
  if (!ZezozEriv) return;
  UpdateKnobAvailability();
  SuppressSend = true;
  for (int i = 0; i < GeneratedKnobCount(KnobCount); ++i) {
    TKnob* knob = Knobs[i];
    const int n = KnobEncoder(i);
    // Knobs past the last encoder have no bank entry to read.
    if (!knob || n < 0) continue;
    const QString hint = QString::fromLatin1(BankImage.labelRaw(n));
    knob->SetHint(hint);
    knob->SetPosition(BankImage.encoderValue(n));
    knob->SetMin(BankImage.encoder(n, bank::kEncMin));
    knob->SetMax(BankImage.encoder(n, bank::kEncMax));
    knob->SetShowHint(!hint.isEmpty());
  }
  SuppressSend = false;
}

int TForm1::KnobEncoder(int i) const { return emulation::KnobEncoder(CurrentGroup, i); }

// With 64 knobs the upper groups have fewer than 64 encoders left: the knobs past the last one
// are disabled and stand for nothing.
void TForm1::UpdateKnobAvailability() {
  for (int i = 0; i < GeneratedKnobCount(KnobCount); ++i) {
    TKnob* knob = Knobs[i];
    if (!knob) continue;
    const bool available = KnobEncoder(i) >= 0;
    knob->setEnabled(available);
    if (QLabel* label = knob->PositionLabel()) {
      label->setEnabled(available);
      // An available knob gets its number written again, since the text was emptied if it stood
      // for nothing in the previous group.
      label->setText(available ? QString::number(knob->Position()) + ' ' : QString());
    }
  }
}

// Only the knob that shows encoder n follows the editor; a knob of another encoder keeps its
// range. A bound that is already the knob's is not set again, so that browsing the editor
// sends nothing.
void TForm1::VirtualBoxEncoderChanged(int n, EncoderPart part) {
  if (!ZezozEriv || !ZezozEriv->isVisible() || n < 0 || n >= bank::kEncoderCount) return;
  // The group's first encoder belongs to knob 0. In group 2, with 16 encoders to a group, encoder
  // 20 gives knob 4, while encoder 10 gives -6 and is ignored.
  const int i = n - bank::kEncodersPerGroup * (CurrentGroup - 1);
  if (i < 0 || i >= emulation::MaxKnobs || KnobEncoder(i) != n) return;
  TKnob* knob = Knobs[i];
  // With fewer knobs generated than MaxKnobs, i can name a place in the table that holds no knob.
  if (!knob) return;
  switch (part) {
    case EncoderPart::Min:
      if (const int lo = BankImage.encoder(n, bank::kEncMin); knob->Min() != lo) knob->SetMin(lo);
      break;
    case EncoderPart::Max:
      if (const int hi = BankImage.encoder(n, bank::kEncMax); knob->Max() != hi) knob->SetMax(hi);
      break;
    case EncoderPart::Label: {
      const QString hint = QString::fromLatin1(BankImage.labelRaw(n));
      knob->SetHint(hint);
      knob->SetShowHint(!hint.isEmpty());
      break;
    }
  }
}
