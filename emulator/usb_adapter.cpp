#include "usb_adapter.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "write_all.h"

using Clock = std::chrono::steady_clock;

struct UsbAdapter {
    int master = -1;
    Clock::duration latency{};
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<uint8_t> held;  // received from the device, not yet passed on
    Clock::time_point lastPacket{};
    bool stopping = false;
    bool failed = false;
    std::thread timer;
};

namespace {

constexpr size_t kPacketBytes = 62;  // payload of one USB packet

// Passes up to one packet of what is held to the program; the mutex is held.
void SendPacket(UsbAdapter& adapter) {
    size_t size = std::min(adapter.held.size(), kPacketBytes);
    if (!WriteAll(adapter.master, adapter.held.data(), size)) {
        adapter.failed = true;
    }
    adapter.held.erase(adapter.held.begin(), adapter.held.begin() + static_cast<long>(size));
    adapter.lastPacket = Clock::now();
}

// A partly filled packet goes once the latency timer has run since the last packet.
void RunTimer(UsbAdapter& adapter) {
    std::unique_lock<std::mutex> lock(adapter.mutex);
    while (!adapter.stopping) {
        if (adapter.held.empty()) {
            adapter.wake.wait(lock);
            continue;
        }
        Clock::time_point due = adapter.lastPacket + adapter.latency;
        if (Clock::now() < due) {
            adapter.wake.wait_until(lock, due);
            continue;
        }
        SendPacket(adapter);
    }
}

}  // namespace

UsbAdapter* StartUsbAdapter(int master, int latencyMs) {
    auto* adapter = new UsbAdapter;
    adapter->master = master;
    adapter->latency = std::chrono::milliseconds(latencyMs);
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    adapter->timer = std::thread(RunTimer, std::ref(*adapter));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return adapter;
}

bool PassToAdapter(UsbAdapter& adapter, const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lock(adapter.mutex);
    // A byte that comes when the timer has already run goes at once, not when the timer's
    // thread wakes: a late wake would let the next byte slip into the same packet.
    for (size_t i = 0; i < size; ++i) {
        adapter.held.push_back(data[i]);
        if (adapter.held.size() == kPacketBytes ||
            Clock::now() >= adapter.lastPacket + adapter.latency) {
            SendPacket(adapter);
        }
    }
    adapter.wake.notify_one();
    return !adapter.failed;
}

void StopUsbAdapter(UsbAdapter* adapter) {
    if (adapter == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(adapter->mutex);
        adapter->stopping = true;
    }
    adapter->wake.notify_one();
    adapter->timer.join();
    delete adapter;
}
