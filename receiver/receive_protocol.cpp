#include "receive_protocol.h"

#include <algorithm>

#include "backup_image.h"
#include "file_io.h"
#include "line_errors.h"
#include "port.h"
#include "progress.h"
#include "received_files.h"
#include "short_text.h"
#include "status_line.h"
#include "transfer_mode.h"

namespace {

// The answer bytes' own results are not looked at: the exchange goes on as if they went out.
void SendByte(HANDLE port, uint8_t byte) {
    DWORD written = 0;
    WriteFile(port, &byte, 1, &written, nullptr);
}

// Reads until a whole frame (or more) is in, or a read delivers nothing.
void ReadPass(HANDLE port, FrameBuffer& frame, uint32_t& received) {
    while (received < kFrameSize) {
        DWORD room = std::min<DWORD>(kFrameSize, kFrameBufferSize - received);
        DWORD read = 0;
        if (!ReadFile(port, frame.data() + received, room, &read, nullptr) || read == 0) {
            return;
        }
        received += read;
    }
}

// The staging file of the target, written through a buffer; one that cannot be made ends the
// run.
BufferedFile CreateStagingFileOrEnd(const std::string& receiveTarget) {
    BufferedFile file;
    file.handle = CreateStagingFile(receiveTarget);
    if (file.handle == INVALID_HANDLE_VALUE) {
        ReportUncreatableTarget(receiveTarget);
    }
    return file;
}

// The longest a read pass waits for the device's first byte.
uint32_t PassTimeout(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(port, &timeouts);
    return timeouts.ReadTotalTimeoutConstant;
}

// The sizes the progress counts on: a complete backup is the device's four parts, filling
// their slots, whatever the target's name; anything else has no size known in advance.
void StartReceiveProgress(TransferMode mode) {
    if (mode != kCompleteBackup) {
        StartProgress({}, -1);
        return;
    }
    std::vector<uint32_t> sizes;
    for (uint32_t part = 0; part < kPartCount; ++part) {
        sizes.push_back(kPartSlots[part + 1] - kPartSlots[part]);
    }
    StartProgress(sizes, 0);
}

// The device sends all four parts of a complete backup, from its first. A target name that
// leaves room for fewer still takes the rest, so that the device ends its transfer as after a
// whole backup instead of waiting for requests that never come; what they bring is kept
// nowhere. The outcome keeps the end frame of the last part kept; the counts go on.
void TakeRemainingParts(HANDLE port, TransferOutcome& outcome) {
    TransferOutcome rest;
    rest.statistics = outcome.statistics;
    for (uint32_t part = outcome.receptions; part < kPartCount; ++part) {
        NextProgressFile();
        if (ReceiveFile(port, "", rest).end != ReceptionEnd::Complete) {
            break;
        }
        ++outcome.partsNotKept;
    }
    outcome.statistics = rest.statistics;
}

}  // namespace

ReceptionResult ReceiveFile(HANDLE port, const std::string& receiveTarget,
                            TransferOutcome& outcome) {
    const bool keep = !receiveTarget.empty();
    BufferedFile target = keep ? CreateStagingFileOrEnd(receiveTarget) : BufferedFile{};
    const uint32_t passTimeout = PassTimeout(port);
    ReceptionResult result;
    FrameBuffer& frame = outcome.frame;
    for (;;) {
        uint32_t attempts = 0;
        uint32_t received = 0;
        bool good = false;
        for (;;) {
            // What the port reported before this attempt is not this frame's.
            TakeLineErrors(port);
            SendByte(port, kRequestByte);
            received = 0;
            do {
                // What is left of the block's passes, if the device stays quiet.
                uint64_t passesLeft = kAttemptLimit + 1 - std::min(attempts, kAttemptLimit);
                ShowWaiting(static_cast<uint32_t>(
                    std::min<uint64_t>(passesLeft * passTimeout, UINT32_MAX)));
                ++attempts;
                ReadPass(port, frame, received);
            } while (received == 0 && attempts <= kAttemptLimit);
            // 129 bytes are not a good frame when the line damaged one of them on the way.
            DWORD lineErrors = received == kFrameSize ? TakeLineErrors(port) : 0;
            good = received == kFrameSize && lineErrors == 0;
            if (good) {
                SendByte(port, kAcknowledgeByte);
                break;
            }
            if (lineErrors != 0) {
                ++outcome.statistics.lineRepeats;
                outcome.statistics.lineErrors |= lineErrors;
            }
            ++attempts;
            ++outcome.statistics.repeats;
            SendByte(port, kRepeatByte);
            if (attempts > kAttemptLimit) {
                break;
            }
        }
        if (!good || frame[0] == 0) {
            result.end = good ? ReceptionEnd::Complete : ReceptionEnd::Broken;
            break;
        }
        // A count above 128 still writes only the block's own 128 bytes.
        uint32_t count = std::min<uint32_t>(frame[0], kBlockSize);
        if (keep) {
            WriteBuffered(target, frame.data() + 1, count);
        }
        result.byteCount += count;
        ++outcome.statistics.blocks;
        ShowProgress({outcome.statistics.blocks, result.byteCount});
    }
    if (keep) {
        CloseStagingFile(target);
    }
    return result;
}

TransferOutcome ReceiveTransfer(HANDLE port, TransferMode mode, std::string receiveTarget) {
    TransferOutcome outcome;
    outcome.statistics.startTick = GetTickCount();
    FixReceiveTargets(receiveTarget, mode);
    StartReceiveProgress(mode);
    for (;;) {
        ReceptionResult reception = ReceiveFile(port, receiveTarget, outcome);
        outcome.end = reception.end;
        outcome.byteCount = reception.byteCount;
        outcome.transferBytes += reception.byteCount;
        ++outcome.receptions;
        if (mode != kCompleteBackup) {
            break;
        }
        bool nextPartFollows = RaisePartCharacter(receiveTarget);
        if (reception.end != ReceptionEnd::Complete || !nextPartFollows) {
            break;
        }
        NextProgressFile();
    }
    if (mode == kCompleteBackup && outcome.end == ReceptionEnd::Complete) {
        TakeRemainingParts(port, outcome);
    }
    EndProgress();
    if (outcome.statistics.lineRepeats > 0) {
        WriteClosingLine(LineRepeatsText(outcome.statistics));
    }
    outcome.statistics.endTick = EndTickAfter(outcome.statistics.startTick);
    ClosePort(port);
    return outcome;
}
