#include <QCheckBox>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "emulation/control_messages.h"
#include "emulation/incoming.h"
#include "platform/frame_pacer.h"
#include "platform/knob.h"
#include "virtualbox/Unit2.h"

// Only the first 16 knobs follow, also when the window shows 64; every matching knob moves, the
// lowest first. Messages that come without a pause still let the window show a frame whenever
// one is due.
void TForm1::FollowIncoming(int status, int d1, int d2) {
  bool followed = false;
  for (int i = 0; i < bank::kEncodersPerGroup; ++i) {
    const int n = emulation::KnobEncoder(CurrentGroup, i);
    if (emulation::CarriesEncoderEvent(BankImage, n, status, d1) && vMotPots->isChecked()) {
      SetKnobPosition(i, d2);
      followed = true;
    }
  }
  if (followed && ZezozEriv) ZezozEriv->Pacer()->PaintIfDue();
}

// The knob clamps the value into its range and raises its change event, which stores, sends and
// shows the move as a turn by hand does.
void TForm1::SetKnobPosition(int i, int v) {
  if (i < 0 || i >= static_cast<int>(std::size(Knobs)) || !Knobs[i]) return;
  if (!ZezozEriv || !ZezozEriv->isVisible()) return;
  Knobs[i]->SetPosition(v);
}
