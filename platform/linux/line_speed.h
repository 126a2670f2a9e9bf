// The speed a serial port really runs at once it is set. A UART divides a fixed clock by a
// whole number, so a speed it cannot make runs at the nearest one it can, while the driver
// reports the asked speed back: the 8250 with its standard clock runs 76800 at 57600.
#pragma once

#include <cstdint>
#include <string>

// What a UART whose clock gives `baseBaud` makes of `asked` (not 0): the clock divided by the
// nearest whole divisor, at least 1.
uint32_t UartSpeed(uint32_t baseBaud, uint32_t asked);

// Whether `real` is further from `asked` than the 2 % a UART tolerates.
bool SpeedIsOff(uint32_t real, uint32_t asked);

// The explanation for a port that runs at `real` instead of `asked`, one line of UTF-8.
std::string OffSpeedAdvice(const std::string& ttyName, uint32_t asked, uint32_t real);

// After the open port `fd` was set to `asked`: a port that really runs at a speed more than
// 2 % off is explained to the person (standard error, below the next box). The run goes on.
void ExplainOffSpeed(int fd, const std::string& ttyName, uint32_t asked);
