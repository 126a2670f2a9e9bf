// Zelsever end to end in script mode: the section files against the image, the summary in its
// plural forms, the folder question, the failures, the open dialog, and crafted backups.
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "harness.h"

namespace {

constexpr size_t kImageSize = 0x100000;
constexpr size_t kSlots[5] = {0x00000, 0x0C000, 0xA0000, 0xC0000, kImageSize};
const char* const kCaption = "Rozdělení celkové zálohy ZELa";

// A complete backup held as its 1 MiB image.
struct Backup {
    std::string image = std::string(kImageSize, '\0');
    size_t entries = 0;

    void PutUInt24(size_t at, size_t value) {
        for (int i = 0; i < 3; ++i) {
            image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    // A directory entry (name field filled with spaces) for the bytes from `start` to `end`.
    void AddEntry(const std::string& nameField, size_t start, size_t end) {
        size_t at = entries++ * 80;
        image.replace(at, 32, (nameField + std::string(32, ' ')).substr(0, 32));
        for (size_t i = 32; i < 80; ++i) {
            image[at + i] = static_cast<char>(entries * 11 + i);
        }
        PutUInt24(at + 71, start);
        PutUInt24(at + 77, end);
    }
    // A section with data of its own placed at `start`.
    void AddSection(const std::string& nameField, size_t start, size_t size) {
        image.replace(start, size, PatternBytes(size, static_cast<unsigned>(start)));
        AddEntry(nameField, start, start + size);
    }
    // What the file of entry `index` must hold: header, then data.
    std::string SectionFile(size_t index) const {
        auto read = [&](size_t at) {
            return static_cast<size_t>(static_cast<uint8_t>(image[at])) |
                   static_cast<size_t>(static_cast<uint8_t>(image[at + 1])) << 8 |
                   static_cast<size_t>(static_cast<uint8_t>(image[at + 2])) << 16;
        };
        size_t start = read(index * 80 + 71);
        return image.substr(index * 80, 128) + image.substr(start, read(index * 80 + 77) - start);
    }
    // The four part files `base` + "0" to "3", each as long as its slot.
    void WriteParts(const fs::path& base) const {
        for (int part = 0; part < 4; ++part) {
            WriteFileBytes(base.string() + std::to_string(part),
                           image.substr(kSlots[part], kSlots[part + 1] - kSlots[part]));
        }
    }
};

Backup SectionsNamed(const std::vector<std::string>& names) {
    Backup backup;
    for (size_t i = 0; i < names.size(); ++i) {
        backup.AddSection(names[i], 0x2000 + i * 0x100, 0x40 + i);
    }
    return backup;
}

// Every file below `root`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

class Split : public FlowTest {
  protected:
    // A box as the transcript shows it.
    static Json Box(const std::string& text, int style, const std::string& answer = "OK") {
        return {{"type", "box"},
                {"caption", kCaption},
                {"text", text},
                {"style", style},
                {"answer", answer}};
    }
    static Json Shell(const std::string& path) { return {{"type", "shell"}, {"path", path}}; }
};

TEST_F(Split, SectionFilesMatchTheImage) {
    Backup backup;
    backup.AddSection("Adresy", 0x1000, 0x300);
    backup.AddSection("  Pozn\xA0mky a \x9F\xA0st ", 0xBFF00, 0x200);  // across parts 2 and 3
    backup.AddSection(std::string(32, 'L'), 0x0C000, 0x94000);         // all of part 1's slot
    backup.AddEntry("Prazdny", 0xC0000, 0xC0000);
    backup.WriteParts(dir / "zaloha.ze");

    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(run.exitCode, 0);
    const char* names[] = {"Adresy.zel", "Poznámky a část.zel",
                           "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL.zel", "Prazdny.zel"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ReadFileBytes(dir / "zaloha" / names[i]), backup.SectionFile(i)) << names[i];
    }
    EXPECT_EQ(fs::file_size(dir / "zaloha" / "Prazdny.zel"), 128u);
    EXPECT_EQ(FilesBelow(dir / "zaloha").size(), 4u);
    EXPECT_EQ(run.transcript, (std::vector<Json>{Box("Záloha úspěšně rozdělena na 4 soubory.", 64),
                                                 Shell("zaloha")}));
}

TEST_F(Split, PathOfAnyPartNamesTheFolder) {
    SectionsNamed({"A"}).WriteParts(dir / "zal.ze");
    fs::create_directory(dir / "sub.d");

    RunResult run = Run("zelsever", {(dir / "zal.ze2").string()});
    EXPECT_TRUE(fs::exists(dir / "zal" / "A.zel"));
    EXPECT_EQ(run.transcript.back(), Shell((dir / "zal").string()));

    // A "." in a folder on the way is no extension: the file's own one names the folder.
    SectionsNamed({"B"}).WriteParts(dir / "sub.d" / "zaloha.ze");
    run = Run("zelsever", {"sub.d/zaloha.ze2"});
    EXPECT_TRUE(fs::exists(dir / "sub.d" / "zaloha" / "B.zel"));
    EXPECT_EQ(run.transcript.back(), Shell("sub.d/zaloha"));
}

// Names Windows-1250 cannot spell reach the file system as they are; what is shown has "?".
TEST_F(Split, NamesOutsideTheCodePage) {
    SKIP_UNDER_WINE("the Linux layer gives back the bytes a name lost; Windows' A-calls do not");
    SectionsNamed({"A"}).WriteParts(dir / "Smørrebrød.ze");
    RunResult run = Run("zelsever", {"Smørrebrød.ze0"});
    EXPECT_TRUE(fs::exists(dir / "Smørrebrød" / "A.zel"));
    EXPECT_EQ(run.transcript.back(), Shell("Sm?rrebr?d"));

    // The open dialog in a folder named in Cyrillic.
    fs::create_directories(dir / "Папка");
    SectionsNamed({"B"}).WriteParts(dir / "Папка" / "Дом.ze");
    workDir = dir / "Папка";
    answers = {"FILE Дом.ze0"};
    run = Run("zelsever", {});
    EXPECT_TRUE(fs::exists(dir / "Папка" / "Дом" / "B.zel"));
    ASSERT_EQ(run.transcript.size(), 3u);
    EXPECT_EQ(run.transcript[0]["dir"], dir.string() + "/\?\?\?\?\?");
    EXPECT_EQ(run.transcript[0]["answer"], dir.string() + "/\?\?\?\?\?/\?\?\?.ze0");
    EXPECT_EQ(run.transcript[2], Shell(dir.string() + "/\?\?\?\?\?/\?\?\?"));
}

TEST_F(Split, SummaryPluralForms) {
    const std::pair<size_t, const char*> cases[] = {
        {1, "Záloha úspěšně rozdělena na 1 soubor."},
        {2, "Záloha úspěšně rozdělena na 2 soubory."},
        {5, "Záloha úspěšně rozdělena na 5 souborů."},
        {11, "Záloha úspěšně rozdělena na 11 soubor."},
        {12, "Záloha úspěšně rozdělena na 12 souborů."},
        {21, "Záloha úspěšně rozdělena na 21 soubor."},
        {22, "Záloha úspěšně rozdělena na 22 soubory."},
    };
    for (auto [count, text] : cases) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            names.push_back("S" + std::to_string(i));
        }
        std::string base = "z" + std::to_string(count);
        SectionsNamed(names).WriteParts(dir / (base + ".ze"));
        RunResult run = Run("zelsever", {base + ".ze0"});
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{text});
        EXPECT_EQ(FilesBelow(dir / base).size(), count);
    }
}

