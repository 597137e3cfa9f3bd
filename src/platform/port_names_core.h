#pragma once
#include <string>
#include <vector>

namespace ports {

// A port's name without the ALSA client and port numbers ("Synth:Synth MIDI 1 128:0" gives
// "Synth:Synth MIDI 1"), which change between runs; JACK names come back as they are.
std::string StableName(const std::string& fullName);

// Index of the port whose stable name equals `stable`, or -1.
int FindByStableName(const std::vector<std::string>& fullNames, const std::string& stable);

// The port a user means by `query`: the one whose full or stable name it is, else the one port
// whose name contains it. -1 when none matches, -2 when it names several (`candidates` lists them).
int FindByQuery(const std::vector<std::string>& fullNames, const std::string& query,
                std::vector<std::string>* candidates = nullptr);

}  // namespace ports
