/*
 * Links the tool to one MIDI output and one MIDI input, through JACK or through RtMidi on ALSA.
 * The constructor starts the clients and collects the ports of both systems, Open picks one of
 * each direction by name, and from then on the backend stored for a direction decides which client
 * is used. Input arrives on the clients' threads in one shared queue, which Wait empties on the
 * caller's thread. A port found missing is remembered as gone for the rest of the object's life.
 */
#include "midi_link.h"

#include <rtmidi/RtMidi.h>

#include <cstdio>

#include "platform/jack_client_core.h"
#include "platform/midi_message_core.h"
#include "platform/own_ports_core.h"
#include "platform/port_names_core.h"

namespace cli {

namespace {

// How the tool shows up in a patchbay.
const char* const kInClient = ports::kToolInClient;
const char* const kOutClient = ports::kToolOutClient;

// Runs after the ports of both systems are in the lists, so one pass covers them. Open searches
// these same lists, which is why an own port cannot be chosen even by its whole name.
void LeaveOwnPortsOut(std::vector<midi::MidiDevice>& devices) {
  std::erase_if(devices, [](const midi::MidiDevice& d) { return ports::IsOwnPort(d.name); });
}

// Keeps order and length, since Find hands the index found among the names back as an index into
// the devices.
std::vector<std::string> Names(const std::vector<midi::MidiDevice>& devices) {
  std::vector<std::string> names;
  for (const midi::MidiDevice& d : devices) names.push_back(d.name);
  return names;
}

// The index of the device `query` names, or -1 with a message.
int Find(const std::vector<midi::MidiDevice>& devices, const std::string& query, const char* direction,
         std::string& error) {
  // Filled for the case of several matches. The search gives -1 for no match and -2 for several,
  // and each sets its own message; callers only need to test for a negative result. With a match
  // the error text is left alone.
  std::vector<std::string> candidates;
  const int k = ports::FindByQuery(Names(devices), query, &candidates);
  if (k == -1) error = std::string("no MIDI ") + direction + " port matches '" + query + "' (see 'knobrig64e ports')";
  if (k == -2) {
    error = std::string("'") + query + "' matches several MIDI " + direction + " ports:";
    for (const std::string& c : candidates) error += "\n  " + c;
    error += "\n(give the whole name, or the two ports with --in NAME and --out NAME)";
  }
  return k;
}

}  // namespace

// Both JACK clients are started before the ALSA ones so that their opening overlaps with that
// work. Their ports are asked for last and therefore stand after the ALSA ports in both lists. An
// ALSA client that could not be made stays null and adds no ports.
MidiLink::MidiLink() {
  // JACK's clients open on their workers meanwhile; each has the one port of its direction.
  jackIn_ = std::make_unique<midi::JackClient>(kInClient, queue_, midi::JackClient::Sides::InputOnly);
  jackOut_ = std::make_unique<midi::JackClient>(kOutClient, queue_, midi::JackClient::Sides::OutputOnly);
  jackIn_->Start();
  jackOut_->Start();
  alsaIn_ = midi::StartInputClient(midi::kAlsaBackend, kInClient, queue_);
  alsaOut_ = midi::StartOutClient(midi::kAlsaBackend, kOutClient);
  if (alsaIn_) midi::AppendPorts(*alsaIn_, midi::kAlsaBackend, inputs_);
  if (alsaOut_) midi::AppendPorts(*alsaOut_, midi::kAlsaBackend, outputs_);
  for (const std::string& name : jackIn_->Ports(midi::JackClient::kInput)) inputs_.push_back({midi::kJackBackend, name});
  for (const std::string& name : jackOut_->Ports(midi::JackClient::kOutput))
    outputs_.push_back({midi::kJackBackend, name});
  LeaveOwnPortsOut(inputs_);
  LeaveOwnPortsOut(outputs_);
}

MidiLink::~MidiLink() {
  // Closing the clients stops their threads before the queue goes away. A JACK client whose
  // server has died is closed as the window closes its own.
  jackIn_.reset();
  jackOut_.reset();
  alsaIn_.reset();
  alsaOut_.reset();
}

// Both names are looked up before anything is connected, so a mistyped input name does not leave
// the output connected. Should the input fail to open later, the output stays connected until the
// object is destroyed.
bool MidiLink::Open(const std::string& inQuery, const std::string& outQuery, std::string& error) {
  const int o = Find(outputs_, outQuery, "output", error);
  if (o < 0) return false;
  const int i = Find(inputs_, inQuery, "input", error);
  if (i < 0) return false;
  const midi::MidiDevice& out = outputs_[static_cast<size_t>(o)];
  const midi::MidiDevice& in = inputs_[static_cast<size_t>(i)];
  bool made = false;
  // Zero is success and any other result a failure; the 3 stands in for a call that cannot be made
  // because there is no ALSA client.
  const int outResult = out.backend == midi::kJackBackend ? jackOut_->Connect(midi::JackClient::kOutput, out.name, made)
                        : alsaOut_                        ? midi::OpenDevice(*alsaOut_, out.name, "MIDI Out")
                                                          : 3;
  if (outResult != 0) {
    error = "cannot open the MIDI output port '" + out.name + "'";
    return false;
  }
  // Stored only after the port has opened, because Send and GonePort take a backend of 0 or more
  // as "this direction is open".
  outBackend_ = out.backend;
  outName_ = out.name;
  const int inResult = in.backend == midi::kJackBackend ? jackIn_->Connect(midi::JackClient::kInput, in.name, made)
                       : alsaIn_                        ? midi::OpenDevice(*alsaIn_, in.name, "MIDI In")
                                                        : 3;
  if (inResult != 0) {
    error = "cannot open the MIDI input port '" + in.name + "'";
    return false;
  }
  inBackend_ = in.backend;
  inName_ = in.name;
  return true;
}

// Asks the MIDI system anew on each call until a port is found missing. From then on that port
// counts as gone even if it is plugged in again. The output is tested first, so with both gone the
// line names the output.
std::string MidiLink::GonePort() {
  // The ALSA clients are used without a null test: the backend is set only after Open succeeded,
  // and for an ALSA port that takes an existing client.
  auto listed = [this](int backend, const std::string& name, bool output) {
    if (backend == midi::kJackBackend) return (output ? jackOut_ : jackIn_)->HasPort(name);
    return output ? midi::PortListed(*alsaOut_, backend, name) : midi::PortListed(*alsaIn_, backend, name);
  };
  if (outBackend_ >= 0 && (outputGone_ || !listed(outBackend_, outName_, true))) {
    outputGone_ = true;
    return "ERROR: MIDI OUT Port '" + outName_ + "' is gone";
  }
  if (inBackend_ >= 0 && (inputGone_ || !listed(inBackend_, inName_, false))) {
    inputGone_ = true;
    return "ERROR: MIDI IN Port '" + inName_ + "' is gone";
  }
  return {};
}

// Call it only after a port was found gone. It tells the two apart by the output's flag alone and
// otherwise names the input.
std::string MidiLink::GoneText(const std::string& what) const {
  if (outputGone_) return "the MIDI output port '" + outName_ + "' went away during the " + what;
  return "the MIDI input port '" + inName_ + "' went away during the " + what;
}

std::chrono::microseconds MidiLink::HandOverDelay() const {
  return outBackend_ == midi::kJackBackend ? jackOut_->Period() : std::chrono::microseconds(0);
}

// Looks for the port before each message, so a box unplugged between two blocks is noticed at the
// next block. False with OutputGone() still false means that the message was refused or failed
// while the port was not found missing.
bool MidiLink::Send(const uint8_t* bytes, size_t length) {
  if (outBackend_ < 0 || outputGone_ || length == 0 || length > static_cast<size_t>(midi::kMaxSysexMessage)) return false;
  if (outBackend_ == midi::kJackBackend) {
    // A client whose server has stopped lists nothing any more.
    if (!jackOut_->HasPort(outName_)) {
      outputGone_ = true;
      return false;
    }
    return jackOut_->Send(bytes, length);
  }
  if (!midi::PortListed(*alsaOut_, outBackend_, outName_)) {
    outputGone_ = true;
    return false;
  }
  // RtMidi can report a failed send by an exception; it is turned into the same false as the other
  // failures.
  try {
    alsaOut_->sendMessage(bytes, length);
  } catch (const RtMidiError&) {
    return false;
  }
  return true;
}

void MidiLink::Wait(std::chrono::steady_clock::time_point until, std::vector<std::vector<uint8_t>>& pieces) {
  // Returns early when input arrives, so a caller that has to let the full time pass must call
  // again until then. What arrived is appended to the pieces; earlier contents stay.
  queue_.WaitUntil(until);
  std::vector<uint8_t> message;
  while (queue_.Pop(message)) pieces.push_back(message);
  if (const uint64_t lost = queue_.TakeDropped())
    std::fprintf(stderr, "knobrig64e: %llu MIDI messages lost, the tool could not keep up\n",
                 static_cast<unsigned long long>(lost));
  // Asked of the JACK input whichever backend is open, which is possible because the constructor
  // makes that client in every case.
  if (const uint64_t tooLong = jackIn_->TakeTooLong())
    std::fprintf(stderr, "knobrig64e: %llu SysEx %s longer than %zu bytes dropped\n",
                 static_cast<unsigned long long>(tooLong), tooLong == 1 ? "message" : "messages",
                 midi::SysexAssembler::kMaxCollected);
}

// Keeps no state of its own between calls: the buffers and the events belong to the caller. The
// list of pieces is new each time, so nothing is fed to the receiver twice.
void MidiLink::ReceiveSysex(std::chrono::steady_clock::time_point until, bank::SysexBuffer& message,
                            bank::SysexBuffer& collection, transfer::ReceiverEvents& events) {
  std::vector<std::vector<uint8_t>> pieces;
  Wait(until, pieces);
  for (const auto& p : pieces) {
    if (!midi::IsSysexPiece(p.data(), p.size())) continue;
    transfer::ReceiveSysex(p.data(), p.size(), message, collection, events);
  }
}

}  // namespace cli
