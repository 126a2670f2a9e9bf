// The bytes and sizes of the link as the device speaks them. The emulator keeps this copy of
// its own on purpose instead of the programs' wire_elements.h: written apart from the PC side,
// it checks that side, so that a wrong byte there fails the flow tests instead of agreeing
// with itself.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kRequestByte = '!';            // asks for the next frame or block
constexpr uint8_t kAcknowledgeByte = '.';        // the frame or block arrived whole
constexpr uint8_t kRepeatByte = '?';             // it did not; the device also refuses a block so
constexpr uint8_t kSeekByte = 's';               // a block index follows, low byte first
constexpr size_t kBlockBytes = 128;              // after the count byte; the unit of a seek
constexpr size_t kFrameBytes = 1 + kBlockBytes;  // count byte and block
