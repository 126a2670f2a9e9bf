// The emulator's end of the line: the master side of a pseudo-terminal whose slave the
// programs open as their serial port.
#pragma once

#include <cstdint>
#include <string>

struct PtyLine {
    int master = -1;
    int slaveHold = -1;  // keeps the line up until the program has opened it
    std::string slavePath;
    bool programSeen = false;
    uint32_t baudRate = 0;  // as the program set it, read when its first byte arrives
    bool pace = false;      // send at the line's speed instead of as fast as possible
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
void SleepMs(int ms);
