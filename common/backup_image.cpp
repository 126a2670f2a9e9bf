/*
 * Loads a backup image from its part files and reads its section directory, with every offset
 * clamped to the image. Part paths differ only in their last character, the part digit.
 * LoadBackupImage reads each part into its slot in order and zero-fills whatever a file leaves
 * short. Directory entries lie kEntrySize bytes apart, with the name first and 24-bit
 * low-byte-first start and end offsets at bytes 71 and 77. The readers clamp to kImageSize so that
 * no entry reads outside the image, and SectionIsIntact checks that an entry's offsets are in
 * order and inside the image.
 */
#include "backup_image.h"

#include <algorithm>

namespace {

constexpr uint32_t kStartField = 71;
constexpr uint32_t kEndField = 77;

uint64_t EntryOffset(uint32_t index) {
    return uint64_t{index} * kEntrySize;
}

uint32_t StartOffset(const BackupImage& image, uint32_t index) {
    return ReadUInt24(image, static_cast<uint32_t>(
                                 std::min<uint64_t>(EntryOffset(index) + kStartField, kImageSize)));
}

uint32_t EndOffset(const BackupImage& image, uint32_t index) {
    return ReadUInt24(image, static_cast<uint32_t>(
                                 std::min<uint64_t>(EntryOffset(index) + kEndField, kImageSize)));
}

}  // namespace

// The last character is replaced by the part digit, so "zaloha.ze2" with part 0 becomes
// "zaloha.ze0". An empty path stays empty.
std::string PartPath(std::string path, uint32_t part) {
    if (!path.empty()) {
        path.back() = static_cast<char>('0' + part);
    }
    return path;
}

std::optional<uint32_t> PartOfPath(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Characters below "0" wrap round to large numbers.
    uint32_t digit = static_cast<unsigned char>(path.back()) - uint32_t{'0'};
    // Only the digits below kPartCount name a part.
    return digit < kPartCount ? std::optional<uint32_t>(digit) : std::nullopt;
}

bool RaisePartCharacter(std::string& path) {
    if (path.empty()) {
        return false;
    }
    unsigned raised = static_cast<unsigned char>(path.back()) + 1u;
    path.back() = static_cast<char>(raised);
    // The path is raised even when the result is false. False means the character has passed the
    // last part's digit.
    return raised < '0' + kPartCount;
}

BackupLoad LoadBackupImage(BackupImage& image, const std::string& anyPartPath) {
    // Zeroed only where no part's bytes land: the reads bring the memory in themselves, and
    // clearing a fresh megabyte before reading over it costs milliseconds of page faults.
    uint32_t filled = 0;
    for (uint32_t part = 0; part < kPartCount; ++part) {
        BackupLoad load;
        load.partPath = PartPath(anyPartPath, part);
        HANDLE file = CreateFileA(load.partPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        DWORD read = 0;
        uint32_t slotSize = kPartSlots[part + 1] - kPartSlots[part];
        if (file == INVALID_HANDLE_VALUE) {
            load.failure = LoadFailure::Open;
            load.error = GetLastError();
        } else if (!ReadFile(file, image.data() + filled, slotSize, &read, nullptr)) {
            load.failure = LoadFailure::ReadOrClose;
            load.error = GetLastError();
            CloseHandle(file);
        } else if (!CloseHandle(file)) {
            load.failure = LoadFailure::ReadOrClose;
            load.error = GetLastError();
        }
        if (load.failure != LoadFailure::None) {
            // On failure everything not yet filled is zeroed, and the load reports which part
            // failed and why.
            std::fill(image.begin() + filled, image.end(), 0);
            return load;
        }
        // A short part is zero-padded to its slot's end. The next part always starts at the slot
        // boundary, whatever the file's length.
        std::fill(image.begin() + filled + read, image.begin() + kPartSlots[part + 1], 0);
        filled = kPartSlots[part + 1];
    }
    return {};
}

uint32_t ReadUInt24(const BackupImage& image, uint32_t offset) {
    uint32_t value = 0;
    // Bytes are taken from offset+2 down to offset, so the first byte is the least significant.
    // For example, 00 0C 00 gives 0x000C00. Bytes past the image count as zero.
    for (uint32_t i = 3; i-- > 0;) {
        uint64_t at = uint64_t{offset} + i;
        // The cast cannot cut: at is below kImageSize there.
        value = (value << 8) | (at < kImageSize ? image[static_cast<size_t>(at)] : 0u);
    }
    return value;
}

bool EntryDescribesSection(const BackupImage& image, uint32_t index) {
    // The cast cannot cut: the offset is below kImageSize there.
    return EntryOffset(index) < kImageSize && image[static_cast<size_t>(EntryOffset(index))] != 0;
}

bool SectionIsIntact(const BackupImage& image, uint32_t index) {
    // The entry's whole block must lie inside the image.
    if (EntryOffset(index) + kBlockSize > kImageSize) {
        return false;
    }
    uint32_t start = StartOffset(image, index);
    uint32_t end = EndOffset(image, index);
    return start <= end && end <= kImageSize;
}

std::string EntryName(const BackupImage& image, uint32_t index) {
    uint64_t from = std::min<uint64_t>(EntryOffset(index), kImageSize);
    uint64_t to = std::min<uint64_t>(from + kNameFieldSize, kImageSize);
    std::string name(image.begin() + from, image.begin() + to);
    size_t last = name.find_last_not_of(' ');
    if (last == std::string::npos) {
        return "";
    }
    // Spaces are trimmed at both ends. A name made only of spaces was already returned as empty
    // above.
    return name.substr(0, last + 1).substr(name.find_first_not_of(' '));
}

Block SectionHeader(const BackupImage& image, uint32_t index) {
    Block header{};
    uint64_t from = std::min<uint64_t>(EntryOffset(index), kImageSize);
    // Near the image's end the header is copied short, and the remaining bytes stay zero.
    uint64_t to = std::min<uint64_t>(from + kBlockSize, kImageSize);
    std::copy(image.begin() + from, image.begin() + to, header.begin());
    return header;
}

SectionBytes SectionData(const BackupImage& image, uint32_t index) {
    uint32_t start = std::min(StartOffset(image, index), kImageSize);
    uint32_t end = std::min(EndOffset(image, index), kImageSize);
    // An end before the start gives an empty span instead of a wrapped length.
    return {image.data() + start, end > start ? end - start : 0};
}