TEST_F(Split, ExistingFolderIsAskedAbout) {
    SectionsNamed({"A", "B"}).WriteParts(dir / "zaloha.ze");
    fs::create_directory(dir / "zaloha");
    WriteFileBytes(dir / "zaloha" / "jiny.txt", "stays");
    WriteFileBytes(dir / "zaloha" / "A.zel", "replaced");
    // 36 with No as the default: Yes may replace files in the folder.
    const Json question =
        Box("POZOR! Složka zaloha již existuje! Je to tak v\u00A0pořádku?", 292, "NO");

    answers = {"NO"};
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript, std::vector<Json>{question});
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "A.zel"), "replaced");
    EXPECT_FALSE(fs::exists(dir / "zaloha" / "B.zel"));

    answers = {"YES"};
    run = Run("zelsever", {"zaloha.ze0"});
    Json yes = question;
    yes["answer"] = "YES";
    EXPECT_EQ(run.transcript,
              (std::vector<Json>{yes, Box("Záloha úspěšně rozdělena na 2 soubory.", 64),
                                 Shell("zaloha")}));
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "jiny.txt"), "stays");
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "A.zel"), SectionsNamed({"A", "B"}).SectionFile(0));
}

TEST_F(Split, FilesThatCannotBeCreatedAreSkipped) {
    Backup backup = SectionsNamed({"A", "B", "C", "D", "E"});
    backup.WriteParts(dir / "zaloha.ze");
    fs::create_directories(dir / "zaloha");
    for (const char* blocked : {"A.zel", "C.zel", "E.zel"}) {
        fs::create_directory(dir / "zaloha" / blocked);  // a folder where the file should go
    }
    answers = {"YES"};
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(run.exitCode, 0);
    std::vector<Json> expected = {run.transcript.front()};
    for (const char* blocked : {"A", "C", "E"}) {
        expected.push_back(Box("POZOR! Nelze vytvořit soubor " +
                                   ProgramPath(fs::path("zaloha") / blocked) + ".zel [kód 5]!",
                               48));
    }
    expected.push_back(Box("POZOR! Vytvořeny pouze 2 z\u00A0celkového počtu 5 souborů!", 48));
    expected.push_back(Shell("zaloha"));
    EXPECT_EQ(run.transcript, expected);
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "B.zel"), backup.SectionFile(1));
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "D.zel"), backup.SectionFile(3));
}

