// What Zelpush sends to the device comes back through Zelpull byte for byte.
#include "push_fixture.h"

namespace {

// Runs both programs against the same emulated device, so a fault in either direction shows up as
// a byte difference in the file that comes back.
class RoundTrip : public PushTest {
  protected:
    // Sends `files` with zelpush, then has the device send what it took back to zelpull,
    // which saves it under `back`.
    void SendAndReceive(const std::vector<std::string>& switches,
                        const std::vector<std::string>& files,
                        const std::vector<std::string>& back) {
        // Both device commands name the same device-side files device0, device1 and so on, so part
        // N that zelpush delivered is exactly what the second emulator sends to zelpull.
        std::vector<std::string> take = {"take"};
        std::vector<std::string> send = {"send"};
        for (size_t i = 0; i < files.size(); ++i) {
            take.push_back("device" + std::to_string(i));
            send.push_back("device" + std::to_string(i));
        }
        std::vector<std::string> arguments = switches;
        // Only the first file is named; the summary's file count then checks that the program sent
        // every part of a backup itself.
        arguments.push_back(files[0]);
        answers = {"OK"};
        Pushed pushed = Push(arguments, take, 120000);
        EXPECT_EQ(BoxTexts(pushed.run).back(), "Soubor byl úspěšně přenesen!");
        EXPECT_EQ(pushed.device.summary["files"], files.size());

        Emulator sim = StartEmulator(send);
        arguments = switches;
        arguments.push_back(back[0]);
        RunResult received = Run("zelpull", arguments, sim.line, 120000);
        FinishEmulator(sim, 120000);
        EXPECT_EQ(BoxTexts(received).back(), "Soubor byl úspěšně přijat!");
        for (size_t i = 0; i < files.size(); ++i) {
            // Compared without printing: the files are large.
            EXPECT_TRUE(ReadFileBytes(dir / back[i]) == ReadFileBytes(dir / files[i])) << files[i];
        }
    }
};

TEST_F(RoundTrip, TextAndSectionBackup) {
    WriteFileBytes(dir / "Dopis.txt", PatternBytes(5000, 1));
    SendAndReceive({}, {"Dopis.txt"}, {"zpet.txt"});
    // 70001 bytes is 546 full blocks of 128 and 113 bytes over, so the last block is a short one.
    WriteFileBytes(dir / "oddil.zel", PatternBytes(70001, 2));
    SendAndReceive({"/f"}, {"oddil.zel"}, {"zpet.zel"});
}

TEST_F(RoundTrip, CompleteBackupOfOneMebibyte) {
    // The four sizes add up to 1,048,576 bytes, one mebibyte.
    const size_t sizes[] = {49152, 606208, 131072, 262144};
    std::vector<std::string> files;
    std::vector<std::string> back;
    for (int part = 0; part < 4; ++part) {
        files.push_back("zaloha.ze" + std::to_string(part));
        back.push_back("zpet.ze" + std::to_string(part));
        WriteFileBytes(dir / files.back(), PatternBytes(sizes[part], 30 + part));
    }
    SendAndReceive({"/b"}, files, back);
}

}  // namespace
