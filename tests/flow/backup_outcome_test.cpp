// How backups end, told truly: a complete backup's name that leaves no room for four parts,
// the whole transfer counted when a backup breaks (both directions) with where it broke and
// what to do next, and a backup sent in the other backup mode asked about first.
#include "push_fixture.h"
#include "receiver_fixture.h"

namespace {

const char* const kRetryReceive =
    "Zkontrolujte kabel a převodník a přenos opakujte: spusťte příjem znovu a na ZELu znovu "
    "zvolte zálohování.";

class BackupReceive : public ReceiverFlow {
  protected:
    // The device sends four parts of the given sizes (device/p0..p3), with `faults`.
    RunResult ReceiveParts(const std::vector<size_t>& sizes,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& faults = {}) {
        std::vector<std::string> simArguments;
        for (const std::string& fault : faults) {
            simArguments.insert(simArguments.end(), {"--fault", fault});
        }
        simArguments.push_back("send");
        for (size_t part = 0; part < sizes.size(); ++part) {
            std::string name = "device/p" + std::to_string(part);
            WriteFileBytes(dir / name, PartBytes(part, sizes[part]));
            simArguments.push_back(name);
        }
        Emulator sim = StartEmulator(simArguments);
        RunResult run = Run("zelpull", arguments, sim.line, 60000);
        last = FinishEmulator(sim);
        return run;
    }
    static std::string PartBytes(size_t part, size_t size) {
        return PatternBytes(size, 30 + static_cast<unsigned>(part));
    }
};

// The name typed on the command line decides which files the device's four parts go to. One
// without an extension gets ".ze0"; one that ends in "0" stays as it is; one whose extension
// leaves room for fewer parts keeps only those, and the device still sends the rest, so that
// it ends its transfer instead of waiting.
TEST_F(BackupReceive, EveryPartGetsAFileOrTheRunSaysWhichDidNot) {
    struct Case {
        std::string name;
        std::vector<std::string> files;  // the device's parts 0, 1, ... in this order
        const char* partsNotKept;        // the sentence below the box, or nullptr
    };
    const Case cases[] = {
        {"zkouska", {"zkouska.ze0", "zkouska.ze1", "zkouska.ze2", "zkouska.ze3"}, nullptr},
        {"zaloha0", {"zaloha0", "zaloha1", "zaloha2", "zaloha3"}, nullptr},
        {"zkouska.bak", {"zkouska.bak"}, "ZEL poslal ještě 3 části, které se neuložily."},
        {"zkouska.ze2",
         {"zkouska.ze2", "zkouska.ze3"},
         "ZEL poslal ještě 2 části, které se neuložily."},
        {"zkouska.ze3", {"zkouska.ze3"}, "ZEL poslal ještě 3 části, které se neuložily."},
    };
    const std::vector<size_t> sizes = {300, 1000, 129, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : LeftFiles(dir)) {
            fs::remove(dir / file);
        }
        RunResult run = ReceiveParts(sizes, {"/b", c.name});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(LeftFiles(dir), expected);
        for (size_t part = 0; part < c.files.size(); ++part) {
            EXPECT_EQ(ReadFileBytes(dir / c.files[part]), PartBytes(part, sizes[part])) << part;
        }
        // The device got to the end of its backup either way.
        EXPECT_EQ(last.summary["end"], "done");
        EXPECT_EQ(last.summary["files"], 4);
        const std::string why = "Úplná záloha potřebuje jméno končící na 0";
        if (c.partsNotKept == nullptr) {
            EXPECT_EQ(run.errorOutput.find(why), std::string::npos) << run.errorOutput;
        } else {
            EXPECT_NE(run.errorOutput.find(why), std::string::npos) << run.errorOutput;
            EXPECT_NE(run.errorOutput.find(c.partsNotKept), std::string::npos) << run.errorOutput;
        }
    }
}

// A broken backup's box counts what came in the whole transfer, all parts so far, and below
// it says in which part it broke, in the sizes the progress showed, and what to do next.
TEST_F(BackupReceive, BrokenBackupCountsTheWholeTransfer) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<size_t> sizes;
        std::string fault;
        std::string box;
        std::string explanation;  // "" for none
    };
    // Frames: part 0 = 0..16 (16 data frames), part 1 = 17..41 (24), part 2 = 42..74 (32).
    const std::vector<size_t> backup = {2048, 3000, 4000, 100};
    const Case cases[] = {
        {"ten frames into the third part",
         {"/b", "z.ze0"},
         backup,
         "silence:52",
         BrokenAfter(2048 + 3000 + 1280),
         "Přenos se přerušil v části 3 ze 4, z níž přišlo 1 kB; celkem přišlo 6 kB z 1,0 MB. " +
             std::string(kRetryReceive)},
        // Two parts came: that is no "no data", although the third brought none.
        {"before the first frame of the third part",
         {"/b", "z.ze0"},
         backup,
         "silence:42",
         BrokenAfter(2048 + 3000),
         "Přenos se přerušil v části 3 ze 4, z níž přišlo 0 B; celkem přišlo 4 kB z 1,0 MB. " +
             std::string(kRetryReceive)},
        {"a section", {"/f", "o.zel"}, {300}, "silence:1", BrokenAfter(128), kRetryReceive},
        {"nothing at all", {"/b", "z.ze0"}, backup, "silence:0", kNoData, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult run = ReceiveParts(c.sizes, c.arguments, {c.fault});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{c.box});
        EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{});
        if (c.explanation.empty()) {
            EXPECT_EQ(run.errorOutput.find(kRetryReceive), std::string::npos) << run.errorOutput;
        } else {
            EXPECT_NE(run.errorOutput.find(c.explanation), std::string::npos) << run.errorOutput;
        }
    }
}