TEST_F(Split, NoneWrittenWhenAFileHoldsTheFolderName) {
    SectionsNamed({"A", "B"}).WriteParts(dir / "zaloha.ze");
    WriteFileBytes(dir / "zaloha", "a file, not a folder");
    answers = {"YES"};
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    std::vector<std::string> texts = BoxTexts(run);
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "POZOR! Složka zaloha již existuje! Je to tak v\u00A0pořádku?",
                  "POZOR! Nelze vytvořit soubor " + ProgramPath("zaloha/A.zel") + " [kód 3]!",
                  "POZOR! Nelze vytvořit soubor " + ProgramPath("zaloha/B.zel") + " [kód 3]!",
                  "POZOR! Rozdělení zálohy selhalo!"}));
    EXPECT_EQ(run.transcript.back()["style"], 48);
    EXPECT_EQ(ReadFileBytes(dir / "zaloha"), "a file, not a folder");
}

TEST_F(Split, EmptyDirectoryLeavesAnEmptyFolder) {
    Backup().WriteParts(dir / "zaloha.ze");
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(run.transcript,
              std::vector<Json>{Box("POZOR! Záloha zřejmě neobsahuje žádné oddíly!", 48)});
    EXPECT_TRUE(fs::is_directory(dir / "zaloha"));
    EXPECT_TRUE(fs::is_empty(dir / "zaloha"));
}

TEST_F(Split, PartThatCannotBeOpenedStopsBeforeTheFolder) {
    // A part that is no file (a FIFO would block the open for ever, a folder) is refused
    // like a missing one.
    struct Case {
        const char* what;
        void (*make)(const fs::path& part);
        const char* text;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& part) { fs::remove(part); },
         "CHYBA! Nelze otevřít soubor zaloha.ze3 [kód 2]!"},
        {"FIFO",
         [](const fs::path& part) {
             fs::remove(part);
             ASSERT_EQ(mkfifo(part.c_str(), 0644), 0);
         },
         "CHYBA! Nelze otevřít soubor zaloha.ze3 [kód 5]!"},
        {"folder",
         [](const fs::path& part) {
             fs::remove(part);
             fs::create_directory(part);
         },
         "CHYBA! Nelze otevřít soubor zaloha.ze3 [kód 5]!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (UnderWine() && std::string(c.what) == "FIFO") {
            continue;  // a Linux file system's own kind of file: Windows has none
        }
        fs::remove_all(dir / "zaloha.ze3");  // the last case's FIFO would hold the write
        SectionsNamed({"A"}).WriteParts(dir / "zaloha.ze");
        c.make(dir / "zaloha.ze3");
        RunResult run = Run("zelsever", {"zaloha.ze0"}, "", 10000);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.transcript, std::vector<Json>{Box(c.text, 16)});
        EXPECT_FALSE(fs::exists(dir / "zaloha"));
    }
}

