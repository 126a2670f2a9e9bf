// The installation: every built program with its manual pages (English and Czech), its bash
// completion and launcher, the icons and the file types of the backups; the pages render
// without warnings, the launchers pass validation, the icons render at 16 px, and bash
// completes each program once bash-completion finds the installed file.
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>

#include "child_process.h"
#include "harness.h"
#include "needed_tool.h"

namespace {

// The four program names the install test walks through; any whose binary was not built is skipped
// in that loop instead of failing it.
const char* const kPrograms[] = {"zelpull", "zelpush", "zelsever", "zelsim"};

// Runs cmake --install through env, so DESTDIR is either set or removed from the child's
// environment; with an empty destdir, "-uDESTDIR" stops a DESTDIR inherited from the test's own
// environment from moving the install. Example: Install("/usr", "/t/stage") runs "env
// DESTDIR=/t/stage cmake --install <build> --prefix /usr", and files land under /t/stage/usr.
ChildResult Install(const fs::path& prefix, const std::string& destdir = "") {
    std::vector<std::string> argv = {"env"};
    argv.push_back(destdir.empty() ? "-uDESTDIR" : "DESTDIR=" + destdir);
    argv.insert(argv.end(),
                {ZEL_CMAKE_COMMAND, "--install", ZEL_BUILD_DIR, "--prefix", prefix.string()});
    return RunChild(argv);
}

// Checks the binary in the build tree, not an installed one; the tests use it to decide which
// programs' files they expect.
bool Built(const std::string& program) {
    return fs::exists(BinPath(program));
}

// The matches of `pattern` in `text`, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
         match != std::sregex_iterator(); ++match) {
        found.push_back(match->str());
    }
    return found;
}

// Order and repeats are dropped, so the variables check compares which names appear, not how often
// or where.
std::set<std::string> Distinct(const std::vector<std::string>& items) {
    return {items.begin(), items.end()};
}

// Only the folder itself is listed, not its subfolders, so man/cs pages are not counted among
// man's. The extension must match exactly: "zelpull.1" has ".1" and "zelpull.1.gz" has ".gz". The
// order is directory_iterator's, which is unspecified, so callers only count or loop.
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

