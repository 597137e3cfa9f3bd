#pragma once
#include <string>
#include <vector>

namespace ports {

// A port's name without the ALSA client and port numbers ("Synth:Synth MIDI 1 128:0" gives
// "Synth:Synth MIDI 1"), which change between runs; JACK names come back as they are.
std::string StableName(const std::string& fullName);

// Index of the port whose stable name equals `stable`, or -1.
int FindByStableName(const std::vector<std::string>& fullNames, const std::string& stable);

// The port a user means by `query`, letters in either case. The best kind of match that names
// ports wins: the port's full or stable name; its client's name, also without a last word " In"
// or " Out" (so that one box name picks the box's input and its output); a part of its name.
// Whole names that differ only in case: the one typed in its case wins. -1 when nothing matches,
// -2 when the best kind names several ports (`candidates` lists them).
int FindByQuery(const std::vector<std::string>& fullNames, const std::string& query,
                std::vector<std::string>* candidates = nullptr);

// Ports of this program's own clients (the editor's and the command-line tool's, also a second
// instance that JACK renamed): never a choice, since the program would talk to itself.
bool IsOwnPort(const std::string& fullName);

}  // namespace ports