// A link in the folder with a section file's name is never followed: the file it points at,
// outside the folder, stays as it was, and that section gets the cannot-create warning.
TEST_F(Split, LinksInTheFolderAreNotWrittenThrough) {
    SKIP_UNDER_WINE("symbolic links of the Linux file system, which wine follows for a program");
    Backup backup = SectionsNamed({"S000", "S001"});
    backup.WriteParts(dir / "zaloha.ze");
    fs::create_directory(dir / "zaloha");
    WriteFileBytes(dir / "victim.txt", "not yours");
    fs::create_symlink("../victim.txt", dir / "zaloha" / "S000.zel");
    fs::create_symlink("../nowhere.txt", dir / "zaloha" / "S001.zel");  // dangling
    answers = {"YES"};
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(BoxTexts(run), (std::vector<std::string>{
                                 "POZOR! Složka zaloha již existuje! Je to tak v\u00A0pořádku?",
                                 "POZOR! Nelze vytvořit soubor zaloha/S000.zel [kód 5]!",
                                 "POZOR! Nelze vytvořit soubor zaloha/S001.zel [kód 5]!",
                                 "POZOR! Rozdělení zálohy selhalo!"}));
    EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), "not yours");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "zaloha" / "S000.zel"));
}

TEST_F(Split, FolderThatCannotBeCreated) {
    // A backup named only by its extension leaves an empty folder path.
    SectionsNamed({"A"}).WriteParts(dir / ".ze");
    RunResult run = Run("zelsever", {".ze0"});
    EXPECT_EQ(run.exitCode, 0);
    // Windows itself gives 3 (path not found) for the empty name, the Linux layer 2.
    std::string code = UnderWine() ? "3" : "2";
    EXPECT_EQ(run.transcript,
              std::vector<Json>{Box("CHYBA! Nelze vytvořit složku  [kód " + code + "]!", 16)});
}

TEST_F(Split, PathsThatGiveNoFolderAreRefused) {
    // Only a "." in the file's own name gives the folder: one in a folder on the way (".",
    // "..", a dotted name) would write into "." or a folder the user never named.
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "jan.novak");
    SectionsNamed({"A"}).WriteParts(dir / "zaloha");
    SectionsNamed({"A"}).WriteParts(dir / "sub" / "zaloha");
    SectionsNamed({"A"}).WriteParts(dir / "jan.novak" / "zaloha");
    const std::pair<std::string, std::string> cases[] = {
        {"zaloha0", "zaloha3"},
        {"./zaloha0", "./zaloha3"},
        {"jan.novak/zaloha2", "jan.novak/zaloha3"},
        {"../sub/zaloha0", "../sub/zaloha3"},  // run in work/
    };
    // The test's own files aside, what lies below the test's folder.
    auto dataBelow = [&] {
        std::set<std::string> files = FilesBelow(dir);
        // The state folder where a half-done swap of a backup would be recorded is looked in.
        for (const char* own :
             {"win.ini", "answers.txt", "transcript.jsonl", "stderr.txt", "state", "state/zel"}) {
            files.erase(own);
        }
        return files;
    };
    const std::set<std::string> before = dataBelow();
    for (const auto& [argument, shown] : cases) {
        SCOPED_TRACE(argument);
        workDir = argument.rfind("../", 0) == 0 ? dir / "work" : fs::path();
        RunResult run = Run("zelsever", {argument});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.transcript,
                  std::vector<Json>{Box("CHYBA! Název zálohy " + shown +
                                            " nemá příponu, nelze z něj odvodit název složky!",
                                        16)});
        EXPECT_EQ(dataBelow(), before);  // nothing created
    }
    workDir.clear();
    RunResult run;

    // Too long to hold: refused when opened, never cut to a shorter path.
    std::string longName(200, 'z');
    fs::create_directory(dir / longName);
    std::string longBase = longName + "/" + std::string(60, 'y') + ".ze";
    SectionsNamed({"A"}).WriteParts(dir / longBase);
    run = Run("zelsever", {longBase + "0"});
    ASSERT_EQ(BoxTexts(run).size(), 1u);
    EXPECT_EQ(BoxTexts(run)[0].rfind("CHYBA! Nelze otevřít soubor " + longName, 0), 0u);
    EXPECT_EQ(FilesBelow(dir / longName).size(), 4u);  // the part files only
}

