// Zelpull's flow around the transfer: naming from the end frame, saving with and without the
// dialog, the folder marker, complete backups under the date name, and what is kept or deleted
// when a transfer breaks. No file that was there before the run is ever lost.
#include <ctime>

#include "receiver_fixture.h"

namespace {

TEST_F(ReceiverFlow, NamedTextIsSavedWithoutAskingWhenHintIsOff) {
    RunResult run = Receive("zprava", {"--name", "ZPRAVA"}, {});
    EXPECT_EQ(ReadFileBytes(dir / "ZPRAVA.txt"), "zprava");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));
    EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{"ZPRAVA.txt"});
}

TEST_F(ReceiverFlow, HintOnOffersTheNameInTheSaveDialog) {
    settings = "Hint=1\nReadTotalTimeoutConstant_In=150\n";
    answers = {"OK", "ACCEPT"};
    RunResult run = Receive("zprava", {"--name", "ZPRAVA"}, {});
    ASSERT_EQ(run.transcript.size(), 2u);
    const Json& dialog = run.transcript[1];
    EXPECT_EQ(dialog["type"], "save");
    EXPECT_EQ(dialog["title"], "Soubor z ZELa uložit jako");
    EXPECT_EQ(dialog["file"], "ZPRAVA.txt");
    EXPECT_EQ(dialog["dir"], Folder());
    EXPECT_EQ(dialog["flags"], 34822);
    EXPECT_EQ(dialog["defext"], "txt");
    EXPECT_EQ(dialog["filter"],
              Json::array({"textové soubory (*.txt)", "*.txt", "všechny soubory (*.*)", "*.*"}));
    EXPECT_EQ(ReadFileBytes(dir / "ZPRAVA.txt"), "zprava");
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));  // and no success message after the dialog
}

TEST_F(ReceiverFlow, ExistingFileIsNeverReplacedWithoutTheDialog) {
    WriteFileBytes(dir / "ZPRAVA.txt", "older");
    answers = {"FILE jina.txt"};
    RunResult run = Receive("newer", {"--name", "ZPRAVA"}, {});
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["file"], "ZPRAVA.txt");
    EXPECT_EQ(ReadFileBytes(dir / "ZPRAVA.txt"), "older");
    EXPECT_EQ(ReadFileBytes(dir / "jina.txt"), "newer");
}

TEST_F(ReceiverFlow, NamesFromTheDeviceBecomeSafeFileNames) {
    struct Case {
        std::string name;
        const char* mode;
        std::string file;
    };
    const Case cases[] = {
        {"A/B:C", "", "A_B_C.txt"},
        {"dopis.TXT", "", "dopis.TXT"},
        {"ABC", "", "ABC.txt"},
        {"a.txt.b", "", "a.txt.b.txt"},
        {"x\"*<>?|\\", "", "x_______.txt"},
        {"../../etc/passwd", "", ".._.._etc_passwd.txt"},
        {"Poznámky Žluťoučké", "", "Poznámky Žluťoučké.txt"},  // CP852 on the wire
        {"ODDIL", "/f", "ODDIL.zel"},
        {"oddil.Zel", "/f", "oddil.Zel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        if (*c.mode != '\0') {
            arguments.push_back(c.mode);
        }
        RunResult run = Receive("data", {"--name", c.name}, arguments);
        EXPECT_EQ(ReadFileBytes(dir / c.file), "data");
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{c.file});
        fs::remove(dir / c.file);
    }
}

TEST_F(ReceiverFlow, WithoutANameTheDialogStartsEmpty) {
    for (const std::vector<std::string>& nameOptions :
         {std::vector<std::string>{"--no-name"}, std::vector<std::string>{"--name", "   "}}) {
        answers = {"FILE vlastni"};
        RunResult run = Receive("data", nameOptions, {});
        ASSERT_EQ(run.transcript.size(), 1u);
        EXPECT_EQ(run.transcript[0]["file"], "");
        EXPECT_EQ(ReadFileBytes(dir / "vlastni.txt"), "data");
        fs::remove(dir / "vlastni.txt");
    }
}

