#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/midi_input_queue.h"

class RtMidiIn;
class RtMidiOut;

namespace midi {
class JackClient;
}

namespace boxsim {

// The box's two ports, "NAME In:MIDI In" and "NAME Out:MIDI Out", that others connect to. On JACK
// they are the program's own clients, which hand SysEx over whole up to 256000 bytes and drop a
// longer one; on the ALSA sequencer RtMidi's.
class BoxPorts {
 public:
  BoxPorts();
  ~BoxPorts();
  BoxPorts(const BoxPorts&) = delete;
  BoxPorts& operator=(const BoxPorts&) = delete;

  // `jack` chooses the MIDI system; false with `error` saying why the ports could not be made.
  bool Open(bool jack, const std::string& name, std::string& error);

  // Messages arrive here, whole.
  midi::InputQueue& Input() { return input_; }
  // One complete message; false when it did not go out.
  bool Send(const uint8_t* bytes, size_t length);
  // The JACK server has stopped: the ports have gone with it.
  bool ServerStopped() const;
  // SysEx messages dropped for their length since the last call.
  uint64_t TakeTooLong();

 private:
  midi::InputQueue input_;  // before the clients, which write into it until they are gone
  std::unique_ptr<midi::JackClient> jackIn_, jackOut_;
  std::unique_ptr<RtMidiIn> alsaIn_;
  std::unique_ptr<RtMidiOut> alsaOut_;
};

}  // namespace boxsim
