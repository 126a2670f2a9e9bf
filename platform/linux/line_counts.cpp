// ClearCommError from TIOCGICOUNT: the driver counts each kind of line error for as long as
// the port exists, so the handle keeps the counts it last reported and each call gives what
// rose since. Reads from the port never look at the counts; only the caller asks.
#include "line_counts.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "handles.h"

namespace {

// The faults set in ZEL_LINE_ERRORS, the number of bytes read so far in this run, and the counts
// those faults have raised. There is one of these per process, shared by every port.
struct RunFault {
    std::vector<LineFault> faults;
    uint64_t position = 0;
    LineCounts counts;
};

// Built once, on first use. An unset or empty variable gives no faults. A value that does not
// parse is reported on stderr and then ignored as a whole.
RunFault& TheFault() {
    static RunFault fault = [] {
        RunFault made;
        const char* text = std::getenv("ZEL_LINE_ERRORS");
        if (text == nullptr || *text == '\0') {
            return made;
        }
        if (std::optional<std::vector<LineFault>> faults = ParseLineFaults(text)) {
            made.faults = *faults;
        } else {
            std::fprintf(stderr, "ZEL_LINE_ERRORS=%s is not a list of kind@from[-[to]]\n", text);
        }
        return made;
    }();
    return fault;
}

std::optional<DWORD> KindNamed(const std::string& name) {
    if (name == "frame") {
        return CE_FRAME;
    }
    if (name == "overrun") {
        return CE_OVERRUN;
    }
    if (name == "rxover") {
        return CE_RXOVER;
    }
    if (name == "parity") {
        return CE_RXPARITY;
    }
    if (name == "break") {
        return CE_BREAK;
    }
    return std::nullopt;
}

// Accepts digits only and at most 18 of them, which keeps the value below 10^18 so it fits in
// uint64_t. An empty string, a sign or a space is rejected.
std::optional<uint64_t> Number(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 18) {
        return std::nullopt;
    }
    return std::strtoull(text.c_str(), nullptr, 10);
}

// Takes "kind@from", "kind@from-to" or "kind@from-". "frame@5" gives 5..5, "parity@10-20" gives
// 10..20, and "frame@5-" runs to UINT64_MAX. An unknown kind, a bad number or to < from rejects
// the item.
std::optional<LineFault> ParseOne(const std::string& item) {
    size_t at = item.find('@');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::optional<DWORD> kind = KindNamed(item.substr(0, at));
    std::string range = item.substr(at + 1);
    size_t dash = range.find('-');
    std::optional<uint64_t> from = Number(range.substr(0, dash));
    std::optional<uint64_t> to = from;
    if (dash != std::string::npos) {
        std::string end = range.substr(dash + 1);
        to = end.empty() ? std::optional<uint64_t>(UINT64_MAX) : Number(end);
    }
    if (!kind || !from || !to || *to < *from) {
        return std::nullopt;
    }
    return LineFault{*kind, *from, *to};
}

LineCounts Sum(LineCounts a, const LineCounts& b) {
    a.frame += b.frame;
    a.overrun += b.overrun;
    a.bufOverrun += b.bufOverrun;
    a.parity += b.parity;
    a.brk += b.brk;
    return a;
}

// The driver's counts, or zero when they can't be read, plus the injected counts, so that
// ClearCommError sees injected faults as if the driver had reported them.
LineCounts CurrentCounts(const HandleObject& port) {
    return Sum(DriverLineCounts(port.fd).value_or(LineCounts{}), FaultLineCounts());
}

}  // namespace

// Sets a kind's bit whenever its count differs at all. The test is != and not >, so a count that
// wraps still shows. For example, frame going from 3 to 4 with nothing else changed gives
// CE_FRAME.
DWORD RisenErrors(const LineCounts& before, const LineCounts& now) {
    DWORD errors = 0;
    errors |= now.frame != before.frame ? CE_FRAME : 0;
    errors |= now.overrun != before.overrun ? CE_OVERRUN : 0;
    errors |= now.bufOverrun != before.bufOverrun ? CE_RXOVER : 0;
    errors |= now.parity != before.parity ? CE_RXPARITY : 0;
    errors |= now.brk != before.brk ? CE_BREAK : 0;
    return errors;
}

