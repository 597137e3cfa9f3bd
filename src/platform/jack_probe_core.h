#pragma once

namespace midi {

// True when the JACK server named by JACK_DEFAULT_SERVER (or "default") accepts clients. JACK 2's
// socket is asked first, which costs nothing; without it (PipeWire's JACK, or none) the JACK
// library is asked to open a client without starting a server (a few ms when none runs).
bool JackServerRunning();

}  // namespace midi
