#include <QCheckBox>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "emulation/control_messages.h"
#include "emulation/incoming.h"
#include "platform/knob.h"
#include "virtualbox/Unit2.h"

// Only the first 16 knobs follow, also when the window shows 64; every matching knob moves, the
// lowest first.
void TForm1::FollowIncoming(int status, int d1, int d2) {
  for (int i = 0; i < bank::kEncodersPerGroup; ++i) {
    const int n = emulation::KnobEncoder(CurrentGroup, i);
    if (emulation::CarriesEncoderEvent(BankImage, n, status, d1) && vMotPots->isChecked()) SetKnobPosition(i, d2);
  }
}

// The knob clamps the value into its range and raises its change event, which stores, sends and
// shows the move as a turn by hand does.
void TForm1::SetKnobPosition(int i, int v) {
  if (i < 0 || i >= static_cast<int>(std::size(Knobs)) || !Knobs[i]) return;
  if (!ZezozEriv || !ZezozEriv->isVisible()) return;
  Knobs[i]->SetPosition(v);
}
