#pragma once

namespace transfer {

enum class StatusColour { Red, Blue, Teal };

// What the status line shows and which controls it allows, from the state of the two ports.
struct TransferStatus {
  const char* text;
  StatusColour colour;
  bool transferButtonsEnabled;
  bool portListsEnabled;
};

struct PortState {
  bool inSelected;   // the input list shows a device
  bool inFailed;     // the last open of the input port failed
  bool outSelected;
  bool outFailed;
  bool uploading;    // a bank is on its way to the box
  bool inGone = false;   // the chosen input vanished at the last rescan, and none is chosen since
  bool outGone = false;
};

TransferStatus StatusFor(const PortState& s);

}  // namespace transfer
