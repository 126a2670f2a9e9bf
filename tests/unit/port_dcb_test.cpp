// The port's set-up: what could stop the bytes is turned off, DTR and RTS driven by handshake
// or toggling are held on, and every line the port holds off or on, like every other field,
// stays as the port had it.
#include <gtest/gtest.h>

#include "port.h"

namespace {

// The DTR and RTS control modes a port starts with, and the modes UnblockedLine is expected to
// leave in their place.
struct LineCase {
    DWORD dtrBefore;
    DWORD rtsBefore;
    DWORD dtrAfter;
    DWORD rtsAfter;
};

// Every flag that could hold back, drop or change bytes is set on, and every kept field gets a
// value unlike a zeroed DCB's, so both a flag left on and a kept field overwritten show up as a
// difference.
DCB BusyDcb(DWORD dtr, DWORD rts) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = 9600;
    dcb.fBinary = FALSE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = TRUE;
    dcb.fOutxDsrFlow = TRUE;
    dcb.fDtrControl = dtr;
    dcb.fDsrSensitivity = TRUE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = TRUE;
    dcb.fInX = TRUE;
    dcb.fErrorChar = TRUE;
    dcb.fNull = TRUE;
    dcb.fRtsControl = rts;
    dcb.fAbortOnError = TRUE;
    dcb.XonLim = 123;
    dcb.XoffLim = 45;
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = '~';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = '!';
    return dcb;
}

TEST(PortSetUp, NothingStopsTheBytesAndNoLineChanges) {
    // Handshake and toggle modes become ENABLE, so the line is held on instead of following the
    // flow; DISABLE and ENABLE pass through unchanged.
    const LineCase cases[] = {
        {DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE, DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE},
        {DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
        {DTR_CONTROL_HANDSHAKE, RTS_CONTROL_HANDSHAKE, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
        {DTR_CONTROL_DISABLE, RTS_CONTROL_TOGGLE, DTR_CONTROL_DISABLE, RTS_CONTROL_ENABLE},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "DTR " << c.dtrBefore << ", RTS " << c.rtsBefore);
        DCB before = BusyDcb(c.dtrBefore, c.rtsBefore);
        // The kept fields are compared against before, so these checks mean something only while
        // UnblockedLine leaves its argument as it was.
        DCB after = UnblockedLine(before);
        EXPECT_EQ(after.fDtrControl, c.dtrAfter);
        EXPECT_EQ(after.fRtsControl, c.rtsAfter);
        EXPECT_TRUE(after.fBinary);
        EXPECT_FALSE(after.fParity);
        EXPECT_FALSE(after.fOutxCtsFlow);
        EXPECT_FALSE(after.fOutxDsrFlow);
        EXPECT_FALSE(after.fDsrSensitivity);
        EXPECT_FALSE(after.fOutX);
        EXPECT_FALSE(after.fInX);
        EXPECT_FALSE(after.fErrorChar);
        EXPECT_FALSE(after.fNull);
        EXPECT_FALSE(after.fAbortOnError);
        // Kept: what the port's owner set and nothing here needs.
        EXPECT_EQ(after.DCBlength, before.DCBlength);
        EXPECT_EQ(after.BaudRate, before.BaudRate);
        // fTXContinueOnXoff is among the kept fields, not the cleared ones, although fOutX and
        // fInX next to it are cleared.
        EXPECT_EQ(after.fTXContinueOnXoff, before.fTXContinueOnXoff);
        EXPECT_EQ(after.XonLim, before.XonLim);
        EXPECT_EQ(after.XoffLim, before.XoffLim);
        EXPECT_EQ(after.ByteSize, before.ByteSize);
        EXPECT_EQ(after.Parity, before.Parity);
        EXPECT_EQ(after.StopBits, before.StopBits);
        EXPECT_EQ(after.XonChar, before.XonChar);
        EXPECT_EQ(after.XoffChar, before.XoffChar);
        EXPECT_EQ(after.ErrorChar, before.ErrorChar);
        EXPECT_EQ(after.EofChar, before.EofChar);
        EXPECT_EQ(after.EvtChar, before.EvtChar);
    }
}

}  // namespace
