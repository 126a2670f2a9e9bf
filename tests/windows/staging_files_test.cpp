// A staging file as the receiver makes it (asked hidden and temporary, the target as its
// template) is hidden while it grows, and no one renames it while it is held; placed, it is
// the target, an ordinary file. Names here do not start with a dot: wine shows every dot
// name as hidden, which would hide what the layer does.
#include <gtest/gtest.h>

#include <string>

#include "file_identity.h"
#include "win32.h"

namespace {

class StagingFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char temporary[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temporary), 0u);
        folder = std::string(temporary) + "zel-staging-test";
        CreateDirectoryA(folder.c_str(), nullptr);
        TearDown();
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    void TearDown() override {
        for (const char* name : {"a.txt", "a.txt.staging", "b.txt", "other.staging"}) {
            SetFileAttributesA(At(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(At(name).c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string At(const char* name) const { return folder + "\\" + name; }
    void Write(const char* name, const std::string& content) const {
        HANDLE file =
            CreateFileA(At(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::string Read(const char* name) const {
        HANDLE file = CreateFileA(At(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return "(none)";
        }
        char buffer[64];
        DWORD read = 0;
        ReadFile(file, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(file);
        return std::string(buffer, read);
    }
    DWORD Attributes(const char* name) const { return GetFileAttributesA(At(name).c_str()); }
    // As the receiver makes it: new, held with no sharing, renamed later through the handle.
    HANDLE CreateStaging(const char* name, HANDLE model) const {
        return CreateFileA(
            At(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, model);
    }
    std::string folder;
};

TEST_F(StagingFiles, HiddenWhileHeldAndAnOrdinaryFileOncePlaced) {
    for (bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "over an existing target" : "under a free name");
        if (targetExists) {
            Write("a.txt", "old");
        }
        HANDLE model = targetExists
                           ? CreateFileA(At("a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, 0, nullptr)
                           : nullptr;
        HANDLE held = CreateStaging("a.txt.staging", model);
        if (model != nullptr) {
            CloseHandle(model);
        }
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
        EXPECT_NE(Attributes("a.txt.staging") & FILE_ATTRIBUTE_HIDDEN, 0u);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(held, "new", 3, &written, nullptr));
        // Held without shared deletion: its name stays its own.
        EXPECT_FALSE(MoveFileExA(At("a.txt.staging").c_str(), At("b.txt").c_str(), 0));
        FileIdentity mine{};
        ASSERT_TRUE(GetFileIdentity(held, &mine));

        ASSERT_TRUE(PlaceHeldFile(held, At("a.txt.staging").c_str(), At("a.txt").c_str()))
            << GetLastError();
        EXPECT_EQ(Read("a.txt"), "new");
        EXPECT_EQ(Attributes("a.txt.staging"), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(Attributes("a.txt") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
        FileIdentity placed{};
        ASSERT_TRUE(GetNameIdentity(At("a.txt").c_str(), FALSE, &placed));
        EXPECT_TRUE(placed == mine);  // the held file itself, not what a name led to
        DeleteFileA(At("a.txt").c_str());
    }
}

TEST_F(StagingFiles, NameThatLeadsElsewhereIsRefusedAndNothingMoves) {
    Write("other.staging", "someone's");
    HANDLE held = CreateStaging("a.txt.staging", nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();

    EXPECT_FALSE(PlaceHeldFile(held, At("other.staging").c_str(), At("a.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Read("other.staging"), "someone's");
    EXPECT_EQ(Attributes("a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(Attributes("a.txt.staging"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StagingFiles, CopiesAndMovesOfAStagingFileAreOrdinaryFiles) {
    HANDLE held = CreateStaging("a.txt.staging", nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(held);
    ASSERT_TRUE(CopyFileA(At("a.txt.staging").c_str(), At("b.txt").c_str(), FALSE));
    EXPECT_EQ(Attributes("b.txt") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
    ASSERT_TRUE(MoveFileExA(At("a.txt.staging").c_str(), At("a.txt").c_str(), 0));
    EXPECT_EQ(Attributes("a.txt") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
}

}  // namespace
