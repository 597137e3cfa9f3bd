#include "midi_ports.h"

// Placeholder until the RtMidi back ends are wired in: no devices, nothing sent.
TMidiOut::TMidiOut(QObject* parent) : QObject(parent) {}
TMidiOut::~TMidiOut() = default;
void TMidiOut::SetPort(int port) { if (port < NumDevs()) port_ = port; }
void TMidiOut::SetUsing(bool on) { using_ = on && port_ < NumDevs(); lastOpenResult_ = (on && !using_) ? 1 : 0; }
void TMidiOut::Put(int status, int data1, int data2) { emit Sent(status, data1, data2); }
void TMidiOut::SysEx(const unsigned char*, int) {}

TMidiIn::TMidiIn(QObject* parent) : QObject(parent) {}
TMidiIn::~TMidiIn() = default;
void TMidiIn::SetPort(int port) { if (port < NumDevs()) port_ = port; }
void TMidiIn::SetUsing(bool on) { using_ = on && port_ < NumDevs(); lastOpenResult_ = (on && !using_) ? 1 : 0; }
