#pragma once
#include <memory>
#include <string>
#include <vector>

class RtMidi;
class RtMidiIn;
class RtMidiOut;

namespace midi {

class InputQueue;

// One port of the MIDI system: the back end it belongs to (0 ALSA, 1 JACK) and its full name.
struct MidiDevice {
  int backend;
  std::string name;
};

constexpr int kAlsaBackend = 0;
constexpr int kJackBackend = 1;
constexpr int kBackendCount = 2;

// Starts the program's ALSA input and output clients on a worker thread, at once; the first
// StartInClient / StartOutClient of these names waits for them and takes them.
void StartClientsEarly(const char* inClient, const char* outClient);

// A client of back end `backend` (0 the ALSA sequencer, 1 JACK), or null when that back end does
// not start on this machine; `error` then says why. Nothing is printed either way.
std::unique_ptr<RtMidiIn> StartInClient(int backend, const char* client, std::string* error = nullptr);
std::unique_ptr<RtMidiOut> StartOutClient(int backend, const char* client, std::string* error = nullptr);
// An input client whose messages go into `queue`: SysEx in, timing clock and active sensing out.
std::unique_ptr<RtMidiIn> StartInputClient(int backend, const char* client, InputQueue& queue,
                                           std::string* error = nullptr);

// The ports a client sees, with their back end; an error while listing gives none.
void AppendPorts(RtMidi& rt, int backend, std::vector<MidiDevice>& devices);

// A client on every back end that starts, the ALSA sequencer first and then JACK, and the ports
// each of them sees, in that order.
void StartBackends(const char* client, std::unique_ptr<RtMidiIn> (&backends)[kBackendCount], InputQueue& queue,
                   std::vector<MidiDevice>& devices);
void StartBackends(const char* client, std::unique_ptr<RtMidiOut> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices);

// Whether the MIDI system still lists the port called `name` (of back end `backend`): false once
// it has gone, or its JACK server has. Cheap enough to ask before each message.
bool PortListed(RtMidi& rt, int backend, const std::string& name);

// Opens the port called `name` as our port `portName`, looked up again by its name, since other
// clients' ports may have come or gone since the list was read. 0 on success, else an error code.
int OpenDevice(RtMidi& rt, const std::string& name, const char* portName);

// Opens a port of the client's own that others connect to; 0 on success, else an error code
// with `error` saying why.
int OpenOwnPort(RtMidi& rt, const char* portName, std::string* error = nullptr);

}  // namespace midi
