#include "adapter_latency.h"

#include "latency_cost.h"
#include "port_explanation.h"
#include "serial_devices.h"
#include "wide_text.h"

std::optional<int> ReadLatencyTimer(const std::string& portName) {
    std::wstring wanted = BarePortName(WideFromAnsi(portName));
    for (const SerialDevice& device : FindSerialDevices(L"FTDIBUS")) {
        if (device.portName == wanted && device.latencyTimer) {
            return static_cast<int>(*device.latencyTimer);
        }
    }
    return std::nullopt;
}

std::string SlowAdapterAdvice(const std::string& portName, int timerMs, uint32_t baud) {
    if (timerMs <= kSlowLatencyMs || baud == 0) {
        return "";
    }
    std::string port = Utf8FromWide(BarePortName(WideFromAnsi(portName)));
    return "Adaptér USB portu " + port + " předává přijaté bajty se zpožděním až " +
           std::to_string(timerMs) + " ms (LatencyTimer): " + LatencyCostText(timerMs, baud) +
           " Napravíte to ve Správci zařízení: vlastnosti portu " + port +
           ", Nastavení portu (Port Settings), Upřesnit (Advanced), Latency Timer 1 ms.";
}

void AdviseOnLatency(const std::string& portName, uint32_t baud) {
    if (std::optional<int> timer = ReadLatencyTimer(portName)) {
        if (std::string advice = SlowAdapterAdvice(portName, *timer, baud); !advice.empty()) {
            ExplainFailure(advice);
        }
    }
}
