/*
 * Turns down ports, send and receive with a message; a program can link this or commands_midi.cpp,
 * not both.
 */
#include "commands.h"

namespace cli {

int RunPorts(const ParsedArgs&) { return Rejected("ports is not available in this build"); }
int RunSend(const ParsedArgs&) { return Rejected("send is not available in this build"); }
int RunReceive(const ParsedArgs&) { return Rejected("receive is not available in this build"); }

}  // namespace cli
