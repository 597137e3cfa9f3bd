#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bank/sysex_buffer.h"
#include "platform/midi_input_queue.h"
#include "platform/midi_system_core.h"
#include "transfer/receiver.h"

class RtMidiIn;
class RtMidiOut;

namespace midi {
class JackClient;
}

namespace cli {

// The tool's two clients of the MIDI system, as the window has them: one output port towards the
// box and one input port for its answers. On JACK they are the program's own client, which hands
// SysEx over whole up to 256000 bytes and survives its server's death; on ALSA RtMidi's.
class MidiLink {
 public:
  MidiLink();
  ~MidiLink();

  // The ports of the MIDI systems, those of our own programs (the editor's, another run of this
  // tool's) left out.
  const std::vector<midi::MidiDevice>& Inputs() const { return inputs_; }
  const std::vector<midi::MidiDevice>& Outputs() const { return outputs_; }

  // Connects to the input port that `inQuery` names and the output port that `outQuery` names
  // (the same text names a box's two ports); false with a message when a port is not found,
  // named ambiguously or cannot be opened.
  bool Open(const std::string& inQuery, const std::string& outQuery, std::string& error);

  // One complete F0..F7 message; false when it did not go out, also when the MIDI system no
  // longer lists the output port (OutputGone then tells so).
  bool Send(const uint8_t* bytes, size_t length);
  bool OutputGone() const { return outputGone_; }
  const std::string& OutputName() const { return outName_; }
  // The line for an open port that the MIDI system no longer has (the box unplugged, the JACK
  // server stopped); empty while both are there.
  std::string GonePort();
  // "the MIDI output port 'NAME' went away during the <what>", for the port GonePort found gone.
  std::string GoneText(const std::string& what) const;
  // How long a message handed to Send may wait before it leaves: one JACK cycle.
  std::chrono::microseconds HandOverDelay() const;

  // Waits until input has arrived or `until` has passed, and hands over what arrived, in order.
  // Input lost because the tool fell behind, and SysEx dropped for its length, is reported on
  // standard error.
  void Wait(std::chrono::steady_clock::time_point until, std::vector<std::vector<uint8_t>>& pieces);
  // Waits as Wait does and feeds the SysEx that arrived through the receiver, in order; short
  // messages are passed over.
  void ReceiveSysex(std::chrono::steady_clock::time_point until, bank::SysexBuffer& message,
                    bank::SysexBuffer& collection, transfer::ReceiverEvents& events);

 private:
  midi::InputQueue queue_;  // before the clients, which write into it until they are gone
  std::unique_ptr<RtMidiIn> alsaIn_;
  std::unique_ptr<RtMidiOut> alsaOut_;
  std::unique_ptr<midi::JackClient> jackIn_, jackOut_;
  std::vector<midi::MidiDevice> inputs_, outputs_;
  int outBackend_ = -1;  // of the output port opened; -1 while none is
  std::string outName_;
  int inBackend_ = -1;
  std::string inName_;
  bool outputGone_ = false;
  bool inputGone_ = false;
};

}  // namespace cli
