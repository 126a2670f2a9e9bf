// The bytes and sizes of the link to the device, as the PC side sends and expects them.
// Receiving, the PC asks with the request byte, the device answers with a frame (count byte and
// block), and the PC answers with the acknowledge or the repeat byte. Sending, the device asks
// with the request byte (after an optional seek byte and a two-byte block index, low byte
// first), the PC answers with a count byte and a block, and the device answers with the
// acknowledge byte or any other. The emulator keeps a copy of its own.
#pragma once

#include <cstdint>

#include "block.h"

constexpr uint8_t kRequestByte = '!';
constexpr uint8_t kAcknowledgeByte = '.';
constexpr uint8_t kRepeatByte = '?';
constexpr uint8_t kSeekByte = 's';

// The receiver's frame: the count byte and a block. The device seeks in units of a block.
constexpr uint32_t kFrameSize = 1 + kBlockSize;
