// Small backup images for the tests of the backup formats and the splitter.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "backup_image.h"

// On the heap and exactly sized, so that a sanitizer sees any read past its end.
inline std::unique_ptr<BackupImage> EmptyImage() {
    return std::make_unique<BackupImage>();
}

inline void PutUInt24(BackupImage& image, uint32_t offset, uint32_t value) {
    image[offset] = value & 0xFF;
    image[offset + 1] = (value >> 8) & 0xFF;
    image[offset + 2] = (value >> 16) & 0xFF;
}

// Entry `index`: the name field (filled with spaces to 32 bytes), the two offsets, and bytes
// that differ from entry to entry in the fields nobody interprets.
inline void PutEntry(BackupImage& image, uint32_t index, const std::string& nameField,
                     uint32_t start, uint32_t end) {
    uint32_t at = index * kEntrySize;
    std::memset(&image[at], ' ', kNameFieldSize);
    std::memcpy(&image[at], nameField.data(), std::min<size_t>(nameField.size(), kNameFieldSize));
    for (uint32_t i = 32; i < kEntrySize; ++i) {
        image[at + i] = static_cast<uint8_t>(index * 7 + i);
    }
    PutUInt24(image, at + 71, start);
    PutUInt24(image, at + 77, end);
}