// Empty when the TIOCGICOUNT ioctl fails. Each counter is narrowed to 32 bits.
std::optional<LineCounts> DriverLineCounts(int fd) {
    serial_icounter_struct icount{};
    if (ioctl(fd, TIOCGICOUNT, &icount) != 0) {
        return std::nullopt;
    }
    LineCounts counts;
    counts.frame = static_cast<uint32_t>(icount.frame);
    counts.overrun = static_cast<uint32_t>(icount.overrun);
    counts.bufOverrun = static_cast<uint32_t>(icount.buf_overrun);
    counts.parity = static_cast<uint32_t>(icount.parity);
    counts.brk = static_cast<uint32_t>(icount.brk);
    return counts;
}

// Items are separated by commas, and one bad item fails the whole list, including an empty item
// from a trailing or doubled comma. When no comma is left, comma - start is huge, so substr takes
// the rest of the text. For example, "frame@0,break@100-" gives two faults.
std::optional<std::vector<LineFault>> ParseLineFaults(const std::string& text) {
    std::vector<LineFault> faults;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::optional<LineFault> fault = ParseOne(text.substr(start, comma - start));
        if (!fault) {
            return std::nullopt;
        }
        faults.push_back(*fault);
        if (comma == std::string::npos) {
            return faults;
        }
        start = comma + 1;
    }
}

void RaiseFaultCounts(const std::vector<LineFault>& faults, uint64_t position, uint64_t bytes,
                      LineCounts& counts) {
    if (bytes == 0) {
        return;
    }
    uint64_t last = position + bytes - 1;
    for (const LineFault& fault : faults) {
        if (fault.from > last || fault.to < position) {
            continue;
        }
        counts.frame += fault.kind == CE_FRAME ? 1 : 0;
        counts.overrun += fault.kind == CE_OVERRUN ? 1 : 0;
        counts.bufOverrun += fault.kind == CE_RXOVER ? 1 : 0;
        counts.parity += fault.kind == CE_RXPARITY ? 1 : 0;
        counts.brk += fault.kind == CE_BREAK ? 1 : 0;
    }
}

const LineCounts& FaultLineCounts() {
    return TheFault().counts;
}

// Called with each read's byte count. The position only advances while faults are set.
void CountLineFaultRead(DWORD bytes) {
    RunFault& fault = TheFault();
    if (fault.faults.empty()) {
        return;
    }
    RaiseFaultCounts(fault.faults, fault.position, bytes, fault.counts);
    fault.position += bytes;
}

// Sets the baseline, so the next ClearCommError reports only what rose after this point.
void RememberLineCounts(HandleObject& port) {
    port.lineCounts = CurrentCounts(port);
}

// A null, invalid or non-port handle fails with ERROR_GEN_FAILURE.
BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT status) {
    HandleObject* port = ObjectOf(handle);
    if (port == nullptr || !port->isPort) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    LineCounts now = CurrentCounts(*port);
    if (errors != nullptr) {
        *errors = RisenErrors(port->lineCounts, now);
    }
    // The stored counts move on even when errors is null, so a call that doesn't ask for the
    // errors still uses up the rise.
    port->lineCounts = now;
    // The queue sizes come from FIONREAD and TIOCOUTQ. Each is left at zero when its ioctl fails
    // or reports nothing.
    if (status != nullptr) {
        *status = COMSTAT{};
        int queued = 0;
        if (ioctl(port->fd, FIONREAD, &queued) == 0 && queued > 0) {
            status->cbInQue = static_cast<DWORD>(queued);
        }
        if (ioctl(port->fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
            status->cbOutQue = static_cast<DWORD>(queued);
        }
    }
    return TRUE;
}