TEST_F(Split, SectionPathPastTheLimitIsNeverCut) {
    SKIP_UNDER_WINE(
        "from the test's deep folder Windows' own limit of 260 bytes for the whole "
        "path refuses the short name too");
    // Folder of 220 bytes: a 32-character name makes the path 257 bytes, a short one fits.
    std::string base(220, 'f');
    Backup backup = SectionsNamed({std::string(32, 'N'), "K"});
    backup.WriteParts(dir / (base + ".ze"));
    RunResult run = Run("zelsever", {base + ".ze0"});
    std::vector<std::string> texts = BoxTexts(run);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("POZOR! Nelze vytvořit soubor " + base + "/NNNN", 0), 0u);
    EXPECT_EQ(texts[1], "POZOR! Vytvořen pouze 1 z\u00A0celkového počtu 2 soubory!");
    EXPECT_EQ(FilesBelow(dir / base), std::set<std::string>{"K.zel"});
}

TEST_F(Split, OpenDialogChoosesTheBackup) {
    SectionsNamed({"A"}).WriteParts(dir / "zaloha.ze");
    answers = {"FILE zaloha"};  // the dialog adds its extension
    RunResult run = Run("zelsever", {});
    ASSERT_EQ(run.transcript.size(), 3u);
    EXPECT_EQ(run.transcript[0], (Json{{"type", "open"},
                                       {"title", "Rozdělit celkovou zálohu ZELa"},
                                       {"dir", ProgramPath(dir)},
                                       {"file", ""},
                                       {"filter", {"celkové zálohy ZELa (*.ze0)", "*.ze0"}},
                                       {"defext", ".ze0"},
                                       {"flags", 4100},
                                       {"answer", ProgramPath(dir / "zaloha.ze0")}}));
    EXPECT_EQ(run.transcript[2], Shell(ProgramPath(dir / "zaloha")));
    EXPECT_TRUE(fs::exists(dir / "zaloha" / "A.zel"));

    answers = {"CANCEL"};
    run = Run("zelsever", {});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["answer"], nullptr);
}

TEST_F(Split, CraftedNamesStayInsideTheFolder) {
    Backup backup = SectionsNamed(
        {"../../x", "..\\y", "/etc/z", "c:d", std::string("n\0l", 3), "..", "", "a?b*"});
    backup.WriteParts(dir / "zaloha.ze");
    std::set<std::string> before = FilesBelow(dir);
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Záloha úspěšně rozdělena na 8 souborů."});
    // Visible names only: a name's leading dots, and a blank name, are "_".
    EXPECT_EQ(FilesBelow(dir / "zaloha"),
              (std::set<std::string>{"___.._x.zel", "___y.zel", "_etc_z.zel", "c_d.zel", "n_l.zel",
                                     "__.zel", "_.zel", "a_b_.zel"}));
    // Outside the folder only the run's own files are new.
    std::set<std::string> after = FilesBelow(dir);
    for (const std::string& file : after) {
        if (before.count(file) == 0 && file.rfind("zaloha", 0) != 0) {
            EXPECT_TRUE(file == "transcript.jsonl" || file == "stderr.txt" ||
                        file == "answers.txt" || file == "win.ini" || file == "state" ||
                        file == "state/zel")
                << file;
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "___.._x.zel"), backup.SectionFile(0));
}

// Each section gets a file of its own: a name that repeats, or that cleans to one taken
// already, is numbered; no section of the run replaces another, and the summary counts files.
TEST_F(Split, RepeatedAndHiddenNamesGetFilesOfTheirOwn) {
    Backup backup = SectionsNamed({"A", "A", "A/B", "A_B", ".", "..", "", "A (2)", "a"});
    backup.WriteParts(dir / "zaloha.ze");
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Záloha úspěšně rozdělena na 9 souborů."});
    // Found by the file, not by its spelling: where case counts for nothing (Windows), "a.zel"
    // is the file of the first "A", and "a (2).zel" that of the second.
    const std::string files[] = {
        "A.zel",       "A (2).zel",     "A_B.zel",
        "A_B (2).zel", "_.zel",         "__.zel",
        "_ (2).zel",   "A (2) (2).zel", UnderWine() ? "a (3).zel" : "a.zel"};
    std::set<std::string> expected;
    for (size_t i = 0; i < 9; ++i) {
        expected.insert(files[i]);
        EXPECT_EQ(ReadFileBytes(dir / "zaloha" / files[i]), backup.SectionFile(i)) << files[i];
    }
    EXPECT_EQ(FilesBelow(dir / "zaloha"), expected);
}

