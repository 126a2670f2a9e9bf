/*
 * Plays a recorded capture back. The device's recorded bytes are written to the program with their
 * recorded spacing, and the program's bytes are read and compared one at a time with the recorded
 * ones. LoadEvents turns the capture's JSON lines into ordered in and out events and skips entries
 * of any other type. PlayReplay walks the events in order. It keeps the details of the first
 * difference only and counts the rest.
 */
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "clock.h"
#include "replay.h"

namespace {

// One read or write of the capture: fromDevice is true for "in" entries, t is the recorded time in
// ms, and bytes holds the decoded hex.
struct Event {
    bool fromDevice;
    double t;
    std::vector<uint8_t> bytes;
};

// The bytes of a capture's "hex" field; false when it is not whole pairs of hex digits.
bool FromHex(const std::string& hex, std::vector<uint8_t>& bytes) {
    // Accepts hex digits in either case; any other character gives -1.
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    if (hex.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]);
        int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For example, "a5" gives 10 * 16 + 5 = 165.
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// The capture's reads and writes in order; false for a file that is not a capture, down to
// one field of the wrong kind (which the JSON library would otherwise throw for, ending
// zelsim without its report).
bool LoadEvents(const std::string& path, std::vector<Event>& events) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    for (std::string text; std::getline(file, text);) {
        // Parsing with exceptions turned off gives a discarded value for bad JSON instead of
        // throwing.
        nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        if (entry.is_discarded() || !entry.is_object() || !entry.contains("type")) {
            return false;
        }
        // Entries of other types are skipped, but they must still be objects with a type.
        if (entry["type"] == "in" || entry["type"] == "out") {
            Event event{entry["type"] == "in", 0, {}};
            if (!entry.contains("t") || !entry["t"].is_number() || !entry.contains("hex") ||
                !entry["hex"].is_string() ||
                !FromHex(entry["hex"].get<std::string>(), event.bytes)) {
                return false;
            }
            event.t = entry["t"].get<double>();
            events.push_back(std::move(event));
        }
    }
    return true;
}

double NowMs() {
    return static_cast<double>(MonotonicNs()) / 1e6;
}

std::string Hex(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

}  // namespace

ReplayReport PlayReplay(PtyLine& line, const std::string& capturePath, int waitMs) {
    ReplayReport report;
    std::vector<Event> events;
    if (!LoadEvents(capturePath, events)) {
        std::fprintf(stderr, "zelsim: %s is no capture\n", capturePath.c_str());
        report.end = "failed";
        return report;
    }
    double recordedLast = 0;
    double realLast = 0;
    int64_t offset = 0;
    for (const Event& event : events) {
        ++report.events;
        if (event.fromDevice) {
            // The device's bytes keep their recorded distance from the event before.
            double due = realLast + (event.t - recordedLast);
            // The time the program side has already taken since the last event is subtracted; if
            // it has taken longer than the recorded gap, the bytes go out at once.
            double wait = due - NowMs();
            if (wait > 0) {
                SleepMs(static_cast<int>(wait));
            }
            if (!WriteLineBytes(line, event.bytes.data(), event.bytes.size())) {
                report.end = "hung up";
                return report;
            }
        } else {
            for (uint8_t expected : event.bytes) {
                int waitFor =
                    line.programSeen ? static_cast<int>(event.t - recordedLast) + 2000 : waitMs;
                int got = ReadLineByte(line, waitFor);
                if (got < 0) {
                    report.end = got == kHungUp ? "hung up" : "timed out";
                    return report;
                }
                if (got != expected) {
                    // The post-increment means that only the first difference fills in the offset
                    // and the two hex bytes.
                    if (report.differences++ == 0) {
                        report.firstOffset = offset;
                        report.expected = Hex(expected);
                        report.got = Hex(static_cast<uint8_t>(got));
                    }
                }
                // offset counts every program byte read across all events, whether it matches or
                // not.
                ++offset;
            }
        }
        recordedLast = event.t;
        // realLast is taken after the event has finished, so the next event's due time is measured
        // from the end of this one.
        realLast = NowMs();
    }
    // A replay that reaches the end counts as done only without differences.
    report.end = report.differences == 0 ? "done" : "differs";
    return report;
}
