// The 128-byte block: what one exchange with the device carries after its count byte, the name
// block being one of them, and the size of a section's header in a complete backup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kBlockSize = 128;

using Block = std::array<uint8_t, kBlockSize>;
