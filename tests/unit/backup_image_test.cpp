// The complete backup's image: loading the part files, 24-bit numbers, the directory walk, and
// the header and data of each section, inside the image whatever the directory says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "backup_builder.h"

namespace fs = std::filesystem;

namespace {

// Wraps raw bytes in a std::string so that EXPECT_EQ compares them in full, zero bytes included,
// and prints both sides when they differ.
std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Each case writes three bytes and reads them back with the first byte as the lowest: {0x01, 0x02,
// 0x03} reads 0x030201, and {0x00, 0x00, 0x10} reads 0x100000, which is what the table expects
// kImageSize to be.
TEST(BackupImage, ReadUInt24LeastSignificantFirst) {
    auto image = EmptyImage();
    struct Case {
        uint32_t offset;
        uint8_t bytes[3];
        uint32_t value;
    };
    // The last case fills the image's final three bytes, and the reads past the end below rely on
    // those bytes still being there.
    const Case cases[] = {
        {0, {0x00, 0x00, 0x0C}, 0xC0000},
        {100, {0x01, 0x02, 0x03}, 0x030201},
        {200, {0xFF, 0xFF, 0xFF}, 0xFFFFFF},
        {300, {0x00, 0x00, 0x10}, kImageSize},
        {kImageSize - 3, {0x12, 0x34, 0x56}, 0x563412},
    };
    for (const Case& c : cases) {
        std::memcpy(&(*image)[c.offset], c.bytes, 3);
        EXPECT_EQ(ReadUInt24(*image, c.offset), c.value) << c.offset;
    }
    // Past the image's end the missing bytes count as 0.
    EXPECT_EQ(ReadUInt24(*image, kImageSize - 2), 0x5634u);
    EXPECT_EQ(ReadUInt24(*image, kImageSize - 1), 0x56u);
    EXPECT_EQ(ReadUInt24(*image, kImageSize), 0u);
    // An offset at the top of uint32_t also gives 0, not a byte near the image's start that a
    // wrapped offset + 2 would reach.
    EXPECT_EQ(ReadUInt24(*image, 0xFFFFFFFF), 0u);
}

// EntryName drops only leading and trailing 0x20 bytes; tabs, zero bytes and high bytes stay as
// they stand, and inner runs of spaces are kept.
TEST(BackupImage, EntryNameTrimsSpacesAtBothEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"ABC", "ABC"},
        {" ABC", "ABC"},
        {"Adresy a telefony", "Adresy a telefony"},
        {"  two  inner  ", "two  inner"},
        {std::string(32, 'N'), std::string(32, 'N')},
        {"  " + std::string(30, 'x'), std::string(30, 'x')},
        {"\tTAB\t", "\tTAB\t"},                            // only 0x20 is a space
        {std::string("A\0B", 3), std::string("A\0B", 3)},  // a zero byte stays in the name
        {"\xA0\x9F", "\xA0\x9F"},                          // still in the OEM code page
    };
    auto image = EmptyImage();
    // Every case reuses entry 1, so each PutEntry has to overwrite the whole name field; otherwise
    // the 32 N's would leak into the shorter names after them.
    for (const auto& [field, name] : cases) {
        PutEntry(*image, 1, field, 0, 0);
        EXPECT_EQ(EntryName(*image, 1), name) << field;
    }
    // A field of spaces only has an empty name, and still describes a section.
    PutEntry(*image, 2, "", 0, 0);
    // The name comes out empty, but the entry's first byte is a space, not zero, so the walk still
    // counts it.
    EXPECT_EQ(EntryName(*image, 2), "");
    EXPECT_TRUE(EntryDescribesSection(*image, 2));
}

