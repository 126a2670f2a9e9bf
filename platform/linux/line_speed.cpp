#include "line_speed.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include "explanation.h"
#include "profile.h"

namespace {

// The 8250 family's plain types, whose divisor is a whole number of the clock that baud_base
// gives. Other UARTs (fractional dividers) and USB adapters (no type) report their real
// speed, if at all, through the speed read back.
bool DividesWholly(const serial_struct& info) {
    return info.type >= PORT_8250 && info.type <= PORT_16550A && info.baud_base > 0;
}

// The speed the driver runs the line at: the UART's divisor where it is known, else what
// the driver reports back; 0 when it tells neither.
uint32_t RealSpeed(int fd, uint32_t asked) {
    serial_struct info{};
    if (ioctl(fd, TIOCGSERIAL, &info) == 0 && DividesWholly(info)) {
        return UartSpeed(static_cast<uint32_t>(info.baud_base), asked);
    }
    termios2 tio;
    return ioctl(fd, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
}

}  // namespace

uint32_t UartSpeed(uint32_t baseBaud, uint32_t asked) {
    uint64_t divisor = (uint64_t{baseBaud} + asked / 2) / asked;
    return static_cast<uint32_t>(baseBaud / (divisor == 0 ? 1 : divisor));
}

bool SpeedIsOff(uint32_t real, uint32_t asked) {
    uint64_t got = real;
    uint64_t wanted = asked;
    return got * 50 < wanted * 49 || got * 50 > wanted * 51;
}

std::string OffSpeedAdvice(const std::string& ttyName, uint32_t asked, uint32_t real) {
    return "Port " + ttyName + " neumí rychlost " + std::to_string(asked) + " Bd, linka běží na " +
           std::to_string(real) + " Bd a ZEL jí nebude rozumět. Zvolte rychlost, kterou port " +
           "umí (klíč Bios v sekci [ZEL] souboru " + SettingsPath() +
           "; 2 je 57600 Bd), nebo jiný port.";
}

void ExplainOffSpeed(int fd, const std::string& ttyName, uint32_t asked) {
    uint32_t real = RealSpeed(fd, asked);
    if (real != 0 && SpeedIsOff(real, asked)) {
        ExplainFailure(OffSpeedAdvice(ttyName, asked, real));
    }
}
