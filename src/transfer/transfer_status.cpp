/*
 * Picks the status line and the controls it allows from the port flags; the first check that
 * applies wins, input before output.
 */
#include "transfer_status.h"

namespace transfer {

TransferStatus StatusFor(const PortState& s) {
  if (!s.inSelected)
    return {s.inGone ? "MIDI IN Port not found!" : "No MIDI IN Port Selected", StatusColour::Red, false, true};
  if (s.inFailed) return {"MIDI IN Port not ready!", StatusColour::Red, false, true};
  if (!s.outSelected)
    return {s.outGone ? "MIDI OUT Port not found!" : "No MIDI OUT Port Selected", StatusColour::Red, false, true};
  if (s.outFailed) return {"MIDI OUT Port not ready!", StatusColour::Red, false, true};
  // Reached only when both ports work, so a port fault shows even during an upload.
  if (s.uploading) return {"Sending SysEx Data", StatusColour::Blue, false, false};
  return {"Ready for data transfer", StatusColour::Teal, true, true};
}

}  // namespace transfer
