// Zelpull's side of the link from the device: request byte, 129-byte frames, acknowledge or
// repeat byte, and the end frame that closes each file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "statistics.h"
#include "transfer_mode.h"
#include "win32.h"
#include "wire_elements.h"

constexpr uint32_t kFrameBufferSize = 256;
constexpr uint32_t kAttemptLimit = 10;

using FrameBuffer = std::array<uint8_t, kFrameBufferSize>;

enum class ReceptionEnd { Complete, Broken };

struct TransferOutcome {
    ReceptionEnd end = ReceptionEnd::Broken;  // of the last reception: how the transfer ended
    uint32_t byteCount = 0;                   // of the last reception
    uint32_t receptions = 0;                  // into the receive target and the parts after it
    uint64_t transferBytes = 0;               // of all those receptions
    // Parts the device still sent after the last one the target's name left room for: taken
    // and kept nowhere.
    uint32_t partsNotKept = 0;
    FrameBuffer frame{};  // after a complete transfer: the end frame
    TransferStatistics statistics;
};

struct ReceptionResult {
    ReceptionEnd end = ReceptionEnd::Broken;
    uint32_t byteCount = 0;
};

// Runs the whole transfer (four receptions for a complete backup) and closes the port.
TransferOutcome ReceiveTransfer(HANDLE port, TransferMode mode, std::string receiveTarget);

// One reception into `receiveTarget` (an empty one keeps nothing); counts blocks and repeats
// into `outcome`.
ReceptionResult ReceiveFile(HANDLE port, const std::string& receiveTarget,
                            TransferOutcome& outcome);