TEST_F(ReceiverFlow, FolderMarkerNamesTheOutputFolder) {
    fs::create_directories(dir / "Data");
    WriteFileBytes(dir / "Data" / "x.$Zelpull$", "");
    RunResult run = Receive("data", {"--name", "ZPRAVA"}, {"Data/x.$Zelpull$"});
    EXPECT_FALSE(fs::exists(dir / "Data" / "x.$Zelpull$"));
    EXPECT_EQ(ReadFileBytes(dir / "Data" / "ZPRAVA.txt"), "data");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});

    // Without a name the dialog opens in the marker's folder.
    answers = {"CANCEL", "YES"};
    WriteFileBytes(dir / "Data" / "y.$Zelpull$", "");
    run = Receive("data", {"--no-name"}, {"Data/y.$Zelpull$"});
    ASSERT_GE(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["dir"], "Data/");
}

TEST_F(ReceiverFlow, OnlyTheFileItselfIsAFolderMarker) {
    // A folder whose name carries the marker text holds real files: the name is a receive
    // target, and nothing is deleted when the port then fails.
    fs::create_directories(dir / "proj.$Zelpull$");
    WriteFileBytes(dir / "proj.$Zelpull$" / "dopis.txt", "older");
    RunResult failed = Run("zelpull", {"proj.$Zelpull$/dopis.txt"}, (dir / "no-device").string());
    EXPECT_EQ(ReadFileBytes(dir / "proj.$Zelpull$" / "dopis.txt"), "older");
    ASSERT_EQ(BoxTexts(failed).size(), 1u);
    EXPECT_EQ(BoxTexts(failed)[0].rfind("CHYBA!", 0), 0u);

    RunResult run = Receive("data", {"--name", "ZPRAVA"}, {"proj.$Zelpull$/dopis.txt"});
    EXPECT_EQ(ReadFileBytes(dir / "proj.$Zelpull$" / "dopis.txt"), "data");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_FALSE(fs::exists(dir / "proj.$Zelpull$" / "ZPRAVA.txt"));

    // The marker text anywhere in the file's own name still makes it a marker.
    WriteFileBytes(dir / "proj.$Zelpull$" / "z.$Zelpull$.txt", "");
    run = Receive("data", {"--name", "ZPRAVA"}, {"proj.$Zelpull$/z.$Zelpull$.txt"});
    EXPECT_FALSE(fs::exists(dir / "proj.$Zelpull$" / "z.$Zelpull$.txt"));
    EXPECT_EQ(ReadFileBytes(dir / "proj.$Zelpull$" / "ZPRAVA.txt"), "data");
}

TEST_F(ReceiverFlow, CompleteBackupIsNamedByDateBeforeThePortOpens) {
    const std::string today = Today();

    answers = {"CANCEL"};
    WriteFileBytes(dir / "device" / "data", "x");
    Emulator sim = StartEmulator({"--wait", "2", "send", "device/data"});
    RunResult cancelled = Run("zelpull", {"/b"}, sim.line);
    EXPECT_EQ(FinishEmulator(sim).summary["requests"], 0);
    ASSERT_EQ(cancelled.transcript.size(), 1u);
    EXPECT_EQ(cancelled.transcript[0]["title"], "Přijmout z\u00A0ZELa přes COM1");
    EXPECT_EQ(cancelled.transcript[0]["file"], today);
    EXPECT_EQ(cancelled.transcript[0]["defext"], "ze0");
    EXPECT_EQ(cancelled.exitCode, 0);

    answers = {"ACCEPT"};
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "device/p" + std::to_string(part);
        WriteFileBytes(dir / name, "part " + std::to_string(part));
        simArguments.push_back(name);
    }
    sim = StartEmulator(simArguments);
    RunResult run = Run("zelpull", {"/b"}, sim.line);
    FinishEmulator(sim);
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / (std::string(today) + ".ze" + std::to_string(part))),
                  "part " + std::to_string(part));
    }
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
}

