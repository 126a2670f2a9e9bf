// A complete backup of any content: loading it from its part files, walking the section
// directory and composing every section file never reads outside the image, never writes a
// negative length and never leaves the folder, whatever the directory says.
//
// Input: byte 0 holds flags, byte 1 a fill byte, the rest is image content.
//   bit 0: the image is first filled with the fill byte (a directory that never ends);
//   bit 1: the content goes to the image's end instead of its start (entries and offsets
//          that reach past the image);
//   bit 2: the content is written to the four part files and loaded from them instead.
// A short directory is also written out as section files, as the splitter does.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "backup_image.h"
#include "fake_line.h"
#include "program_identity.h"
#include "section_files.h"
#include "text_boundary.h"

const Program kThisProgram = Program::Zelsever;

namespace {

constexpr uint32_t kWrittenDirectoryLimit = 16;

void WritePartFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
}

// Where the input's content lies in the image; the rest is the fill byte or zeros.
struct Content {
    size_t at = 0;
    size_t length = 0;
};

// Fills the image from the input; false when the input says nothing.
bool FillImage(BackupImage& image, const uint8_t* data, size_t size, Content& placed) {
    if (size < 2) {
        return false;
    }
    uint8_t flags = data[0];
    const uint8_t* content = data + 2;
    size_t length = std::min<size_t>(size - 2, kImageSize);
    if (flags & 4) {
        placed = {0, kImageSize};  // four copies: nothing to skip
        std::string base = ScratchFolder() + "/zaloha.ze0";
        for (uint32_t part = 0; part < kPartCount; ++part) {
            WritePartFile(PartPath(base, part), content, length);
        }
        BackupLoad load = LoadBackupImage(image, base);
        FUZZ_CHECK(load.failure == LoadFailure::None);
        for (uint32_t part = 0; part < kPartCount; ++part) {
            uint32_t slot = kPartSlots[part + 1] - kPartSlots[part];
            size_t taken = std::min<size_t>(length, slot);
            FUZZ_CHECK(std::equal(content, content + taken, image.begin() + kPartSlots[part]));
            FUZZ_CHECK(std::all_of(image.begin() + kPartSlots[part] + taken,
                                   image.begin() + kPartSlots[part + 1],
                                   [](uint8_t b) { return b == 0; }));
        }
        return true;
    }
    image.fill((flags & 1) ? data[1] : 0);
    placed = {(flags & 2) ? kImageSize - length : 0, length};
    std::copy_n(content, length, image.begin() + placed.at);
    return true;
}

// Walks every entry as the splitter would, without stopping at a broken one; for a short
// directory, gives the size each section file of an intact entry must have, by its name on
// disk.
// Entries far from both ends of a directory that lie wholly in the fill are copies of one
// another: one of them stands for all (a directory through the whole image has 13,108).
std::map<std::string, uint32_t> WalkDirectory(const BackupImage& image, uint32_t entries,
                                              const Content& placed) {
    constexpr uint32_t kEdge = 64;
    std::map<std::string, uint32_t> files;
    std::map<std::string, int> lastNumber;
    const uint8_t* begin = image.data();
    const uint8_t* end = begin + image.size();
    for (uint32_t index = 0; index < entries; ++index) {
        size_t from = size_t{index} * kEntrySize;
        bool inFill = from >= placed.at + placed.length || from + kBlockSize <= placed.at;
        if (inFill && index > kEdge && index + kEdge < entries) {
            continue;
        }
        FUZZ_CHECK(uint64_t{index} * kEntrySize < kImageSize);
        std::string name = EntryName(image, index);
        FUZZ_CHECK(name.size() <= kNameFieldSize);
        FUZZ_CHECK(name.empty() || (name.front() != ' ' && name.back() != ' '));
        std::string fileName = SectionFileName(image, index);
        FUZZ_CHECK(fileName.size() == std::max<size_t>(name.size(), 1) + 4);
        FUZZ_CHECK(fileName[0] != '.');
        FUZZ_CHECK(fileName.find_first_of(std::string("/\\:\0", 4)) == std::string::npos);
        FUZZ_CHECK(std::none_of(fileName.begin(), fileName.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        }));
        Block header = SectionHeader(image, index);
        FUZZ_CHECK(header[0] == image[index * kEntrySize]);
        SectionBytes data = SectionData(image, index);
        FUZZ_CHECK(data.data >= begin && data.data <= end);
        FUZZ_CHECK(data.size <= static_cast<size_t>(end - data.data));
        bool intact = SectionIsIntact(image, index);
        if (intact) {
            FUZZ_CHECK(data.data == begin + ReadUInt24(image, index * kEntrySize + 71));
            FUZZ_CHECK(data.data + data.size == begin + ReadUInt24(image, index * kEntrySize + 77));
        }
        // A broken entry costs its own file only; a later entry of the same name gets a file
        // of its own, numbered.
        if (intact && entries <= kWrittenDirectoryLimit) {
            int& number = lastNumber[fileName];
            number = number == 0 ? 1 : number;
            while (files.count(Utf8FromAnsi(NumberedFileName(fileName, number))) != 0) {
                ++number;
            }
            files[Utf8FromAnsi(NumberedFileName(fileName, number))] = 128 + data.size;
        }
    }
    return files;
}

// The splitter's own loop into a folder: exactly the expected files, each of its full size.
void WriteSections(const BackupImage& image, const std::map<std::string, uint32_t>& files) {
    std::filesystem::path folder = std::filesystem::path(ScratchFolder()) / "sections";
    std::filesystem::create_directory(folder);
    SplitCount count = WriteSectionFiles(image, folder.string() + "/");
    FUZZ_CHECK(count.written >= 0 && count.written <= count.found);
    FUZZ_CHECK(static_cast<size_t>(count.written) == files.size());
    size_t onDisk = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++onDisk;
        auto expected = files.find(entry.path().filename().string());
        FUZZ_CHECK(expected != files.end());
        FUZZ_CHECK(entry.is_regular_file() && entry.file_size() == expected->second);
    }
    FUZZ_CHECK(onDisk == files.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // On the heap and exactly sized, so that a sanitizer sees a read past its end.
    static auto* image = new BackupImage;
    Content placed;
    if (!FillImage(*image, data, size, placed)) {
        return 0;
    }
    uint32_t entries = 0;
    while (EntryDescribesSection(*image, entries)) {
        ++entries;
    }
    // The walk never leaves the image: at most the entries that start inside it.
    FUZZ_CHECK(entries <= (kImageSize + kEntrySize - 1) / kEntrySize);
    std::map<std::string, uint32_t> files = WalkDirectory(*image, entries, placed);
    if (entries <= kWrittenDirectoryLimit) {
        WriteSections(*image, files);
    }
    EmptyScratchFolder();
    return 0;
}
