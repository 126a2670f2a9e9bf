// Opening a serial port: its name mapped to a device, opened for this run alone, and watched
// for interrupting signals. Opening never asks a person: where the device is not there, the
// program may ask afterwards (ChoosePresentPortInstead, port_choice.cpp) and open again.
#include "port_opening.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "adapter_latency.h"
#include "capture.h"
#include "errors.h"
#include "handles.h"
#include "interrupts.h"
#include "own_calls.h"
#include "port_explanation.h"
#include "port_names.h"
#include "text_boundary.h"

namespace {

int OpenDevice(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

HANDLE OpenPortDevice(LPCSTR portName) {
    std::string name = Utf8FromAnsi(portName);
    PortDevice device = DeviceOfPort(name);
    int fd = OpenDevice(device.path);
    int err = errno;
    if (device.path.empty()) {
        ExplainRefusedPort(name, device, ENOENT);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        errno = err;
        FailWithErrno(device.path.c_str());
        ExplainRefusedPort(name, device, err);
        return INVALID_HANDLE_VALUE;
    }
    // TIOCEXCL keeps other users out; root passes it, so the lock keeps out other runs too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        ExplainRefusedPort(name, device, EWOULDBLOCK);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    ioctl(fd, TIOCEXCL);
    RequestLowLatency(fd);
    auto* port = new HandleObject;
    port->fd = fd;
    port->isPort = true;
    port->ttyName = TtyNameOf(device.path);
    RememberLineCounts(*port);
    CaptureOpen(device.path);
    RememberOpenedPort(name, device);
    WatchInterrupts();
    SetLastError(ERROR_SUCCESS);
    return port;
}

// A port name always stands for its own device here: a choice is the device's, not another
// port's, and the explanations name the device.
std::string OpenedPortName(const std::string& portName) {
    return portName;
}
