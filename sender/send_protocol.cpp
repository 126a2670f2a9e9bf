#include "send_protocol.h"

#include <algorithm>

#include "block_name.h"
#include "name_block.h"
#include "progress.h"
#include "transfer_mode.h"

namespace {

// Only the number of bytes moved counts: a failed call moved fewer than asked.
DWORD ReadFromDevice(HANDLE port, uint8_t* buffer, DWORD size) {
    DWORD read = 0;
    ReadFile(port, buffer, size, &read, nullptr);
    return read;
}

DWORD WriteToDevice(HANDLE port, const uint8_t* buffer, DWORD size) {
    DWORD written = 0;
    WriteFile(port, buffer, size, &written, nullptr);
    return written;
}

// File-data bytes in the block at the send position. A seek past the data gets the end block,
// so that no byte from beyond the file image ever goes out.
uint32_t CountAt(uint32_t sendPosition, uint32_t dataLength) {
    return sendPosition >= dataLength ? 0
                                      : std::min<uint32_t>(dataLength - sendPosition, kBlockSize);
}

// The end block: the name block in text mode, zeros otherwise.
Block EndBlock(TransferMode mode, const std::string& fileName) {
    return mode == kTextMode ? BuildNameBlock(ChooseNameBlockName(fileName)) : Block{};
}

// The longest a read of one byte waits for the device.
uint32_t RequestTimeout(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(port, &timeouts);
    return timeouts.ReadTotalTimeoutConstant + timeouts.ReadTotalTimeoutMultiplier;
}

}  // namespace

uint32_t SeekStart(const DeliveryResult& result) {
    return uint32_t{result.blockIndex} * uint32_t{kBlockSize};
}

bool DeliveryIsComplete(const DeliveryResult& result, uint32_t dataLength) {
    return result.sendPosition == dataLength;
}

TransferStatistics StartTransfer() {
    TransferStatistics statistics;
    statistics.startTick = GetTickCount();
    return statistics;
}

DeliveryResult DeliverImage(HANDLE port, const uint8_t* image, uint32_t dataLength,
                            TransferMode mode, const std::string& fileName,
                            TransferStatistics& statistics) {
    DeliveryResult result;
    const Block endBlock = EndBlock(mode, fileName);
    const uint32_t requestTimeout = RequestTimeout(port);
    for (;;) {
        uint8_t byte = 0;
        ShowWaiting(requestTimeout);
        DWORD read = ReadFromDevice(port, &byte, 1);
        if (read == 1 && byte == kSeekByte) {
            uint8_t index[2];
            if (ReadFromDevice(port, index, 2) < 2) {
                return result;
            }
            result.blockIndex = static_cast<uint16_t>(index[0] | (index[1] << 8));
            result.sendPosition = SeekStart(result);
            read = ReadFromDevice(port, &byte, 1);
        }
        if (read != 1 || byte != kRequestByte) {
            return result;
        }
        uint32_t count = CountAt(result.sendPosition, dataLength);
        uint8_t countByte = static_cast<uint8_t>(count);
        if (WriteToDevice(port, &countByte, 1) != 1) {
            return result;
        }
        // File data then zeros, straight from the image.
        const uint8_t* block = count == 0 ? endBlock.data() : image + result.sendPosition;
        if (WriteToDevice(port, block, kBlockSize) != kBlockSize) {
            return result;
        }
        ++statistics.blocks;
        ShowProgress({statistics.blocks, std::min(result.sendPosition + count, dataLength)});
        uint8_t answer = 0;
        if (ReadFromDevice(port, &answer, 1) != 1) {
            return result;
        }
        if (answer == kAcknowledgeByte) {
            result.sendPosition += count;
        } else {
            ++statistics.repeats;
        }
        if (count == 0) {
            return result;
        }
    }
}

void FinishTransfer(TransferStatistics& statistics) {
    statistics.endTick = EndTickAfter(statistics.startTick);
}
