#pragma once
#include <string>
#include <vector>

namespace ports {

// A port's name without the ALSA client and port numbers ("Synth:Synth MIDI 1 128:0" gives
// "Synth:Synth MIDI 1"), which change between runs; JACK names come back as they are.
std::string StableName(const std::string& fullName);

// Index of the port whose stable name equals `stable`, or -1.
int FindByStableName(const std::vector<std::string>& fullNames, const std::string& stable);

}  // namespace ports
