// The serial port to the device: its name, opening and set-up, closing. What the port handle
// promises (its opening, read time-outs, writes): docs/protocol.md, "The port handle".
#pragma once

#include <string>

#include "win32.h"

// Zelpull waits for frames (receive profile); Zelpush for short requests (send profile).
enum class PortProfile { Receive, Send };

// "COM" and `Port` in decimal from 10 up (COM12); below it, the character whose code is
// `Port` + 48 (COM1 to COM9, COM0, and the odd character of a negative setting).
std::string PortName();

// The port's set-up with nothing left that could stop the bytes: no flow control either way,
// no DSR sensitivity, no error or null handling; DTR and RTS handshake or toggle become
// ENABLE, while DISABLE and ENABLE stay as they were. Every other field is kept.
DCB UnblockedLine(DCB dcb);

// The port opened and set up for the profile; a port that cannot be used ends the run.
HANDLE OpenPort(const std::string& portName, PortProfile profile);
void ClosePort(HANDLE port);