// Entries 0 and 1 get written, and entry 2 is left as EmptyImage made it; that is what ends the
// walk there.
TEST(BackupImage, WalkStopsAtZeroByteOrImageEnd) {
    auto image = EmptyImage();
    PutEntry(*image, 0, "A", 0, 0);
    PutEntry(*image, 1, "B", 0, 0);
    EXPECT_TRUE(EntryDescribesSection(*image, 0));
    EXPECT_TRUE(EntryDescribesSection(*image, 1));
    EXPECT_FALSE(EntryDescribesSection(*image, 2));

    // The last entry that starts inside the image has only 16 of its bytes there.
    constexpr uint32_t kLastIndex = kImageSize / kEntrySize;
    (*image)[kLastIndex * kEntrySize] = 'Z';
    // With 80-byte entries, index 13107 starts at 1048560, and only 16 bytes are left before
    // 0x100000: the 'Z' and 15 spaces fill exactly those bytes.
    std::memset(&(*image)[kLastIndex * kEntrySize + 1], ' ', 15);
    // The cut-off entry still counts as a section and keeps its name, but its offset fields lie
    // outside the image, so it is not intact.
    EXPECT_TRUE(EntryDescribesSection(*image, kLastIndex));
    EXPECT_EQ(EntryName(*image, kLastIndex), "Z");
    EXPECT_FALSE(SectionIsIntact(*image, kLastIndex));
    // The next index starts past the end, and 0xFFFFFFFF times the entry size overflows 32 bits;
    // the test expects both to be rejected rather than wrapped.
    EXPECT_FALSE(EntryDescribesSection(*image, kLastIndex + 1));
    EXPECT_FALSE(EntryDescribesSection(*image, 0xFFFFFFFF));
}

// Three sections: an ordinary one, one that straddles 0xC0000, and an empty one at 0xC0000. Entry
// 3 stays zero, so it ends the directory.
class ThreeSections : public ::testing::Test {
  protected:
    void SetUp() override {
        image = EmptyImage();
        PutEntry(*image, 0, "Prvni", 0x1000, 0x1010);
        PutEntry(*image, 1, "Druhy oddil", 0xBFFF0, 0xC0010);  // across the slots of parts 2, 3
        PutEntry(*image, 2, "Treti", 0xC0000, 0xC0000);
        // Fills each data byte with i * 13 + 5, so data read from the wrong offset shows up as
        // different bytes.
        for (uint32_t i = 0x1000; i < 0xC0010; ++i) {
            (*image)[i] = static_cast<uint8_t>(i * 13 + 5);
        }
    }
    std::unique_ptr<BackupImage> image;
};

// A header is 128 bytes: the 80-byte entry and the next 48, so section 1's header holds the first
// bytes of entry 2 ("Treti" at offset 80).
TEST_F(ThreeSections, HeaderIsEntryAndNext48Bytes) {
    Block second = SectionHeader(*image, 1);
    EXPECT_EQ(Bytes(second.data(), 128), Bytes(&(*image)[80], 128));
    EXPECT_EQ(Bytes(second.data(), 11), "Druhy oddil");
    EXPECT_EQ(Bytes(second.data() + 80, 5), "Treti");

    Block last = SectionHeader(*image, 2);
    EXPECT_EQ(Bytes(last.data(), 128), Bytes(&(*image)[160], 128));
    // Section 2's header reaches into entry 3, whose zero first byte ends the directory.
    EXPECT_EQ(last[80], 0);  // the entry that ends the directory
    // Bytes 71 to 73 hold section 2's start, lowest byte first: 0x00, 0x00, 0x0C reads 0xC0000.
    EXPECT_EQ(last[71], 0x00);
    EXPECT_EQ(last[72], 0x00);
    EXPECT_EQ(last[73], 0x0C);
}

TEST_F(ThreeSections, DataRunsFromStartToEnd) {
    // Each size is end minus start: 0x1010 - 0x1000 = 0x10, 0xC0010 - 0xBFFF0 = 0x20, and 0 for
    // the empty section.
    const std::pair<uint32_t, uint32_t> ranges[] = {{0x1000, 0x10}, {0xBFFF0, 0x20}, {0xC0000, 0}};
    for (uint32_t index = 0; index < 3; ++index) {
        SectionBytes data = SectionData(*image, index);
        EXPECT_TRUE(SectionIsIntact(*image, index));
        EXPECT_EQ(data.data, image->data() + ranges[index].first) << index;
        EXPECT_EQ(data.size, ranges[index].second) << index;
    }
}

