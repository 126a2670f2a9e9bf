// A record of a port session for bug reports: when ZEL_CAPTURE names a file, every byte read
// from and written to the port goes there with its direction and time, one JSON line per call.
#pragma once

#include <string>

#include "win32.h"

void CaptureOpen(const std::string& device);
void CaptureBaudRate(DWORD baudRate);
// `fromDevice`: bytes the program read; otherwise bytes it wrote.
void CaptureBytes(bool fromDevice, const BYTE* data, DWORD size);