TEST_F(Split, BrokenEntryCostsOnlyItsOwnFile) {
    struct Case {
        const char* what;
        size_t start;
        size_t end;
    };
    const Case cases[] = {
        {"end past the image", 0xFFF00, 0x100001},
        {"start past the image", 0xFFFFFF, 0xFFFFFF},
        {"end below start", 1000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "zaloha");
        Backup backup;
        backup.AddSection("P", 512, 88);
        backup.AddEntry("Vadny", c.start, c.end);
        backup.AddEntry("C", 0xFFFFF, 0x100000);  // the image's last byte
        backup.AddSection("Q", 600, 100);
        backup.WriteParts(dir / "zaloha.ze");
        RunResult run = Run("zelsever", {"zaloha.ze0"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.transcript,
                  (std::vector<Json>{
                      Box("POZOR! Nelze vytvořit soubor " + ProgramPath("zaloha/Vadny.zel") +
                              " [kód 13]!",
                          48),
                      Box("POZOR! Vytvořeny pouze 3 z\u00A0celkového počtu 4 soubory!", 48),
                      Shell("zaloha")}));
        EXPECT_EQ(FilesBelow(dir / "zaloha"), (std::set<std::string>{"P.zel", "C.zel", "Q.zel"}));
        EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "C.zel").size(), 129u);
        EXPECT_EQ(ReadFileBytes(dir / "zaloha" / "Q.zel"), backup.SectionFile(3));
    }
}

TEST_F(Split, GarbageBackupWarnsAFewTimesThenSumsUpTheRest) {
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / ("smeti.ze" + std::to_string(part)),
                       std::string(kSlots[part + 1] - kSlots[part], 'A'));
    }
    RunResult run = Run("zelsever", {"smeti.ze0"});
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> texts = BoxTexts(run);
    // One entry every 80 bytes, all broken; the last lies partly past the image, its name cut.
    auto warning = [](const std::string& name) {
        return "POZOR! Nelze vytvořit soubor " + ProgramPath("smeti/" + name + ".zel") +
               " [kód 13]!";
    };
    // 13,108 entries: five warnings one by one, then one box for the rest, then the summary.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  warning(std::string(32, 'A')), warning(std::string(32, 'A')),
                  warning(std::string(32, 'A')), warning(std::string(32, 'A')),
                  warning(std::string(32, 'A')), "POZOR! Nelze vytvořit ještě 13103 soubory!",
                  "POZOR! Rozdělení zálohy selhalo!"}));
    EXPECT_TRUE(fs::is_empty(dir / "smeti"));
}

TEST_F(Split, FailedPartReadIsARuntimeErrorStop) {
    SKIP_UNDER_WINE("a part that opens but cannot be read is made from /proc/self/mem");
    // Reading a process's memory from offset 0 fails: a part file that opens but cannot be read.
    SectionsNamed({"A"}).WriteParts(dir / "zaloha.ze");
    fs::remove(dir / "zaloha.ze1");
    fs::create_symlink("/proc/self/mem", dir / "zaloha.ze1");
    RunResult run = Run("zelsever", {"zaloha.ze0"});
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["caption"], "Error");
    EXPECT_EQ(run.transcript[0]["style"], 0);
    std::string text = run.transcript[0]["text"];
    // The read fails with EIO, which the layer gives as 31, shown as 162.
    EXPECT_EQ(run.exitCode, 162);
    EXPECT_EQ(text.rfind("Runtime error 162 at 0x", 0), 0u);
    EXPECT_EQ(text.size(), std::string("Runtime error 162 at 0x12345678").size());
    EXPECT_FALSE(fs::exists(dir / "zaloha"));
}

}  // namespace
