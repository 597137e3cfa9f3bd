#pragma once
#include <memory>
#include <string>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace midi {

// One port of the MIDI system: the back end it belongs to (0 ALSA, 1 JACK) and its full name.
struct MidiDevice {
  int backend;
  std::string name;
};

constexpr int kBackendCount = 2;

// A client on every back end that starts on this machine, the ALSA sequencer first and then JACK,
// and the ports each of them sees, in that order. A back end that cannot start adds no ports and
// prints nothing.
void StartBackends(const char* client, std::unique_ptr<RtMidiIn> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices);
void StartBackends(const char* client, std::unique_ptr<RtMidiOut> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices);

// Opens the port called `name` as our port `portName`, looked up again by its name, since other
// clients' ports may have come or gone since the list was read. 0 on success, else an error code.
int OpenDevice(RtMidiIn& rt, const std::string& name, const char* portName);
int OpenDevice(RtMidiOut& rt, const std::string& name, const char* portName);

}  // namespace midi
