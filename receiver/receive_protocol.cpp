#include "receive_protocol.h"

#include <algorithm>

#include "backup_image.h"
#include "file_io.h"
#include "port.h"
#include "progress.h"
#include "received_files.h"
#include "short_text.h"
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

BufferedFile CreateReceiveTarget(const std::string& receiveTarget) {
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

// The sizes the progress counts on: a complete backup's parts from the target's part on fill
// their slots; anything else has no size known in advance.
void StartReceiveProgress(TransferMode mode, const std::string& receiveTarget) {
    std::optional<uint32_t> firstPart = PartOfPath(receiveTarget);
    if (mode != kCompleteBackup || !firstPart) {
        StartProgress({}, -1);
        return;
    }
    std::vector<uint32_t> sizes;
    for (uint32_t part = *firstPart; part < kPartCount; ++part) {
        sizes.push_back(kPartSlots[part + 1] - kPartSlots[part]);
    }
    StartProgress(sizes, static_cast<int>(*firstPart));
}

}  // namespace

ReceptionResult ReceiveFile(HANDLE port, const std::string& receiveTarget,
                            TransferOutcome& outcome) {
    BufferedFile target = CreateReceiveTarget(receiveTarget);
    const uint32_t passTimeout = PassTimeout(port);
    ReceptionResult result;
    FrameBuffer& frame = outcome.frame;
    for (;;) {
        uint32_t attempts = 0;
        uint32_t received = 0;
        for (;;) {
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
            if (received == kFrameSize) {
                SendByte(port, kAcknowledgeByte);
                break;
            }
            ++attempts;
            ++outcome.statistics.repeats;
            SendByte(port, kRepeatByte);
            if (attempts > kAttemptLimit) {
                break;
            }
        }
        if (received != kFrameSize || frame[0] == 0) {
            result.end = received == kFrameSize ? ReceptionEnd::Complete : ReceptionEnd::Broken;
            break;
        }
        // A count above 128 still writes only the block's own 128 bytes.
        uint32_t count = std::min<uint32_t>(frame[0], kBlockSize);
        WriteBuffered(target, frame.data() + 1, count);
        result.byteCount += count;
        ++outcome.statistics.blocks;
        ShowProgress({outcome.statistics.blocks, result.byteCount});
    }
    CloseStagingFile(target);
    return result;
}

TransferOutcome ReceiveTransfer(HANDLE port, TransferMode mode, std::string receiveTarget) {
    TransferOutcome outcome;
    outcome.statistics.startTick = GetTickCount();
    FixReceiveTargets(receiveTarget, mode);
    StartReceiveProgress(mode, receiveTarget);
    for (;;) {
        ReceptionResult reception = ReceiveFile(port, receiveTarget, outcome);
        outcome.outcome = reception.end;
        outcome.byteCount = reception.byteCount;
        if (mode != kCompleteBackup) {
            break;
        }
        bool nextPartFollows = RaisePartCharacter(receiveTarget);
        if (reception.end != ReceptionEnd::Complete || !nextPartFollows) {
            break;
        }
        NextProgressFile();
    }
    EndProgress();
    outcome.statistics.endTick = EndTickAfter(outcome.statistics.startTick);
    ClosePort(port);
    outcome.receiveTarget = receiveTarget;
    return outcome;
}
