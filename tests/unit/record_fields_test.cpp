// The records a run leaves to a later one: read back up to the last whole field, and numbers
// in them taken only where the field is one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "record_fields.h"

namespace {

TEST(RecordFields, FieldCutShortIsNoField) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zel-record-test-" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary) << std::string("R\0N/a/b\0I1 2\0N/c", 16);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadRecordFields(file), (std::vector<std::string>{"R", "N/a/b", "I1 2"}));
    CloseHandle(file);
    std::filesystem::remove(path);
}

TEST(RecordFields, NumberIsDigitsThatFit) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},
        {"18446744073709551615", true},   // the largest
        {"18446744073709551616", false},  // one past it: a damaged record, not a wrapped value
        {"99999999999999999999", false},
        {"", false},
        {"-1", false},
        {"+1", false},
        {" 1", false},
        {"1 2", false},
        {"12a", false},
    };
    for (const auto& [text, taken] : cases) {
        uint64_t number = 0;
        EXPECT_EQ(ParseRecordNumber(text, number), taken) << text;
    }
    uint64_t number = 0;
    ASSERT_TRUE(ParseRecordNumber("18446744073709551615", number));
    EXPECT_EQ(number, UINT64_MAX);
}

}  // namespace
