// Zelpush's side of the link to the device: the device leads every exchange (an optional seek,
// then a request); the PC answers with a count byte and a 128-byte block and hears whether the
// device took it. The count-0 end block closes each file.
#pragma once

#include <cstdint>
#include <string>

#include "statistics.h"
#include "transfer_mode.h"
#include "win32.h"
#include "wire_elements.h"

// Where a delivery stopped. The device seeks in units of 128 bytes.
struct DeliveryResult {
    uint32_t sendPosition = 0;
    uint16_t blockIndex = 0;  // of the last seek
};

// The file position of the last seek: what the device took since then is counted from here.
uint32_t SeekStart(const DeliveryResult& result);
bool DeliveryIsComplete(const DeliveryResult& result, uint32_t dataLength);

// Blocks and repeats from zero, the start tick now.
TransferStatistics StartTransfer();

// Serves `dataLength` bytes of `image` until the device stops asking or takes the end block;
// in text mode the end block carries the name block for `fileName`. Reports nothing. Each
// block is written straight from `image`, which must hold zeros after the data up to the next
// multiple of 128 (as LoadFileImage leaves it).
DeliveryResult DeliverImage(HANDLE port, const uint8_t* image, uint32_t dataLength,
                            TransferMode mode, const std::string& fileName,
                            TransferStatistics& statistics);

// The end tick, never equal to the start tick.
void FinishTransfer(TransferStatistics& statistics);