TEST_F(ReceiverFlow, BrokenTransfersKeepWhatWasThereBefore) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> faults;
        std::vector<std::string> answers;
        std::vector<std::string> boxes;
    };
    const std::string question =
        "POZOR! Z\u00A0ZELa bylo přijato pouze 128 bajtů!\n\nChcete neúplný soubor uložit?";
    const Case cases[] = {
        {{"cil.txt"}, {"silence:0"}, {}, {kNoData}},
        {{"cil.txt"}, {"silence:1"}, {"NO"}, {question}},
        {{"cil.txt"}, {"silence:1"}, {"YES", "CANCEL"}, {question}},
        {{"/f", "cil.txt"}, {"silence:1"}, {}, {BrokenAfter(128)}},
        {{"/f", "cil.txt"}, {"silence:0"}, {}, {kNoData}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + c.faults[0]);
        WriteFileBytes(dir / "cil.txt", "what was there");
        answers = c.answers;
        RunResult run = Receive(PatternBytes(300), {"--no-name"}, c.arguments, c.faults);
        EXPECT_EQ(BoxTexts(run), c.boxes);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir / "cil.txt"), "what was there");
        EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{"cil.txt"});
    }
}

TEST_F(ReceiverFlow, BrokenCompleteBackupKeepsTheOlderBackup) {
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / ("z.ze" + std::to_string(part)), "older " + std::to_string(part));
    }
    std::vector<std::string> simArguments = {"--fault", "silence:5", "send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "device/p" + std::to_string(part);
        WriteFileBytes(dir / name, PatternBytes(200, part));
        simArguments.push_back(name);
    }
    // Frames: part 0 = 0..2, part 1 = 3..5: the end frame of part 1 never comes.
    Emulator sim = StartEmulator(simArguments);
    RunResult run = Run("zelpull", {"/b", "z.ze0"}, sim.line);
    FinishEmulator(sim);
    // Bytes came: deleted, and the user told so (all parts so far counted), with the exit code
    // of a run that ended.
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{BrokenAfter(400)});
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["style"], 48);
    EXPECT_EQ(run.exitCode, 0);
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / ("z.ze" + std::to_string(part))),
                  "older " + std::to_string(part));
    }
    EXPECT_EQ(LeftFiles(dir), (std::vector<std::string>{"z.ze0", "z.ze1", "z.ze2", "z.ze3"}));

    // The third part breaks before any data: what the parts before it brought still counts.
    simArguments[1] = "silence:6";
    sim = StartEmulator(simArguments);
    run = Run("zelpull", {"/b", "z.ze0"}, sim.line);
    FinishEmulator(sim);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{BrokenAfter(400)});
    EXPECT_EQ(ReadFileBytes(dir / "z.ze0"), "older 0");
}

TEST_F(ReceiverFlow, IncompleteTextCanBeSavedUnderItsOwnOrAnotherName) {
    answers = {"YES", "ACCEPT"};
    std::string data = PatternBytes(300);
    RunResult run = Receive(data, {"--no-name"}, {"cil.txt"}, {"silence:2"});
    ASSERT_EQ(run.transcript.size(), 2u);
    EXPECT_EQ(run.transcript[1]["title"], "Neúplný soubor z ZELa uložit jako");
    EXPECT_EQ(run.transcript[1]["file"], "cil.txt");
    EXPECT_EQ(ReadFileBytes(dir / "cil.txt"), data.substr(0, 256));

    // Into a folder that does not exist: the warning, and the part stays as the target.
    answers = {"YES", "FILE chybi/x.txt"};
    run = Receive(data, {"--no-name"}, {"novy.txt"}, {"silence:1"});
    EXPECT_EQ(BoxTexts(run).back(),
              "POZOR! Nelze uložit soubor " + Folder() + "chybi/x.txt [kód 3]!");
    EXPECT_EQ(run.transcript.back()["style"], 48);
    EXPECT_EQ(ReadFileBytes(dir / "novy.txt"), data.substr(0, 128));

    // From the temporary file, the dialog proposes the date name in the output folder, never
    // the private temporary folder; the name as proposed lands there.
    const std::string today = Today();
    for (const std::string answer : {"FILE castecny.txt", "ACCEPT"}) {
        answers = {"YES", answer};
        run = Receive(data, {"--no-name"}, {}, {"silence:1"});
        EXPECT_EQ(run.transcript[1]["file"], today);
        EXPECT_EQ(run.transcript[1]["dir"], Folder());
        std::string saved = answer == "ACCEPT" ? today + ".txt" : "castecny.txt";
        EXPECT_EQ(ReadFileBytes(dir / saved), data.substr(0, 128));
        EXPECT_TRUE(fs::is_empty(TemporaryFolder()));
    }
}

