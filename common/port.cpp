#include "port.h"

#include "own_calls.h"
#include "run_end.h"
#include "settings.h"
#include "short_text.h"

std::string PortName() {
    int32_t port = ReadSetting("Port", 1);
    // Adapters often get COM10 and above, and the user copies that number into the setting.
    if (port >= 10) {
        return "COM" + std::to_string(port);
    }
    return "COM" + std::string(1, static_cast<char>((port + 48) & 0xFF));
}

DCB UnblockedLine(DCB dcb) {
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // A line the driver would drive by handshake or toggling is held steadily on instead; a
    // line the port holds off or on stays so: the port's own set-up raises or drops nothing.
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE) {
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
    }
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE) {
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    }
    return dcb;
}

namespace {

HANDLE OpenPortHandle(const std::string& portName) {
    return CreateFileA(portName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

}  // namespace

HANDLE OpenPort(const std::string& portName, PortProfile profile) {
    HANDLE port = OpenPortHandle(portName);
    // A port that is not there: a person may choose one that is, which then opens.
    if (port == INVALID_HANDLE_VALUE && ChoosePresentPortInstead(portName)) {
        port = OpenPortHandle(portName);
    }
    if (port == INVALID_HANDLE_VALUE) {
        Fatal(JoinText({Ansi("CHYBA! Nelze otevřít sériový port "), portName, "!"}));
    }
    // The boxes name the port that was opened, which may stand in for the one set.
    std::string opened = OpenedPortName(portName);
    DCB dcb;
    COMMTIMEOUTS timeouts;
    if (!GetCommState(port, &dcb) || !GetCommTimeouts(port, &timeouts)) {
        Fatal(JoinText({Ansi("CHYBA! Nelze číst sériový port "), opened, "!"}));
    }
    dcb = UnblockedLine(dcb);
    dcb.BaudRate = 19200u * static_cast<uint32_t>(ReadSetting("Bios", 2) + 1);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // What each profile's time-outs mean for a read: docs/protocol.md, "The line".
    if (profile == PortProfile::Send) {
        timeouts.ReadIntervalTimeout = static_cast<DWORD>(ReadSetting("ReadIntervalTimeout", 100));
        timeouts.ReadTotalTimeoutMultiplier =
            static_cast<DWORD>(ReadSetting("ReadTotalTimeoutMultiplier", 2));
        timeouts.ReadTotalTimeoutConstant =
            static_cast<DWORD>(ReadSetting("ReadTotalTimeoutConstant_Out", 10000));
    } else {
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant =
            static_cast<DWORD>(ReadSetting("ReadTotalTimeoutConstant_In", 1000));
    }
    if (!SetCommState(port, &dcb) || !SetCommTimeouts(port, &timeouts)) {
        Fatal(JoinText({Ansi("CHYBA! Nelze nastavit sériový port "), opened, "!"}));
    }
    return port;
}

void ClosePort(HANDLE port) {
    CloseHandle(port);
}
