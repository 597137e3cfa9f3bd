#pragma once

namespace midi {

// True when the JACK server named by JACK_DEFAULT_SERVER (or "default") accepts connections.
// It asks the server's socket instead of opening a client: opening and at once closing a JACK
// client can hang in libjack, and a failed open prints to stderr.
bool JackServerRunning();

}  // namespace midi
