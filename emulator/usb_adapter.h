// A USB serial adapter between the device and the program: the device's bytes reach the
// program in 62-byte packets as they fill, a partly filled packet only once the latency timer
// has run since the last packet went. The program's bytes go through at once (they never
// pass here).
#pragma once

#include <cstddef>
#include <cstdint>

struct UsbAdapter;

// Starts the adapter's timer on a thread of its own, which writes the packets to `master`.
// The thread takes no signals: the emulator's tick must break off the main thread's reads.
UsbAdapter* StartUsbAdapter(int master, int latencyMs);
// The device's bytes have reached the adapter, now. False once the program is gone.
bool PassToAdapter(UsbAdapter& adapter, const uint8_t* data, size_t size);
// Stops the timer; bytes still held are dropped with the line.
void StopUsbAdapter(UsbAdapter* adapter);
