// Opening a serial port for CreateFileA: its name mapped to a device (port_names.h), opened
// for this run alone. It never asks a person (port_choice.h does, for the program).
#pragma once

#include "win32.h"

// The port `portName` ("COM1") opened: a HANDLE of the layer (handles.h) whose reads and writes
// keep to port_io.h. INVALID_HANDLE_VALUE with the last error set when it does not open; why
// is held for the next box (port_explanation.h).
HANDLE OpenPortDevice(LPCSTR portName);
