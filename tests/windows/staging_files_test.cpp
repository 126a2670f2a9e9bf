// The staging file (".name.zelpart") is hidden while it exists, in Explorer as in a listing;
// what it becomes under the user's name is an ordinary file again, and so is a visible
// leftover ("name.zelpart"). The programs' own calls, as the receiver makes them.
#include <gtest/gtest.h>

#include <string>

#include "win32.h"

namespace {

class StagingFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char temporary[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temporary), 0u);
        folder = std::string(temporary) + "zel-staging-test";
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    void TearDown() override {
        for (const char* name : {".a.txt.zelpart", "a.txt", "b.txt", "a.txt.zelpart"}) {
            SetFileAttributesA(At(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(At(name).c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string At(const char* name) const { return folder + "\\" + name; }
    // Made as the receiver makes its files: replacing whatever is there.
    bool Create(const char* name) const {
        HANDLE file = CreateFileA(At(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        DWORD written = 0;
        WriteFile(file, "abc", 3, &written, nullptr);
        CloseHandle(file);
        return true;
    }
    bool Hidden(const char* name) const {
        DWORD attributes = GetFileAttributesA(At(name).c_str());
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
        return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    }
    std::string folder;
};

TEST_F(StagingFiles, StagingFileIsHiddenAndWhatItBecomesIsNot) {
    ASSERT_TRUE(Create(".a.txt.zelpart"));
    EXPECT_TRUE(Hidden(".a.txt.zelpart"));
    // A hidden file is replaced only by a create that asks for hidden too.
    ASSERT_TRUE(Create(".a.txt.zelpart")) << GetLastError();
    ASSERT_TRUE(CopyFileA(At(".a.txt.zelpart").c_str(), At("b.txt").c_str(), FALSE));
    EXPECT_FALSE(Hidden("b.txt"));
    ASSERT_TRUE(MoveFileExA(At(".a.txt.zelpart").c_str(), At("a.txt").c_str(), 0));
    EXPECT_FALSE(Hidden("a.txt"));
}

TEST_F(StagingFiles, VisibleLeftoverAndOtherNamesAreNotHidden) {
    ASSERT_TRUE(Create("a.txt.zelpart"));
    EXPECT_FALSE(Hidden("a.txt.zelpart"));
    ASSERT_TRUE(Create("a.txt"));
    ASSERT_TRUE(MoveFileExA(At("a.txt").c_str(), At(".a.txt.zelpart").c_str(), 0));
    EXPECT_TRUE(Hidden(".a.txt.zelpart"));
    ASSERT_TRUE(MoveFileExA(At(".a.txt.zelpart").c_str(), At("a.txt.zelpart").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Hidden("a.txt.zelpart"));
}

}  // namespace
