// Names that Windows-1250 cannot spell (ø, Cyrillic): the programs hold them with "?", and
// what they show keeps the "?", but every path built from such a name reaches the file
// system as the name really is.
#include <unistd.h>

#include "push_fixture.h"

namespace {

const std::string kName = "Smørrebrød";  // ø has no Windows-1250 form
const std::string kFolder = "Папка";     // nor has Cyrillic
const std::string kShownName = "Sm?rrebr?d";
const std::string kShownFolder = "?????";

class ForeignNames : public PushTest {
  protected:
    // Files below `root` whose names hold a "?": what a lost character would have left.
    bool AnyQuestionMarkBelow(const fs::path& root) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().filename().string().find('?') != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ForeignNames, ZelpullSavesUnderTheNameAndInTheFolderAsTheyAre) {
    fs::create_directories(dir / "device");
    WriteFileBytes(dir / "device" / "data", "zprava");

    // The name on the command line.
    Emulator sim = StartEmulator({"send", "device/data"});
    RunResult run = Run("zelpull", {kName + ".txt"}, sim.line);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / (kName + ".txt")), "zprava");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Soubor byl úspěšně přijat!"});

    // The current folder, the temporary folder and the name the save dialog proposes.
    fs::create_directories(dir / kFolder / "тмп");
    workDir = dir / kFolder;
    environment["TMPDIR"] = (dir / kFolder / "тмп").string();
    settings = "Hint=1\nReadTotalTimeoutConstant_In=150\n";
    answers = {"OK", "ACCEPT"};
    sim = StartEmulator({"--name", "ZPRAVA", "send", "device/data"});
    run = Run("zelpull", {}, sim.line);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / kFolder / "ZPRAVA.txt"), "zprava");
    ASSERT_EQ(run.transcript.size(), 2u);
    EXPECT_EQ(run.transcript[1]["dir"], dir.string() + "/" + kShownFolder + "/");
    EXPECT_EQ(run.transcript[1]["answer"], dir.string() + "/" + kShownFolder + "/ZPRAVA.txt");
    EXPECT_FALSE(AnyQuestionMarkBelow(dir)) << run.errorOutput;
}

TEST_F(ForeignNames, ZelpushSendsATextAndEveryPartOfABackup) {
    WriteFileBytes(dir / (kName + ".txt"), "text");
    Pushed pushed = Push({kName + ".txt"}, {"take", "got.txt"});
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "text");
    EXPECT_EQ(BoxTexts(pushed.run), std::vector<std::string>{kSent});

    // The parts differ from the name given in their last character only.
    fs::create_directories(dir / kFolder);
    std::vector<std::string> parts;
    for (int part = 0; part < 4; ++part) {
        parts.push_back(PatternBytes(200 + part, 30 + part));
        WriteFileBytes(dir / kFolder / (kName + ".ze" + std::to_string(part)), parts.back());
    }
    answers = {"OK"};
    pushed = Push({"/b", kFolder + "/" + kName + ".ze2"}, {"take", "g0", "g1", "g2", "g3"});
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / ("g" + std::to_string(part))), parts[part]) << part;
    }
    EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
}

TEST_F(ForeignNames, MessagesShowTheNameWithQuestionMarks) {
    Pushed pushed = Push({kName + ".txt"}, {"--wait", "2", "take", "got"});
    EXPECT_EQ(BoxTexts(pushed.run), std::vector<std::string>{"CHYBA! Nelze otevřít soubor " +
                                                             kShownName + ".txt [kód 2]!"});
}

}  // namespace