TEST_F(ReceiverFlow, SaveLoopComesBackUntilSavedOrDiscarded) {
    answers = {"FILE chybi/a.txt", "CANCEL", "NO", "ACCEPT"};
    RunResult run = Receive("data", {"--no-name"}, {});
    ASSERT_EQ(run.transcript.size(), 6u);
    EXPECT_EQ(run.transcript[1]["text"],
              "CHYBA! Nelze uložit soubor " + Folder() + "chybi/a.txt [kód 3]!");
    EXPECT_EQ(run.transcript[1]["style"], 16);
    EXPECT_EQ(run.transcript[2]["file"], Folder() + "chybi/a.txt");  // from the chosen path
    EXPECT_EQ(run.transcript[3]["text"], kDiscard);
    EXPECT_EQ(run.transcript[3]["style"], 308);                      // 52 with No as the default
    EXPECT_EQ(run.transcript[4]["file"], Folder() + "chybi/a.txt");  // the last name again
    // ACCEPT of a path in a missing folder fails once more; the scripted answers run out.
    EXPECT_EQ(run.transcript[5]["style"], 16);
    EXPECT_EQ(run.exitCode, 125);
    // The run's own temporary file goes with its end, unanswered too; nothing else was made.
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));
    EXPECT_TRUE(LeftFiles(dir).empty());

    answers = {"CANCEL", "YES"};
    run = Receive("data", {"--no-name"}, {});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kDiscard});
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));
    EXPECT_TRUE(LeftFiles(dir).empty());
}

TEST_F(ReceiverFlow, UnwritableTargetFailsBeforeTheFirstRequest) {
    if (geteuid() == 0) {
        // Root writes everywhere; a folder in place of the target shows the same path.
        fs::create_directories(dir / "cil.txt");
    } else {
        WriteFileBytes(dir / "cil.txt", "read only");
        fs::permissions(dir / "cil.txt", fs::perms::owner_read);
    }
    WriteFileBytes(dir / "device" / "data", "data");
    Emulator sim = StartEmulator({"--wait", "1", "send", "device/data"});
    RunResult run = Run("zelpull", {"cil.txt"}, sim.line);
    EXPECT_EQ(BoxTexts(run),
              std::vector<std::string>{"CHYBA! Nelze vytvořit soubor cil.txt [kód 5]!"});
    EXPECT_EQ(FinishEmulator(sim).summary["requests"], 0);
}

// A backup name whose last character is the highest one (˙, byte 0xFF) gives one file:
// raised past it, the character would become a zero byte that cuts the path, and the next
// part would be written over "zaloha.z" (and its staging file over ".zaloha.z"). The device's
// other parts are taken and kept nowhere.
TEST_F(ReceiverFlow, BackupNameEndingInTheHighestCharacterTakesOnePart) {
    WriteFileBytes(dir / "zaloha.z", "older");
    WriteFileBytes(dir / ".zaloha.z", "hidden");
    WriteFileBytes(dir / "device" / "data", "backup");
    WriteFileBytes(dir / "device" / "next", "more");
    Emulator sim = StartEmulator({"send", "device/data", "device/next"});
    RunResult run = Run("zelpull", {"/b", "zaloha.z\u02D9"}, sim.line);
    EmulatorReport report = FinishEmulator(sim);
    EXPECT_EQ(report.summary["files"], 2);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_EQ(ReadFileBytes(dir / "zaloha.z\u02D9"), "backup");
    EXPECT_EQ(ReadFileBytes(dir / "zaloha.z"), "older");
    EXPECT_EQ(ReadFileBytes(dir / ".zaloha.z"), "hidden");
    EXPECT_EQ(LeftFiles(dir),
              (std::vector<std::string>{".zaloha.z", "zaloha.z", "zaloha.z\u02D9"}));
}

}  // namespace
