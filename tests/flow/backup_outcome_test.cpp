// How backups end, told truly: a complete backup's name that leaves no room for four parts,
// and the whole transfer counted when a backup breaks, with where it broke and what to do
// next.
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

}  // namespace
