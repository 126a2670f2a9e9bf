/*
 * Finds USB serial adapters whose latency timer is still slow after the port was opened, and
 * explains the fix once per port. RequestLowLatency sets the driver's low-latency flag when it is
 * missing. After the speed is set, AdviseOnLatency reads the timer through sysfs by the port's tty
 * name, and passes advice to ExplainFailure when the timer is above kSlowLatencyMs.
 */
#include "adapter_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "explanation.h"
#include "handles.h"

std::string SysfsRoot() {
    const char* root = std::getenv("ZEL_SYSFS_ROOT");
    // An empty ZEL_SYSFS_ROOT counts as unset.
    return root != nullptr && *root ? root : "/sys";
}

std::string TtyNameOf(const std::string& devicePath) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(devicePath, error);
    return error ? "" : real.filename().string();
}

std::optional<int> ReadLatencyTimer(const std::string& ttyName) {
    if (ttyName.empty()) {
        return std::nullopt;
    }
    std::ifstream file(SysfsRoot() + "/class/tty/" + ttyName + "/device/latency_timer");
    int ms = -1;
    // A missing file, a value that is not a number, or a negative value gives nothing.
    if (!(file >> ms) || ms < 0) {
        return std::nullopt;
    }
    return ms;
}

std::string SlowAdapterAdvice(const std::string& ttyName, int timerMs, uint32_t baud) {
    // At or below the limit, or with no speed to weigh the cost against, there is no advice.
    if (timerMs <= kSlowLatencyMs || baud == 0) {
        return "";
    }
    return "Adaptér USB " + ttyName + " předává přijaté bajty se zpožděním až " +
           std::to_string(timerMs) + " ms (latency_timer): " + LatencyCostText(timerMs, baud) +
           " Trvale to napraví pravidlo udev 60-zel-serial-latency.rules "
           "(instaluje se s programy; adaptér pak odpojte a znovu připojte), do odpojení "
           "adaptéru příkaz: echo 1 | sudo tee /sys/class/tty/" +
           ttyName + "/device/latency_timer";
}

// One place that shows the advice, so that it can later go to a desktop dialog as well.
void RequestLowLatency(int fd) {
    serial_struct info;
    // Only a driver that answers TIOCGSERIAL and lacks the flag is asked to set it, and the result
    // of that request is not checked.
    if (ioctl(fd, TIOCGSERIAL, &info) == 0 && !(info.flags & ASYNC_LOW_LATENCY)) {
        info.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &info);
    }
}

void AdviseOnLatency(HandleObject& port, uint32_t baud) {
    if (port.latencyChecked) {
        return;
    }
    // The port is marked before the timer is read, so a port that gave no timer or no advice is
    // not read again.
    port.latencyChecked = true;
    if (std::optional<int> timer = ReadLatencyTimer(port.ttyName)) {
        if (std::string advice = SlowAdapterAdvice(port.ttyName, *timer, baud); !advice.empty()) {
            ExplainFailure(advice);
        }
    }
}
