#include "receive_protocol.h"

#include <algorithm>

#include "command_line.h"
#include "file_io.h"
#include "frame.h"
#include "port.h"
#include "progress.h"
#include "received_files.h"
#include "short_text.h"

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

}  // namespace

ReceptionResult ReceiveFile(HANDLE port, const std::string& receiveTarget,
                            TransferOutcome& outcome) {
    BufferedFile target = CreateReceiveTarget(receiveTarget);
    StartProgress(0);
    ReceptionResult result;
    FrameBuffer& frame = outcome.frame;
    for (;;) {
        uint32_t attempts = 0;
        uint32_t received = 0;
        for (;;) {
            SendByte(port, kRequestByte);
            received = 0;
            do {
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
        uint32_t count = std::min<uint32_t>(frame[0], kFrameSize - 1);
        WriteBuffered(target, frame.data() + 1, count);
        result.byteCount += count;
        ++outcome.statistics.blocks;
        ShowProgress({outcome.statistics.blocks, result.byteCount});
    }
    EndProgress();
    CloseBuffered(target);
    return result;
}

TransferOutcome ReceiveTransfer(HANDLE port, int mode, std::string receiveTarget) {
    TransferOutcome outcome;
    outcome.statistics.startTick = GetTickCount();
    for (;;) {
        ReceptionResult reception = ReceiveFile(port, receiveTarget, outcome);
        outcome.outcome = reception.end;
        outcome.byteCount = reception.byteCount;
        if (mode != kBackupMode) {
            break;
        }
        bool nextPartFollows = RaisePartCharacter(receiveTarget);
        if (reception.end != ReceptionEnd::Complete || !nextPartFollows) {
            break;
        }
    }
    outcome.statistics.endTick = EndTickAfter(outcome.statistics.startTick);
    ClosePort(port);
    outcome.receiveTarget = receiveTarget;
    return outcome;
}
