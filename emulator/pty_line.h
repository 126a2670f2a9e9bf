// The emulator's end of the line: the master side of a pseudo-terminal whose slave the
// programs open as their serial port.
#pragma once

#include <cstdint>
#include <string>

struct UsbAdapter;

struct PtyLine {
    int master = -1;
    int slaveHold = -1;  // keeps the line up until the program has opened it
    std::string slavePath;
    bool programSeen = false;
    uint32_t baudRate = 0;  // as the program set it, read when its first byte arrives
    // Paced: every byte in either direction takes its 10 bit times (8N1) on the line, as on a
    // real line, instead of passing as fast as the pseudo-terminal moves it.
    bool pace = false;
    int64_t sendFreeNs = 0;     // paced: when the device's last byte is through the line
    int64_t receiveFreeNs = 0;  // paced: when the program's last byte is through the line
    // A USB adapter between device and program with this latency timer (ms); 0: none.
    int adapterLatencyMs = 0;
    UsbAdapter* adapter = nullptr;
    // When the last write's final byte was through the line, and when the first byte of the
    // last read started on it (monotonic ns): what the timings of an exchange are made of.
    int64_t lastSentNs = 0;
    int64_t firstStartNs = 0;
};

// Opens a pseudo-terminal; with `linkPath`, also a symbolic link to its slave.
bool OpenPtyLine(PtyLine& line, const std::string& linkPath);
void ClosePtyLine(PtyLine& line, const std::string& linkPath);

enum : int { kTimedOut = -1, kHungUp = -2 };

// The next byte from the program, kTimedOut after `timeoutMs`, kHungUp once it closed the port.
int ReadLineByte(PtyLine& line, int timeoutMs);
// Exactly `size` bytes from the program, no gap longer than `timeoutMs`: `size`, or kTimedOut
// or kHungUp when they do not all come.
long ReadLineBytes(PtyLine& line, uint8_t* data, size_t size, int timeoutMs);
bool WriteLineBytes(PtyLine& line, const uint8_t* data, size_t size);
// Waits until the line is set to `baud` (whoever set it: the program, or the USB adapter
// that carries its settings); false after `timeoutMs` without it.
bool AwaitLineSpeed(const PtyLine& line, uint32_t baud, int timeoutMs);
void SleepMs(int ms);
// How long one byte takes on the line when paced; 0 when not paced.
int64_t ByteNs(const PtyLine& line);
