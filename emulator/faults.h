// Faults the emulator injects on purpose: what the line or the device may do wrong.
#pragma once

#include <string>
#include <vector>

enum class FaultKind {
    // Sending (device to PC), per frame:
    Partial,   // only the first 64 bytes of the frame
    Oversize,  // the frame and one byte more, the extra arriving with the frame
    Silence,   // no answer to the request at all
    Late,      // the frame only after `value` ms
    Pieces,    // the frame in two pieces, `value` ms apart (default 20)
    // Taking (PC to device), per block:
    Refuse,       // answer the block with "?" instead of "."
    Seek,         // before the request, seek to block index `value`
    Quiet,        // stop answering: no request, the transfer runs into its time-out
    SecondSeek,   // a seek byte, a block index, then another seek byte
    SeekSilence,  // a seek byte and its index, then nothing
};

struct Fault {
    FaultKind kind;
    unsigned block;  // index of the frame or block in the whole session, from 0
    int times;       // how many attempts of that block it hits; -1: all of them
    long value;
};

// "KIND:BLOCK[:TIMES][=VALUE]", for example "partial:3", "partial:0:all", "late:2=500",
// "seek:4=2". Gives false and a reason for a text it cannot read.
bool ParseFault(const std::string& text, Fault& fault, std::string& reason);

// The fault that hits this attempt of the block, if any (and counts it as used).
const Fault* TakeFault(std::vector<Fault>& faults, unsigned block);
