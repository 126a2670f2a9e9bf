/*
 * Turns the emulator's --fault texts into Fault records, and hands out the fault for each attempt
 * at a block. ParseFault first splits off an optional =VALUE, then reads the colon-separated
 * KIND:BLOCK[:TIMES]. TakeFault later finds the first fault for the block that has attempts left
 * and counts one of them down.
 */
#include "faults.h"

#include <cstdlib>
#include <map>

namespace {

const std::map<std::string, FaultKind>& Kinds() {
    static const std::map<std::string, FaultKind> kinds = {
        {"partial", FaultKind::Partial},
        {"oversize", FaultKind::Oversize},
        {"silence", FaultKind::Silence},
        {"late", FaultKind::Late},
        {"pieces", FaultKind::Pieces},
        {"refuse", FaultKind::Refuse},
        {"seek", FaultKind::Seek},
        {"quiet", FaultKind::Quiet},
        {"second-seek", FaultKind::SecondSeek},
        {"seek-silence", FaultKind::SeekSilence},
    };
    return kinds;
}

// strtol in base 0 takes decimal, 0x hex and octal with a leading 0; the whole text must be used
// up, and an empty text is refused.
bool ReadNumber(const std::string& text, long& number) {
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 0);
    return !text.empty() && *end == '\0';
}

}  // namespace

bool ParseFault(const std::string& text, Fault& fault, std::string& reason) {
    std::string body = text;
    // -1 stands for no value given; the sending side then uses its own default, 500 ms for late
    // and 20 ms for pieces.
    fault.value = -1;
    // The split is at the first '=': "late:2=500" leaves the body "late:2" and the value 500.
    if (size_t equals = body.find('='); equals != std::string::npos) {
        if (!ReadNumber(body.substr(equals + 1), fault.value)) {
            reason = "the value after = is no number";
            return false;
        }
        body.resize(equals);
    }
    std::vector<std::string> parts;
    // Empty parts are kept: "refuse:" gives "refuse" and "", which the block check then refuses.
    for (size_t start = 0;;) {
        size_t colon = body.find(':', start);
        parts.push_back(body.substr(start, colon - start));
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    auto kind = Kinds().find(parts[0]);
    if (kind == Kinds().end()) {
        reason = "unknown fault \"" + parts[0] + "\"";
        return false;
    }
    fault.kind = kind->second;
    long number = 0;
    // There must be two or three parts, and the block must be a number from 0.
    if (parts.size() < 2 || parts.size() > 3 || !ReadNumber(parts[1], number) || number < 0) {
        reason = "a fault needs KIND:BLOCK[:TIMES]";
        return false;
    }
    fault.block = static_cast<unsigned>(number);
    fault.times = 1;
    if (parts.size() == 3) {
        if (parts[2] == "all") {
            // -1 is never counted down by TakeFault, so the fault hits every attempt.
            fault.times = -1;
        } else if (!ReadNumber(parts[2], number) || number < 1) {
            reason = "TIMES is a number from 1, or all";
            return false;
        } else {
            fault.times = static_cast<int>(number);
        }
    }
    return true;
}

const Fault* TakeFault(std::vector<Fault>& faults, unsigned block) {
    for (Fault& fault : faults) {
        // Only the first matching fault with attempts left is used, so a block given twice gets
        // the second fault only once the first is spent.
        if (fault.block == block && fault.times != 0) {
            if (fault.times > 0) {
                --fault.times;
            }
            return &fault;
        }
    }
    return nullptr;
}
