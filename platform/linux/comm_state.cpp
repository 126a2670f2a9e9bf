// The DCB of a serial port on termios2, which takes any rate (76800 included). Nothing here
// flushes or discards bytes (docs/protocol.md, "The port handle").
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstring>

#include "adapter_latency.h"
#include "capture.h"
#include "errors.h"
#include "handles.h"
#include "line_speed.h"
#include "port_explanation.h"

namespace {

// Reads the port's settings with TCGETS2; on failure it sets the last error from errno, so callers
// only need to return FALSE.
bool GetTermios(int fd, termios2& tio) {
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        FailWithErrno();
        return false;
    }
    return true;
}

}  // namespace

BOOL GetCommState(HANDLE handle, DCB* dcb) {
    HandleObject* port = ObjectOf(handle);
    termios2 tio;
    if (port == nullptr || !port->isPort || !GetTermios(port->fd, tio)) {
        return FALSE;
    }
    // Zeroed first, so every DCB field not read back from termios is 0.
    std::memset(dcb, 0, sizeof *dcb);
    dcb->DCBlength = sizeof *dcb;
    // SetCommState always sets BOTHER, so c_ospeed holds the exact rate it asked for: 76800 reads
    // back as 76800.
    dcb->BaudRate = tio.c_ospeed;
    dcb->fBinary = 1;
    dcb->fParity = (tio.c_iflag & INPCK) ? 1 : 0;
    dcb->fOutxCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
    // CRTSCTS covers both directions, so one flag gives both CTS output flow and RTS handshaking.
    dcb->fRtsControl = (tio.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb->fDtrControl = 1;
    dcb->XonLim = 2048;
    dcb->XoffLim = 512;
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            dcb->ByteSize = 5;
            break;
        case CS6:
            dcb->ByteSize = 6;
            break;
        case CS7:
            dcb->ByteSize = 7;
            break;
        // CS8, and any size not listed, reads back as 8.
        default:
            dcb->ByteSize = 8;
            break;
    }
    dcb->Parity = !(tio.c_cflag & PARENB)  ? NOPARITY
                  : (tio.c_cflag & PARODD) ? ODDPARITY
                                           : EVENPARITY;
    dcb->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    dcb->XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb->XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    dcb->EofChar = static_cast<char>(tio.c_cc[VEOF]);
    return TRUE;
}

BOOL SetCommState(HANDLE handle, DCB* dcb) {
    HandleObject* port = ObjectOf(handle);
    termios2 tio;
    if (port == nullptr || !port->isPort || !GetTermios(port->fd, tio)) {
        return FALSE;
    }
    // Indexed by ByteSize - 5: ByteSize 7 gives index 2, CS7. The check below keeps the index
    // within 0 to 3.
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // Only NOPARITY (0), ODDPARITY (1) and EVENPARITY (2) pass; mark and space parity are refused.
    if (dcb->BaudRate == 0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > EVENPARITY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Raw: bytes pass unchanged, no echo, no line editing, no software flow control.
    tio.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The input speed bits (shifted by IBSHIFT) are cleared too, so BOTHER applies to both
    // directions and the rates come from c_ispeed and c_ospeed.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // CREAD turns the receiver on; CLOCAL ignores the modem control lines.
    tio.c_cflag |= kSizes[dcb->ByteSize - 5] | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    if (dcb->Parity != NOPARITY) {
        tio.c_cflag |= PARENB | (dcb->Parity == ODDPARITY ? PARODD : 0);
        // Parity is always generated when asked for, but input is checked only when fParity is
        // set.
        tio.c_iflag |= dcb->fParity ? INPCK : 0;
    }
    if (dcb->StopBits == TWOSTOPBITS) {
        tio.c_cflag |= CSTOPB;
    }
    if (dcb->fOutxCtsFlow) {
        tio.c_cflag |= CRTSCTS;
    }
    tio.c_ispeed = dcb->BaudRate;
    tio.c_ospeed = dcb->BaudRate;
    // A read waits until at least one byte has come, with no timer between bytes.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (ioctl(port->fd, TCSETS2, &tio) != 0) {
        return FailWithErrno();
    }
    // Runs only once the kernel has taken the settings; each of these calls gets the requested
    // rate.
    ExplainOffSpeed(port->fd, port->ttyName, dcb->BaudRate);
    CaptureBaudRate(dcb->BaudRate);
    RememberPortSpeed(dcb->BaudRate);
    AdviseOnLatency(*port, dcb->BaudRate);
    return TRUE;
}
