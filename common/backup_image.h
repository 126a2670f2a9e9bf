// The complete backup: four part files loaded into one 1 MiB image, whose start holds the
// section directory (80-byte entries, ended by an entry whose first byte is 0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "name_block.h"
#include "win32.h"

constexpr uint32_t kImageSize = 0x100000;
constexpr uint32_t kEntrySize = 80;
constexpr uint32_t kPartCount = 4;
// Part k fills the image from entry k up to entry k + 1.
constexpr uint32_t kPartSlots[kPartCount + 1] = {0x00000, 0x0C000, 0xA0000, 0xC0000, kImageSize};

using BackupImage = std::array<uint8_t, kImageSize>;

enum class LoadFailure { None, Open, ReadOrClose };

// How loading ended; on a failure, the part file and the Windows error of the failed call.
struct BackupLoad {
    LoadFailure failure = LoadFailure::None;
    std::string partPath;
    DWORD error = ERROR_SUCCESS;
};

// The bytes of a section inside the image.
struct SectionBytes {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// The part files of a complete backup are named alike but for the last character, which is
// the part's digit, "0" to "3".

// The path of part k: the given path with its last character replaced by the digit of k.
std::string PartPath(std::string path, uint32_t part);

// The part whose digit ends the path; nothing when the last character is no part's digit.
std::optional<uint32_t> PartOfPath(const std::string& path);

// Raises the path's last character by one, to the next part's; gives whether that part
// follows: the raised character is below "4", and the raise did not pass the highest
// character (a zero byte would cut the path short).
bool RaisePartCharacter(std::string& path);

// Reads parts 0 to 3 into their slots (at most the slot size each), with zeros wherever no
// part's bytes land; stops at the first part that cannot be opened, read or closed.
BackupLoad LoadBackupImage(BackupImage& image, const std::string& anyPartPath);

// Bytes past the image's end count as 0.
uint32_t ReadUInt24(const BackupImage& image, uint32_t offset);

// Whether entry `index` lies in the image and its first byte is not 0: the walk of the
// directory goes on while this holds, and so never leaves the image.
bool EntryDescribesSection(const BackupImage& image, uint32_t index);

// Whether the entry keeps to the layout: its 128-byte header inside the image and
// start <= end <= image size.
bool SectionIsIntact(const BackupImage& image, uint32_t index);

// The name field without spaces at either end, still in the OEM code page (0 to 32 bytes).
std::string EntryName(const BackupImage& image, uint32_t index);

// The 128 image bytes from the entry on; bytes past the image's end are 0.
Block SectionHeader(const BackupImage& image, uint32_t index);

// The image bytes from the start offset up to the end offset, kept inside the image; empty
// when the end lies below the start.
SectionBytes SectionData(const BackupImage& image, uint32_t index);
