/*
 * Gives the box an input and an output port on either JACK or ALSA, behind one interface. Open
 * fills one pair of clients and leaves the other null, and the remaining methods tell from those
 * pointers which system is in use.
 */
#include "box_ports.h"

#include <rtmidi/RtMidi.h>

#include "platform/jack_client_core.h"
#include "platform/midi_system_core.h"

namespace boxsim {

// Defined here, where the client classes are complete types, which the unique_ptr members need in
// order to delete them.
BoxPorts::BoxPorts() = default;

BoxPorts::~BoxPorts() {
  // The clients go first: their threads write into the queue until then.
  jackIn_.reset();
  jackOut_.reset();
  alsaIn_.reset();
  alsaOut_.reset();
}

bool BoxPorts::Open(bool jack, const std::string& name, std::string& error) {
  if (jack) {
    jackIn_ = std::make_unique<midi::JackClient>(name + " In", input_, midi::JackClient::Sides::InputOnly);
    jackOut_ = std::make_unique<midi::JackClient>(name + " Out", input_, midi::JackClient::Sides::OutputOnly);
    // Both clients are started before either is waited for, so that their start-up times can
    // overlap.
    jackIn_->Start();
    jackOut_->Start();
    jackIn_->WaitReady();
    jackOut_->WaitReady();
    if (jackIn_->Running() && jackOut_->Running()) return true;
    error = "the JACK server did not take its clients (does one run?)";
    return false;
  }
  alsaIn_ = midi::StartInputClient(midi::kAlsaBackend, (name + " In").c_str(), input_, &error);
  alsaOut_ = alsaIn_ ? midi::StartOutClient(midi::kAlsaBackend, (name + " Out").c_str(), &error) : nullptr;
  // The chain stops at the first failure, so `error` keeps the reason for that one.
  return alsaIn_ && alsaOut_ && midi::OpenOwnPort(*alsaIn_, "MIDI In", &error) == 0 &&
         midi::OpenOwnPort(*alsaOut_, "MIDI Out", &error) == 0;
}

bool BoxPorts::Send(const uint8_t* bytes, size_t length) {
  if (jackOut_) return jackOut_->Send(bytes, length);
  if (!alsaOut_) return false;
  // RtMidi reports a failed send by throwing; the caller gets false instead and can go on.
  try {
    alsaOut_->sendMessage(bytes, length);
  } catch (const RtMidiError&) {
    return false;
  }
  return true;
}

// Open makes the JACK clients as a pair, so testing jackIn_ covers both; on ALSA the answer is
// false.
bool BoxPorts::ServerStopped() const { return jackIn_ && (jackIn_->Stopped() || jackOut_->Stopped()); }

uint64_t BoxPorts::TakeTooLong() { return jackIn_ ? jackIn_->TakeTooLong() : 0; }

}  // namespace boxsim
