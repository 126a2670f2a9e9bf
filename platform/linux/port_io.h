// ReadFile and WriteFile on a serial port, within its COMMTIMEOUTS, as docs/protocol.md ("The
// port handle") says once for both layers.
#pragma once

#include "handles.h"
#include "win32.h"

BOOL ReadPort(HandleObject& port, BYTE* buffer, DWORD toRead, DWORD& read);
BOOL WritePort(HandleObject& port, const BYTE* buffer, DWORD toWrite, DWORD& written);
