// Random and damaged images: walking the directory and composing every entry never reaches
// outside the image (run under a sanitizer to see reads, too), whatever the bytes say.
#include <gtest/gtest.h>

#include <random>

#include "backup_builder.h"
#include "section_files.h"

namespace {

// Walks the whole directory as the splitter does, without stopping at a broken entry, and
// checks every piece it would write; gives the number of entries.
uint32_t WalkEverything(const BackupImage& image) {
    const uint8_t* begin = image.data();
    const uint8_t* end = image.data() + image.size();
    uint32_t index = 0;
    for (; EntryDescribesSection(image, index); ++index) {
        std::string name = EntryName(image, index);
        EXPECT_LE(name.size(), kNameFieldSize);
        std::string fileName = SectionFileName(image, index);
        EXPECT_EQ(fileName.size(), std::max<size_t>(name.size(), 1) + 4);
        EXPECT_NE(fileName[0], '.');
        EXPECT_EQ(fileName.find_first_of(std::string("/\\:\0", 4)), std::string::npos);
        Block header = SectionHeader(image, index);
        EXPECT_EQ(header[0], image[index * kEntrySize]);
        SectionBytes data = SectionData(image, index);
        EXPECT_GE(data.data, begin);
        EXPECT_LE(data.data + data.size, end);
        if (SectionIsIntact(image, index)) {
            EXPECT_EQ(data.data, begin + ReadUInt24(image, index * kEntrySize + 71));
            EXPECT_EQ(data.data + data.size, begin + ReadUInt24(image, index * kEntrySize + 77));
        }
    }
    EXPECT_LE(index, kImageSize / kEntrySize + 1);
    return index;
}

TEST(BackupFuzz, RandomImages) {
    auto image = EmptyImage();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        // Few zero bytes, so that the walk runs long.
        for (uint8_t& byte : *image) {
            byte = static_cast<uint8_t>(random() % 255 + 1);
        }
        EXPECT_GT(WalkEverything(*image), 0u) << seed;
    }
}

TEST(BackupFuzz, MutatedDirectories) {
    auto image = EmptyImage();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        image->fill(0);
        uint32_t entries = random() % 40 + 1;
        for (uint32_t i = 0; i < entries; ++i) {
            uint32_t start = random() % kImageSize;
            PutEntry(*image, i, "S" + std::to_string(i), start, start + random() % 0x1000);
        }
        // Damage: flip bytes in the directory, most of them in the offset fields.
        for (int flips = random() % 8; flips > 0; --flips) {
            uint32_t entry = random() % (entries + 1);
            uint32_t field = random() % 2 ? 71 + random() % 9 : random() % kEntrySize;
            (*image)[entry * kEntrySize + field] = static_cast<uint8_t>(random());
        }
        WalkEverything(*image);
    }
}

TEST(BackupFuzz, DirectoryWithoutEndFillsTheImage) {
    // Every entry intact (start = end = 0x010101) up to the one whose header leaves the image.
    auto image = EmptyImage();
    image->fill(0x01);
    EXPECT_EQ(WalkEverything(*image), kImageSize / kEntrySize + 1);
    EXPECT_TRUE(SectionIsIntact(*image, kImageSize / kEntrySize - 2));
    EXPECT_FALSE(SectionIsIntact(*image, kImageSize / kEntrySize - 1));

    image->fill(0xFF);
    EXPECT_EQ(WalkEverything(*image), kImageSize / kEntrySize + 1);
}

}  // namespace
