/*
 * Links the tool to one MIDI input port and one output port through RtMidi. The constructor starts
 * the clients and lists the ports, and Open then picks and connects one of each by name. After
 * that Send passes messages out, while Wait takes what the input clients have put into the queue
 * and ReceiveSysex feeds the SysEx among it to the receiver.
 */
#include "midi_link.h"

#include <rtmidi/RtMidi.h>

#include <cstdio>

#include "platform/midi_message_core.h"
#include "platform/own_ports_core.h"
#include "platform/port_names_core.h"

namespace cli {

namespace {

// How the tool shows up in a patchbay.
const char* const kInClient = ports::kToolInClient;
const char* const kOutClient = ports::kToolOutClient;

// Done in the constructor, so Open cannot pick one of these ports either.
void LeaveOwnPortsOut(std::vector<midi::MidiDevice>& devices) {
  std::erase_if(devices, [](const midi::MidiDevice& d) { return ports::IsOwnPort(d.name); });
}

// Keeps the order, so that an index into the names is also an index into the devices.
std::vector<std::string> Names(const std::vector<midi::MidiDevice>& devices) {
  std::vector<std::string> names;
  for (const midi::MidiDevice& d : devices) names.push_back(d.name);
  return names;
}

// The index of the device `query` names, or -1 with a message.
int Find(const std::vector<midi::MidiDevice>& devices, const std::string& query, const char* direction,
         std::string& error) {
  std::vector<std::string> candidates;
  const int k = ports::FindByQuery(Names(devices), query, &candidates);
  // -1 means no match and -2 several; both are negative, which is all that Open tests.
  if (k == -1) error = std::string("no MIDI ") + direction + " port matches '" + query + "' (see 'knobrig64e ports')";
  if (k == -2) {
    error = std::string("'") + query + "' matches several MIDI " + direction + " ports:";
    for (const std::string& c : candidates) error += "\n  " + c;
    error += "\n(give the whole name, or the two ports with --in NAME and --out NAME)";
  }
  return k;
}

}  // namespace

MidiLink::MidiLink() {
  midi::StartBackends(kInClient, in_, queue_, inputs_);
  midi::StartBackends(kOutClient, out_, outputs_);
  LeaveOwnPortsOut(inputs_);
  LeaveOwnPortsOut(outputs_);
}

MidiLink::~MidiLink() {
  // Closing the clients stops their threads before the queue goes away.
  for (auto& rt : in_) rt.reset();
  for (auto& rt : out_) rt.reset();
}

bool MidiLink::Open(const std::string& inQuery, const std::string& outQuery, std::string& error) {
  // The output is looked up first, so when neither name fits, the message is about the output.
  const int o = Find(outputs_, outQuery, "output", error);
  if (o < 0) return false;
  const int i = Find(inputs_, inQuery, "input", error);
  if (i < 0) return false;
  const midi::MidiDevice& out = outputs_[static_cast<size_t>(o)];
  const midi::MidiDevice& in = inputs_[static_cast<size_t>(i)];
  if (midi::OpenDevice(*out_[out.backend], out.name, "MIDI Out") != 0) {
    error = "cannot open the MIDI output port '" + out.name + "'";
    return false;
  }
  // Only borrowed: out_ keeps the ownership.
  openOut_ = out_[out.backend].get();
  outBackend_ = out.backend;
  outName_ = out.name;
  if (midi::OpenDevice(*in_[in.backend], in.name, "MIDI In") != 0) {
    error = "cannot open the MIDI input port '" + in.name + "'";
    return false;
  }
  openIn_ = in_[in.backend].get();
  return true;
}

bool MidiLink::Send(const uint8_t* bytes, size_t length) {
  if (!openOut_ || outputGone_ || length == 0 || length > static_cast<size_t>(midi::kMaxSysexMessage)) return false;
  // Looked up before every message. Once the port is missing, outputGone_ stays set and later
  // sends fail at once, even if the port comes back.
  if (!midi::PortListed(*openOut_, outBackend_, outName_)) {
    outputGone_ = true;
    return false;
  }
  try {
    openOut_->sendMessage(bytes, length);
  } catch (const RtMidiError&) {
    // outputGone_ stays false here, so Session::Send notes the failure and carries on with the
    // job, where a lost port ends it.
    return false;
  }
  return true;
}

void MidiLink::Wait(std::chrono::steady_clock::time_point until, std::vector<std::vector<uint8_t>>& pieces) {
  queue_.WaitUntil(until);
  std::vector<uint8_t> message;
  while (queue_.Pop(message)) pieces.push_back(message);
  // Asked after the queue is emptied, so what did arrive is handed over even when other messages
  // were lost.
  if (const uint64_t lost = queue_.TakeDropped())
    std::fprintf(stderr, "knobrig64e: %llu MIDI messages lost, the tool could not keep up\n",
                 static_cast<unsigned long long>(lost));
}

// `message` and `collection` belong to the caller and have to be the same ones from call to call,
// because a dump may arrive over several waits.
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
