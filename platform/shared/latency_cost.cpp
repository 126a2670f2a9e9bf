#include "latency_cost.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t kPacketBytes = 62;  // payload of one USB packet from the adapter
// Count byte and block: kFrameSize of common/wire_elements.h, which the layer does not include.
constexpr size_t kFrameBytes = 129;
// A complete backup of 1 MiB: 8192 data blocks and the end blocks of its four parts.
constexpr int64_t kBackupBlocks = 8196;

// The adapter as it passes bytes on: a packet goes when 62 bytes are in, or with what is in
// once the timer has run since the last packet went. Gives when the last byte reached the
// computer; `lastPacket` carries over from one call to the next.
int64_t PassAdapter(const std::vector<int64_t>& arrivals, int64_t timerNs, int64_t& lastPacket) {
    size_t next = 0;
    while (next < arrivals.size()) {
        int64_t byTimer = std::max(arrivals[next], lastPacket + timerNs);
        size_t full = next + kPacketBytes - 1;
        if (full < arrivals.size() && arrivals[full] <= byTimer) {
            lastPacket = arrivals[full];
            next = full + 1;
            continue;
        }
        auto limit = arrivals.begin() +
                     static_cast<std::ptrdiff_t>(std::min(arrivals.size(), next + kPacketBytes));
        lastPacket = byTimer;
        next = static_cast<size_t>(
            std::upper_bound(arrivals.begin() + static_cast<std::ptrdiff_t>(next), limit, byTimer) -
            arrivals.begin());
    }
    return lastPacket;
}

// The time from one exchange to the next once they have settled, each side answering at
// once. Receiving, the device's frame follows the computer's "." and "!"; sending, the
// device's "." and "!" follow the computer's count byte and block.
int64_t ExchangePeriod(bool receiving, int64_t timerNs, int64_t byteNs) {
    int64_t lastPacket = INT64_MIN / 2;
    int64_t start = 0;
    int64_t period = 0;
    for (int exchange = 0; exchange < 8; ++exchange) {
        std::vector<int64_t> arrivals;
        if (receiving) {
            for (size_t i = 1; i <= kFrameBytes; ++i) {
                arrivals.push_back(start + static_cast<int64_t>(2 + i) * byteNs);
            }
        } else {
            arrivals = {start + static_cast<int64_t>(kFrameBytes + 1) * byteNs,
                        start + static_cast<int64_t>(kFrameBytes + 2) * byteNs};
        }
        int64_t end = PassAdapter(arrivals, timerNs, lastPacket);
        period = end - start;
        start = end;
    }
    return period;
}

std::string Milliseconds(int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ns) / 1e6);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

std::string Duration(int64_t ns) {
    int64_t seconds = (ns + 500'000'000) / 1'000'000'000;
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

}  // namespace

LatencyCost CostOfLatency(int timerMs, uint32_t baud) {
    LatencyCost cost;
    if (baud == 0) {
        return cost;
    }
    int64_t byteNs = 10'000'000'000LL / baud;
    int64_t timerNs = int64_t{timerMs} * 1'000'000;
    cost.lineNs = ExchangePeriod(true, 0, byteNs);
    cost.receiveNs = ExchangePeriod(true, timerNs, byteNs) - cost.lineNs;
    cost.sendNs = ExchangePeriod(false, timerNs, byteNs) - ExchangePeriod(false, 0, byteNs);
    return cost;
}

std::string LatencyCostText(int timerMs, uint32_t baud) {
    LatencyCost cost = CostOfLatency(timerMs, baud);
    return "každý blok trvá o " + Milliseconds(cost.receiveNs) + " ms déle při příjmu a o " +
           Milliseconds(cost.sendNs) + " ms déle při odesílání (linka sama " +
           Milliseconds(cost.lineNs) + " ms), záloha celé paměti (1 MiB) tak potrvá asi " +
           Duration(kBackupBlocks * (cost.lineNs + cost.receiveNs)) + " (příjem) a " +
           Duration(kBackupBlocks * (cost.lineNs + cost.sendNs)) + " (odeslání) místo " +
           Duration(kBackupBlocks * cost.lineNs) + ", které dovoluje linka.";
}