// Each case writes one entry into a fresh image and expects SectionData to clip its range to the
// image. An end past the image keeps the 0x10 bytes up to 0x100000. A start past the image gives
// an empty range at the image's end. An end below the start gives an empty range at the start.
// None of these counts as intact.
TEST(BackupImage, BrokenEntriesStayInsideTheImage) {
    struct Case {
        const char* what;
        uint32_t index;
        uint32_t start;
        uint32_t end;
        uint32_t dataStart;  // what SectionData keeps
        uint32_t dataSize;
        bool intact;
    };
    const Case cases[] = {
        {"ends at the image's end", 1, 0xFFFF0, kImageSize, 0xFFFF0, 0x10, true},
        {"empty at the image's end", 1, kImageSize, kImageSize, kImageSize, 0, true},
        {"ends past the image", 1, 0xFFFF0, 0x100010, 0xFFFF0, 0x10, false},
        {"starts past the image", 1, 0xFFFFFF, 0xFFFFFF, kImageSize, 0, false},
        {"ends below its start", 1, 0x2000, 0x1000, 0x2000, 0, false},
        {"header past the image", kImageSize / kEntrySize - 1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        auto image = EmptyImage();
        PutEntry(*image, c.index, "X", c.start, c.end);
        SectionBytes data = SectionData(*image, c.index);
        EXPECT_EQ(data.data, image->data() + c.dataStart) << c.what;
        EXPECT_EQ(data.size, c.dataSize) << c.what;
        EXPECT_EQ(SectionIsIntact(*image, c.index), c.intact) << c.what;
    }
    // A header that reaches past the image is filled with zeros there.
    auto image = EmptyImage();
    image->fill(0xEE);
    // With the header at 1048480, header[95] is the image's last byte (1048575), and header[96] on
    // is outside and reads as zero.
    Block header = SectionHeader(*image, kImageSize / kEntrySize - 1);
    EXPECT_EQ(header[95], 0xEE);
    EXPECT_EQ(header[96], 0x00);
    EXPECT_EQ(header[127], 0x00);
}

// Only the last character is swapped for the part digit: a one-character path becomes the digit
// alone, and an empty path stays empty.
TEST(BackupImage, PartPathReplacesLastCharacter) {
    EXPECT_EQ(PartPath("zal/zaloha.ze0", 3), "zal/zaloha.ze3");
    EXPECT_EQ(PartPath("a.b/zaloha2", 0), "a.b/zaloha0");
    EXPECT_EQ(PartPath("x", 1), "1");
    EXPECT_EQ(PartPath("", 1), "");
}

// The part's digit read from a name and raised to the next part's, as both programs walk the
// part files: only "0" to "3" name a part, and a raise past "3" or past the highest character
// ends the walk.
TEST(BackupImage, PartDigitOfTheLastCharacter) {
    const struct {
        std::string path;
        std::optional<uint32_t> part;
        std::string raised;
        bool nextPartFollows;
    } cases[] = {
        {"zaloha.ze0", 0, "zaloha.ze1", true},
        {"zaloha.ze2", 2, "zaloha.ze3", true},
        {"zaloha.ze3", 3, "zaloha.ze4", false},
        {"zaloha.ze4", std::nullopt, "zaloha.ze5", false},
        {"zaloha-", std::nullopt, "zaloha.", true},
        {"ZALOHA", std::nullopt, "ZALOHB", false},
        {"x\xFF", std::nullopt, std::string("x\0", 2), false},
        {"", std::nullopt, "", false},
    };
    // RaisePartCharacter changes the copy in place and returns true only while the raised
    // character stays at or below '3'. So '-' raised to '.' still counts as following, though
    // PartOfPath names no part for it. 'B', '5' and 0xFF wrapping to 0 all end the walk.
    for (const auto& c : cases) {
        EXPECT_EQ(PartOfPath(c.path), c.part) << c.path;
        std::string path = c.path;
        EXPECT_EQ(RaisePartCharacter(path), c.nextPartFollows) << c.path;
        EXPECT_EQ(path, c.raised) << c.path;
    }
}

// Each process gets its own temporary folder, cleared before and after each test, so files left by
// an earlier run cannot be loaded as parts.
class LoadParts : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zelbackup-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void WritePart(uint32_t part, const std::string& bytes) {
        std::ofstream(dir / ("zaloha.ze" + std::to_string(part)), std::ios::binary) << bytes;
    }
    // Each part gets its own seed ('a' + part), and i / 251 shifts the i * 7 cycle, so a slice
    // taken from the wrong part or offset does not match.
    std::string Pattern(size_t size, char seed) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
        }
        return bytes;
    }
    fs::path dir;
};