class BackupSend : public PushTest {};

// A broken send says below its box how far it got, of the part and of the whole backup, and
// what to do next: after a complete backup the device's memories were being restored.
TEST_F(BackupSend, BrokenSendTellsTheTotalAndTheNextStep) {
    const char* const kRestore =
        "ZEL právě obnovoval své paměti ze zálohy a obnova nedoběhla: zkontrolujte kabel a "
        "převodník a pošlete celou zálohu znovu; obnova je hotová, až přenos skončí hlášením o "
        "úspěchu.";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string fault;
        std::string box;
        std::string explanation;
    };
    // Blocks: part 0 = 0..16 (16 data blocks), part 1 = 17..41 (24), part 2 = 42..46 (4).
    const Case cases[] = {
        {"a text, 640 bytes taken",
         {"Dopis.txt"},
         "quiet:5",
         PartlySent(640),
         "Do ZELa přešlo 640 B z 1000 B. Zkontrolujte kabel a převodník a soubor pošlete znovu."},
        {"ten blocks into the second part",
         {"/b", "zaloha.ze0"},
         "quiet:27",
         PartlySent(1280),
         "Přenos se přerušil v části 2 ze 4, z níž do ZELa přešlo 1 kB z 2 kB; celkem přešlo "
         "3 kB z 5 kB. " +
             std::string(kRestore)},
        // The box speaks of the part alone; below it, what the two parts before brought.
        {"at the start of the third part",
         {"/b", "zaloha.ze0"},
         "quiet:42",
         kNothingSent,
         "Přenos se přerušil v části 3 ze 4, z níž do ZELa přešlo 0 B z 500 B; celkem přešlo "
         "4 kB z 5 kB. " +
             std::string(kRestore)},
    };
    WriteFileBytes(dir / "Dopis.txt", PatternBytes(1000, 7));
    const size_t sizes[] = {2048, 3000, 500, 100};
    for (size_t part = 0; part < 4; ++part) {
        WriteFileBytes(dir / ("zaloha.ze" + std::to_string(part)),
                       PatternBytes(sizes[part], 40 + static_cast<unsigned>(part)));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = {"OK"};  // the instruction box of a backup named on the command line
        Pushed pushed =
            Push(c.arguments, {"--fault", c.fault, "take", "got0", "got1", "got2", "got3"});
        EXPECT_EQ(pushed.run.exitCode, 0);
        std::vector<std::string> boxes = BoxTexts(pushed.run);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), c.box);
        EXPECT_NE(pushed.run.errorOutput.find(c.explanation), std::string::npos)
            << pushed.run.errorOutput;
    }
}

// A name whose extension is the other backup mode's is asked about before anything is sent,
// with Ne the default; Ne ends the run before the port is touched.
TEST_F(BackupSend, OtherModesExtensionIsAskedAboutFirst) {
    const std::string partAsSection =
        " je část úplné zálohy, ne záloha oddílu!\n\nOpravdu jej chcete poslat do ZELa jako "
        "zálohu oddílu?";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> answers;
        std::string question;  // "" for none
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {{"/f", "x.ze0"}, {"NO"}, "POZOR! Soubor x.ze0" + partAsSection, {}},
        {{"/F", "X.ZE1"}, {"NO"}, "POZOR! Soubor X.ZE1" + partAsSection, {}},
        {{"/f", "x.ze0"}, {"YES", "OK"}, "POZOR! Soubor x.ze0" + partAsSection, {"x.ze0"}},
        {{"/f"},
         {"FILE x.ze0", "NO"},
         "POZOR! Soubor " + ProgramPath(dir / "x.ze0") + partAsSection,
         {}},
        {{"/b", "x.zel"},
         {"NO"},
         "POZOR! Soubor x.zel je záloha oddílu, ne část úplné zálohy!\n\nOpravdu chcete poslat "
         "do ZELa úplnou zálohu x.ze0 až x.ze3?",
         {}},
        {{"/f", "x.zel"}, {"OK"}, "", {"x.zel"}},
        {{"/b", "x.ze2"}, {"OK"}, "", {"x.ze0", "x.ze1", "x.ze2", "x.ze3"}},
    };
    for (const char* name : {"x.ze0", "x.ze1", "x.ze2", "x.ze3", "x.zel", "X.ZE1"}) {
        WriteFileBytes(dir / name, std::string("data of ") + name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + c.answers.front());
        answers = c.answers;
        std::vector<std::string> device = {"--wait", "2", "take"};
        for (size_t file = 0; file < std::max<size_t>(c.sent.size(), 1); ++file) {
            device.push_back("got" + std::to_string(file));
            fs::remove(dir / device.back());
        }
        Pushed pushed = Push(c.arguments, device);
        EXPECT_EQ(pushed.run.exitCode, 0);
        std::vector<Json> questions;
        for (const Json& entry : pushed.run.transcript) {
            if (entry["type"] == "box" && entry["style"] != 1 && entry["style"] != 64) {
                questions.push_back(entry);
            }
        }
        if (c.question.empty()) {
            EXPECT_TRUE(questions.empty());
        } else {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0]["text"], c.question);
            EXPECT_EQ(questions[0]["style"], 52 | 0x100);  // Ne the default
        }
        EXPECT_EQ(pushed.device.summary["files"], c.sent.size());
        for (size_t file = 0; file < c.sent.size(); ++file) {
            EXPECT_EQ(ReadFileBytes(dir / ("got" + std::to_string(file))),
                      "data of " + c.sent[file]);
        }
    }
}

}  // namespace
