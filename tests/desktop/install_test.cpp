// The installation: every built program with its manual page and launcher, the file types
// of the backups; the pages render without warnings and the launchers pass validation.
#include <unistd.h>

#include <fstream>

#include "child_process.h"
#include "harness.h"

namespace {

const char* const kPrograms[] = {"zelpull", "zelpush", "zelsever", "zelsim"};

ChildResult Install(const fs::path& prefix, const std::string& destdir = "") {
    std::vector<std::string> argv = {"env"};
    argv.push_back(destdir.empty() ? "-uDESTDIR" : "DESTDIR=" + destdir);
    argv.insert(argv.end(),
                {ZEL_CMAKE_COMMAND, "--install", ZEL_BUILD_DIR, "--prefix", prefix.string()});
    return RunChild(argv);
}

bool Built(const std::string& program) {
    return fs::exists(BinPath(program));
}

std::vector<fs::path> SourceFiles(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ZEL_SOURCE_DIR) / folder)) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    return files;
}

class Installation : public FlowTest {};

TEST_F(Installation, PutsEachBuiltProgramWithItsPageAndLauncherInPlace) {
    fs::path prefix = dir / "prefix";
    ChildResult result = Install(prefix);
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_TRUE(Built("zelpull") && Built("zelsim"));
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        if (!Built(program)) {
            continue;  // built in another line of work; installed once it is here
        }
        fs::path installed = prefix / "bin" / program;
        EXPECT_TRUE(fs::exists(installed));
        EXPECT_EQ(access(installed.c_str(), X_OK), 0);
        EXPECT_TRUE(fs::exists(prefix / "share/man/man1" / (std::string(program) + ".1")));
        if (std::string(program) != "zelsim") {
            EXPECT_TRUE(
                fs::exists(prefix / "share/applications" / (std::string(program) + ".desktop")));
        }
    }
    EXPECT_EQ(fs::exists(prefix / "share/applications/zelpush-section.desktop"), Built("zelpush"));
    EXPECT_EQ(ReadFileBytes(prefix / "share/mime/packages/zel.xml"),
              ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/zel-mime.xml"));
    // Straight onto a system the desktop learns the file types at once.
    if (FoundInPath("update-mime-database")) {
        std::string globs = ReadFileBytes(prefix / "share/mime/globs2");
        EXPECT_NE(globs.find("application/x-zel-backup:*.ze0"), std::string::npos) << globs;
        EXPECT_NE(globs.find("application/x-zel-section:*.zel"), std::string::npos) << globs;
    }
    if (FoundInPath("update-desktop-database") && Built("zelsever")) {
        EXPECT_NE(ReadFileBytes(prefix / "share/applications/mimeinfo.cache")
                      .find("application/x-zel-backup=zelsever.desktop"),
                  std::string::npos);
    }
}

TEST_F(Installation, StagedInstallLeavesTheDesktopDatabasesToThePackage) {
    fs::path stage = dir / "stage";
    ChildResult result = Install("/usr", stage.string());
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_TRUE(fs::exists(stage / "usr/bin/zelpull"));
    EXPECT_TRUE(fs::exists(stage / "usr/share/man/man1/zelpull.1"));
    EXPECT_TRUE(fs::exists(stage / "usr/share/mime/packages/zel.xml"));
    EXPECT_EQ(ReadFileBytes(stage / "usr/lib/udev/rules.d/60-zel-serial-latency.rules"),
              ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "udev/60-zel-serial-latency.rules"));
    EXPECT_FALSE(fs::exists(stage / "usr/share/mime/mime.cache"));
}

TEST_F(Installation, ManualPagesRenderWithoutWarnings) {
    if (!FoundInPath("man") || !FoundInPath("groff")) {
        GTEST_SKIP() << "man-db and groff are not installed";
    }
    std::vector<fs::path> pages = SourceFiles("man", ".1");
    ASSERT_EQ(pages.size(), 4u);
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.filename().string());
        ChildResult rendered = RunChild({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man",
                                         "--warnings", "-E", "UTF-8", "-l", page.string()});
        EXPECT_EQ(rendered.exitCode, 0);
        EXPECT_EQ(rendered.errors, "");
        std::string name = page.stem().string();
        EXPECT_NE(rendered.output.find("NAME\n       " + name + " "), std::string::npos)
            << rendered.output.substr(0, 300);
    }
}

TEST_F(Installation, LaunchersAndFileTypesPassValidation) {
    if (!FoundInPath("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-utils is not installed";
    }
    std::vector<fs::path> launchers = SourceFiles("desktop", ".desktop");
    ASSERT_EQ(launchers.size(), 4u);
    for (const fs::path& launcher : launchers) {
        ChildResult checked = RunChild({"desktop-file-validate", launcher.string()});
        EXPECT_EQ(checked.exitCode, 0) << launcher;
        EXPECT_EQ(checked.output + checked.errors, "") << launcher;
    }
    if (FoundInPath("update-mime-database")) {
        fs::create_directories(dir / "mime/packages");
        fs::copy_file(fs::path(ZEL_SOURCE_DIR) / "desktop/zel-mime.xml",
                      dir / "mime/packages/zel.xml");
        ChildResult built = RunChild({"update-mime-database", (dir / "mime").string()});
        EXPECT_EQ(built.exitCode, 0) << built.errors;
        EXPECT_TRUE(fs::exists(dir / "mime/application/x-zel-backup.xml"));
        EXPECT_TRUE(fs::exists(dir / "mime/application/x-zel-section.xml"));
    }
}

}  // namespace