// One install into a fresh prefix, with DESTDIR removed, checked file by file for each built
// program and then for the shared files.
TEST_F(Installation, PutsEachBuiltProgramWithItsPageAndLauncherInPlace) {
    fs::path prefix = dir / "prefix";
    ChildResult result = Install(prefix);
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    // zelpull and zelsim must be built in every case; the other two may be missing, and the loop
    // skips them.
    EXPECT_TRUE(Built("zelpull") && Built("zelsim"));
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        if (!Built(program)) {
            continue;  // built in another line of work; installed once it is here
        }
        fs::path installed = prefix / "bin" / program;
        EXPECT_TRUE(fs::exists(installed));
        // access with X_OK checks that this process may run the installed copy.
        EXPECT_EQ(access(installed.c_str(), X_OK), 0);
        std::string page = std::string(program) + ".1.gz";
        EXPECT_TRUE(fs::exists(prefix / "share/man/man1" / page));
        EXPECT_TRUE(fs::exists(prefix / "share/man/cs/man1" / page));
        // Every program's completion file is a byte-for-byte copy of the one shared source script.
        EXPECT_EQ(ReadFileBytes(prefix / "share/bash-completion/completions" / program),
                  ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/zel.bash-completion"));
        // zelsim gets a manual page and a completion but no launcher.
        if (std::string(program) != "zelsim") {
            EXPECT_TRUE(
                fs::exists(prefix / "share/applications" / (std::string(program) + ".desktop")));
        }
    }
    // Both extra launchers go with zelpush: comparing the bools means each must exist when zelpush
    // was built and be absent when it was not.
    EXPECT_EQ(fs::exists(prefix / "share/applications/zelpush-section.desktop"), Built("zelpush"));
    EXPECT_EQ(fs::exists(prefix / "share/applications/zelupload-backup.desktop"), Built("zelpush"));
    EXPECT_EQ(ReadFileBytes(prefix / "share/mime/packages/zel.xml"),
              ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/zel-mime.xml"));
    fs::path icons = prefix / "share/icons/hicolor/scalable";
    EXPECT_TRUE(fs::exists(icons / "apps/zel.svg"));
    EXPECT_TRUE(fs::exists(icons / "mimetypes/application-x-zel-backup.svg"));
    EXPECT_TRUE(fs::exists(icons / "mimetypes/application-x-zel-section.svg"));
    // The module for the zenity windows, and the Czech guide, which the installed program's
    // usage names where it lies under the same prefix.
    EXPECT_TRUE(fs::exists(prefix / "lib/zel-tools/gtk-3.0/zenity-hooks.so"));
    // weakly_canonical normalises the prefix path, and the --help line below must name the guide
    // in exactly this form.
    fs::path guide = fs::weakly_canonical(prefix / "share/doc/zel-tools/navod.txt");
    EXPECT_EQ(ReadFileBytes(guide), ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/navod.txt"));
    // Runs the installed copy, so the guide path it prints is the one under this prefix.
    std::string usage = RunChild({(prefix / "bin/zelpull").string(), "--help"}).output;
    EXPECT_NE(usage.find("Příručka: man zelpull, průvodce " + guide.string() + "\n"),
              std::string::npos)
        << usage;
    // Straight onto a system the desktop learns the file types at once.
    if (NeededToolFound("update-mime-database")) {
        // globs2 is read only when update-mime-database is on the PATH; under CI a missing tool
        // fails the test, and elsewhere the block is skipped.
        std::string globs = ReadFileBytes(prefix / "share/mime/globs2");
        EXPECT_NE(globs.find("application/x-zel-backup:*.ze0"), std::string::npos) << globs;
        EXPECT_NE(globs.find("application/x-zel-section:*.zel"), std::string::npos) << globs;
    }
    if (NeededToolFound("update-desktop-database") && Built("zelsever")) {
        // Opening a complete backup splits it (the first launcher listed is the default);
        // sending it to the ZEL is offered beside.
        std::string cache = ReadFileBytes(prefix / "share/applications/mimeinfo.cache");
        // For example, with zelpush built the cache line must read
        // "application/x-zel-backup=zelsever.desktop;zelupload-backup.desktop;" and a newline,
        // with zelsever first.
        std::string expected = Built("zelpush") ? "application/x-zel-backup=zelsever.desktop;"
                                                  "zelupload-backup.desktop;\n"
                                                : "application/x-zel-backup=zelsever.desktop;\n";
        EXPECT_NE(cache.find(expected), std::string::npos) << cache;
    }
}

// A staged install, with DESTDIR set to the stage and prefix /usr, puts everything below
// stage/usr; the absence of mime.cache shows that no MIME database was built inside the stage.
TEST_F(Installation, StagedInstallLeavesTheDesktopDatabasesToThePackage) {
    fs::path stage = dir / "stage";
    ChildResult result = Install("/usr", stage.string());
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_TRUE(fs::exists(stage / "usr/bin/zelpull"));
    EXPECT_TRUE(fs::exists(stage / "usr/share/man/man1/zelpull.1.gz"));
    EXPECT_TRUE(fs::exists(stage / "usr/share/mime/packages/zel.xml"));
    // The udev rule is installed under lib/udev/rules.d as an exact copy of the source file.
    EXPECT_EQ(ReadFileBytes(stage / "usr/lib/udev/rules.d/60-zel-serial-latency.rules"),
              ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "udev/60-zel-serial-latency.rules"));
    EXPECT_FALSE(fs::exists(stage / "usr/share/mime/mime.cache"));
}

TEST_F(Installation, ManualPagesRenderWithoutWarningsInBothLanguages) {
    SKIP_WITHOUT_TOOL("man");
    SKIP_WITHOUT_TOOL("groff");
    // The heading of the name section in each language.
    const std::pair<const char*, const char*> kLanguages[] = {{"man", "NAME"}, {"man/cs", "JMÉNO"}};
    for (const auto& [folder, heading] : kLanguages) {
        std::vector<fs::path> pages = SourceFiles(folder, ".1");
        // Exactly four pages per language, the same count as kPrograms.
        ASSERT_EQ(pages.size(), 4u) << folder;
        for (const fs::path& page : pages) {
            SCOPED_TRACE(page.string());
            // LC_ALL and MANWIDTH fix the encoding and the width, so the indent looked for below
            // is stable; with --warnings, any groff warning lands on standard error, which must
            // stay empty; -l renders the source file itself.
            ChildResult rendered = RunChild({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man",
                                             "--warnings", "-E", "UTF-8", "-l", page.string()});
            EXPECT_EQ(rendered.exitCode, 0);
            EXPECT_EQ(rendered.errors, "");
            // For "zelpull.1" the stem is "zelpull", so the output must hold "NAME", a newline,
            // seven spaces and "zelpull ".
            std::string name = page.stem().string();
            EXPECT_NE(rendered.output.find(std::string(heading) + "\n       " + name + " "),
                      std::string::npos)
                << rendered.output.substr(0, 300);
        }
    }
}

TEST_F(Installation, CzechPagesCarryWhatTheEnglishOnesDo) {
    for (const fs::path& english : SourceFiles("man", ".1")) {
        SCOPED_TRACE(english.filename().string());
        // A Czech page must exist under the same file name; the ASSERT ends the whole test, so
        // pages after a missing one go unchecked.
        fs::path czech = fs::path(ZEL_SOURCE_DIR) / "man/cs" / english.filename();
        ASSERT_TRUE(fs::exists(czech));
        std::string en = ReadFileBytes(english);
        std::string cs = ReadFileBytes(czech);
        // As many sections, the same variables, and the same error codes and exit statuses
        // in the same order.
        EXPECT_EQ(Matches(en, "\n\\.SH ").size(), Matches(cs, "\n\\.SH ").size());
        const char* variable = "ZEL_[A-Z_]+|TMPDIR";
        EXPECT_EQ(Distinct(Matches(en, variable)), Distinct(Matches(cs, variable)));
        // Each match runs to the end of its line, and the matches are compared as sequences, so
        // the order and the full text of every ".B" or ".BR" line that starts with a digit must be
        // the same in both languages.
        const char* number = "\n\\.BR? [0-9][^\n]*";
        EXPECT_EQ(Matches(en, number), Matches(cs, number));
    }
}

TEST_F(Installation, LaunchersAndFileTypesPassValidation) {
    SKIP_WITHOUT_TOOL("desktop-file-validate");
    std::vector<fs::path> launchers = SourceFiles("desktop", ".desktop");
    // Exactly five launchers in the desktop folder; the later tests read five by name.
    ASSERT_EQ(launchers.size(), 5u);
    for (const fs::path& launcher : launchers) {
        ChildResult checked = RunChild({"desktop-file-validate", launcher.string()});
        EXPECT_EQ(checked.exitCode, 0) << launcher;
        // The validator must print nothing on either stream, so even its non-fatal notes fail the
        // test.
        EXPECT_EQ(checked.output + checked.errors, "") << launcher;
    }
    if (NeededToolFound("update-mime-database")) {
        // A private MIME database in the fixture's folder, built from only the project's XML, so
        // that the per-type files can be checked without an install.
        fs::create_directories(dir / "mime/packages");
        fs::copy_file(fs::path(ZEL_SOURCE_DIR) / "desktop/zel-mime.xml",
                      dir / "mime/packages/zel.xml");
        ChildResult built = RunChild({"update-mime-database", (dir / "mime").string()});
        EXPECT_EQ(built.exitCode, 0) << built.errors;
        EXPECT_TRUE(fs::exists(dir / "mime/application/x-zel-backup.xml"));
        EXPECT_TRUE(fs::exists(dir / "mime/application/x-zel-section.xml"));
    }
}

// What each launcher and each of its actions starts: a complete backup can be sent to the
// ZEL from the menu (zelpush's action) and from the file itself, beside splitting it.
TEST_F(Installation, LaunchersStartTheRunTheirNamesPromise) {
    // The whole Exec lines expected in each launcher, in file order; the regex below takes each
    // line to its end, so "\nExec=zelpull" means a line with nothing after the program name.
    const std::pair<const char*, std::vector<std::string>> kLaunchers[] = {
        {"zelpull.desktop", {"\nExec=zelpull", "\nExec=zelpull /f", "\nExec=zelpull /b"}},
        {"zelpush.desktop", {"\nExec=zelpush", "\nExec=zelpush /f", "\nExec=zelpush /b"}},
        {"zelpush-section.desktop", {"\nExec=zelpush /f %f"}},
        {"zelupload-backup.desktop", {"\nExec=zelpush /b %f"}},
        {"zelsever.desktop", {"\nExec=zelsever %f"}},
    };
    for (const auto& [name, commands] : kLaunchers) {
        std::string launcher = ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop" / name);
        EXPECT_EQ(Matches(launcher, "\nExec=[^\n]*"), commands) << name;
    }
    // The upload launcher must show the Czech name it carries and register for backups alone.
    std::string send = ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/zelupload-backup.desktop");
    EXPECT_NE(send.find("\nName=Poslat do ZELa\n"), std::string::npos);
    EXPECT_NE(send.find("\nMimeType=application/x-zel-backup;\n"), std::string::npos);
}

TEST_F(Installation, LaunchersAndFileTypesNameIconsOfTheirOwn) {
    fs::path icons = fs::path(ZEL_SOURCE_DIR) / "desktop/icons";
    for (const fs::path& launcher : SourceFiles("desktop", ".desktop")) {
        // Exactly one Icon line per launcher is required before its name is used.
        std::vector<std::string> names = Matches(ReadFileBytes(launcher), "\nIcon=[^\n]*");
        ASSERT_EQ(names.size(), 1u) << launcher;
        // substr(6) strips the six characters of "\nIcon=": "\nIcon=zel" becomes "zel", and
        // icons/zel.svg must exist.
        EXPECT_TRUE(fs::exists(icons / (names[0].substr(6) + ".svg"))) << launcher;
    }
    std::string types = ReadFileBytes(fs::path(ZEL_SOURCE_DIR) / "desktop/zel-mime.xml");
    for (const char* type : {"application/x-zel-backup", "application/x-zel-section"}) {
        // The slash becomes a dash, so "application/x-zel-backup" turns into the icon name
        // "application-x-zel-backup".
        std::string icon = std::regex_replace(std::string(type), std::regex("/"), "-");
        EXPECT_NE(types.find("<icon name=\"" + icon + "\"/>"), std::string::npos) << type;
        EXPECT_TRUE(fs::exists(icons / (icon + ".svg"))) << type;
    }
}

TEST_F(Installation, IconsRenderAtSixteenPixels) {
    SKIP_WITHOUT_TOOL("rsvg-convert");
    std::vector<fs::path> icons = SourceFiles("desktop/icons", ".svg");
    // Three SVGs, the same three the installation test expects under hicolor/scalable.
    ASSERT_EQ(icons.size(), 3u);
    for (const fs::path& icon : icons) {
        SCOPED_TRACE(icon.filename().string());
        // The rendered PNG goes to the fixture's folder, named after the icon.
        fs::path png = dir / (icon.stem().string() + ".png");
        ChildResult rendered =
            RunChild({"rsvg-convert", "-w", "16", "-h", "16", "-o", png.string(), icon.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.errors;
        EXPECT_EQ(rendered.errors, "");
        // The width and height in the PNG header, each four bytes big-endian.
        std::string bytes = ReadFileBytes(png);
        // A PNG has an 8-byte signature, a 4-byte chunk length and "IHDR", so the width sits at
        // offset 16 and the height at 20; 24 bytes are needed to read both, and 16 is 0x10 in
        // each.
        ASSERT_GE(bytes.size(), 24u);
        EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0\x10\0\0\0\x10", 8));
    }
}

// What bash offers for a command line that ends in the word being completed, with the
// completion loaded by bash-completion from the installation's share folder. Arguments: the
// folder to complete in, bash-completion's loader, then the words.
const char* const kOfferedScript =
    R"sh(cd "$1" && source "$2" && shift 2 && __load_completion "$1" || exit 3
    registered="$(complete -p "$1")"; function="${registered#*-F }"; function="${function%% *}"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')sh";

// Each test installs into its own prefix and calls bash-completion's function for a program, with
// a set of empty files to complete.
class Completion : public FlowTest {
  protected:
    // The skips come before FlowTest::SetUp, so a skipped test leaves `dir` empty, and TearDown
    // relies on that.
    void SetUp() override {
        SKIP_WITHOUT_TOOL("bash");
        SKIP_WITHOUT_TOOL("pkg-config");
        ChildResult found =
            RunChild({"pkg-config", "--variable=completionsdir", "bash-completion"});
        SKIP_UNLESS_FOUND(found.exitCode == 0, "bash-completion");
        // pkg-config's answer is the first line of its output.
        fs::path completions = found.output.substr(0, found.output.find('\n'));
        // Where bash-completion looks below a data folder is where the installation puts it.
        ASSERT_EQ(completions.parent_path().filename(), "bash-completion");
        ASSERT_EQ(completions.filename(), "completions");
        // The loader script lies beside the completions folder.
        loader_ = completions.parent_path() / "bash_completion";
        FlowTest::SetUp();
        ChildResult installed = Install(dir / "prefix");
        ASSERT_EQ(installed.exitCode, 0) << installed.errors;
        fs::create_directories(dir / "files/folder");
        // One empty file of each kind the completions narrow to, plus a subfolder.
        for (const char* name : {"a.txt", "b.zel", "c.ze0", "c.ze1", "d.jsonl"}) {
            WriteFileBytes(dir / "files" / name, "");
        }
    }
    void TearDown() override {
        // An empty `dir` means SetUp skipped before the base fixture was set up, so there is
        // nothing of the base to tear down.
        if (!dir.empty()) {
            FlowTest::TearDown();
        }
    }

    std::string Offered(const std::vector<std::string>& words) {
        // In "bash -c", "complete" becomes $0, the files folder $1 and the loader $2, and the
        // words follow. The script loads the completion for the first word, takes the function
        // name from "complete -p", fills COMP_WORDS and COMP_CWORD, and prints COMPREPLY sorted
        // and joined by spaces. It exits 3 when loading fails.
        std::vector<std::string> argv = {"env",
                                         "XDG_DATA_DIRS=" + (dir / "prefix/share").string(),
                                         "bash",
                                         "-c",
                                         kOfferedScript,
                                         "complete",
                                         (dir / "files").string(),
                                         loader_.string()};
        argv.insert(argv.end(), words.begin(), words.end());
        ChildResult run = RunChild(argv);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // Only the first line counts; for {"zelpush", "/f", ""} the function gets "" as the
        // current word and "/f" as the previous one.
        return run.output.substr(0, run.output.find('\n'));
    }

    fs::path loader_;
};

TEST_F(Completion, OffersEachProgramsSwitchesFilesAndCommands) {
    const std::pair<std::vector<std::string>, std::string> kCases[] = {
        // The mode switches, and any file for a text.
        {{"zelpull", ""}, "/b /f a.txt b.zel c.ze0 c.ze1 d.jsonl folder"},
        // A mode narrows the files to its extension; folders stay, to go on through.
        {{"zelpush", "/f", ""}, "/b /f b.zel folder"},
        {{"zelpull", "/B", "c"}, "c.ze0"},
        {{"zelsever", ""}, "c.ze0 c.ze1 folder"},
        {{"zelsever", "c.ze0", ""}, ""},
        {{"zelsim", ""}, "replay send take"},
        {{"zelsim", "--fault", "se"}, "second-seek: seek-silence: seek:"},
        {{"zelsim", "--wait", "5", "t"}, "take"},
        {{"zelsim", "replay", ""}, "d.jsonl folder"},
        {{"zelsim", "send", "--q"}, "--quiet"},
        {{"zelpull", "--"}, "--help --version"},
        {{"zelsever", "--v"}, "--version"},
        {{"zelsim", "--adapter-latency", "16", "se"}, "send"},
    };
    for (const auto& [words, expected] : kCases) {
        std::string line;
        for (const std::string& word : words) {
            // The words are joined with "|", so an empty last word stays visible in a failure:
            // {"zelpull", ""} shows as "zelpull||".
            line += word + "|";
        }
        EXPECT_EQ(Offered(words), expected) << line;
    }
}

}  // namespace