TEST_F(LoadParts, EachPartFillsItsSlotAndNoMore) {
    struct Case {
        const char* what;
        size_t sizes[4];
    };
    // Exact slot sizes, short parts (the rest of the slot must turn to zeros), over-long parts
    // (the excess must not reach the next slot), and an empty part 0.
    const Case cases[] = {
        {"slot sizes", {0xC000, 0x94000, 0x20000, 0x40000}},
        {"short parts", {100, 1, 0, 5000}},
        {"over-long parts", {0xC001, 700000, 0x20000 + 128, 0x50000}},
        {"empty part 0", {0, 0x94000, 10, 10}},
    };
    auto image = EmptyImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string parts[4];
        for (uint32_t part = 0; part < 4; ++part) {
            parts[part] = Pattern(c.sizes[part], static_cast<char>('a' + part));
            WritePart(part, parts[part]);
        }
        image->fill(0xEE);  // whatever was there before is gone
        // Any part names the backup: the path of part 2 loads all four.
        BackupLoad load = LoadBackupImage(*image, (dir / "zaloha.ze2").string());
        ASSERT_EQ(load.failure, LoadFailure::None);
        for (uint32_t part = 0; part < 4; ++part) {
            // kPartSlots holds five boundaries. With the first case's sizes they are 0, 0xC000,
            // 0xA0000, 0xC0000 and 0x100000, so a part's slot size is the gap between neighbours.
            uint32_t slotSize = kPartSlots[part + 1] - kPartSlots[part];
            size_t taken = std::min<size_t>(parts[part].size(), slotSize);
            std::string slot = Bytes(image->data() + kPartSlots[part], slotSize);
            EXPECT_EQ(slot.substr(0, taken), parts[part].substr(0, taken)) << part;
            // The slot was filled with 0xEE just before, so the zeros after a short part must come
            // from the load itself.
            EXPECT_EQ(slot.substr(taken), std::string(slotSize - taken, '\0')) << part;
        }
        // Entry 0 sits at the image's start: part 0's first byte 'a' makes it a section, and an
        // empty part 0 leaves a zero byte there.
        EXPECT_EQ(EntryDescribesSection(*image, 0), c.sizes[0] > 0);
    }
}

// Parts 0 to 2 exist and part 3 does not. The load reports part 3's path and ERROR_FILE_NOT_FOUND,
// and part 2 is already in its slot by then.
TEST_F(LoadParts, MissingPartGivesItsPathAndError) {
    WritePart(0, "first");
    WritePart(1, "second");
    WritePart(2, "third");
    auto image = EmptyImage();
    BackupLoad load = LoadBackupImage(*image, (dir / "zaloha.ze0").string());
    EXPECT_EQ(load.failure, LoadFailure::Open);
    EXPECT_EQ(load.partPath, (dir / "zaloha.ze3").string());
    EXPECT_EQ(load.error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Bytes(image->data() + kPartSlots[2], 5), "third");

    fs::create_directory(dir / "zaloha.ze3");  // a folder is no part file
    // Named by part 3 itself, the load still fails at that part, now with access denied, because
    // the path is a folder.
    load = LoadBackupImage(*image, (dir / "zaloha.ze3").string());
    EXPECT_EQ(load.failure, LoadFailure::Open);
    EXPECT_EQ(load.error, ERROR_ACCESS_DENIED);
}

}  // namespace
