// Zelpush against `zelsim take`: what the program showed, what the device reported, and every
// exchange as it went over the line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

// One count byte and its 128-byte block, as the device received them.
struct Exchange {
    unsigned count = 0;
    std::string block;
    bool operator==(const Exchange& other) const {
        return count == other.count && block == other.block;
    }
};

inline void PrintTo(const Exchange& exchange, std::ostream* out) {
    *out << "count " << exchange.count;
}

inline std::vector<Exchange> ReadExchanges(const fs::path& record) {
    std::string bytes = ReadFileBytes(record);
    std::vector<Exchange> exchanges;
    for (size_t at = 0; at + 129 <= bytes.size(); at += 129) {
        exchanges.push_back({static_cast<uint8_t>(bytes[at]), bytes.substr(at + 1, 128)});
    }
    return exchanges;
}

// A name block: the name field (already in the device's code page) filled with spaces, the
// marker, spaces.
inline std::string NameBlockBytes(const std::string& field) {
    std::string block = field;
    block.resize(32, ' ');
    block += "\x01\x02\x03";
    block.resize(128, ' ');
    return block;
}

// A file from position 0 on: its data in blocks with zeros after the data, then the end block.
inline std::vector<Exchange> ExpectedExchanges(const std::string& data,
                                               const std::string& endBlock) {
    std::vector<Exchange> exchanges;
    for (size_t at = 0; at < data.size(); at += 128) {
        size_t count = std::min<size_t>(128, data.size() - at);
        std::string block = data.substr(at, count);
        block.resize(128, '\0');
        exchanges.push_back({static_cast<unsigned>(count), block});
    }
    exchanges.push_back({0, endBlock});
    return exchanges;
}

inline const std::string kZeroBlock(128, '\0');
inline const char* const kSent = "Soubor byl úspěšně přenesen!";
inline const char* const kNothingSent = "POZOR! Do ZELa nebyla přenesena žádná data!";

inline std::string PartlySent(unsigned bytes) {
    return "POZOR! Do ZELa přeneseno pouze " + std::to_string(bytes) + " bajtů!";
}

class PushTest : public FlowTest {
  protected:
    struct Pushed {
        RunResult run;
        EmulatorReport device;
        std::vector<Exchange> exchanges;
    };

    // Runs zelpush with `arguments` against `zelsim [device...] take ...`.
    Pushed Push(const std::vector<std::string>& arguments, const std::vector<std::string>& device,
                int timeoutMs = 30000) {
        std::vector<std::string> simArguments = {"--record", "record.bin"};
        simArguments.insert(simArguments.end(), device.begin(), device.end());
        fs::remove(dir / "record.bin");
        Emulator sim = StartEmulator(simArguments);
        RunResult run = Run("zelpush", arguments, sim.line, timeoutMs);
        EmulatorReport report = FinishEmulator(sim, timeoutMs);
        return {run, report, ReadExchanges(dir / "record.bin")};
    }
};
