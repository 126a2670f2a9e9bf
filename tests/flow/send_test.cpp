// Zelpush's send protocol against the emulated device: blocks, end blocks and name blocks in
// every mode, refusals, seeks, and the device falling silent.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "push_fixture.h"

namespace {

class Send : public PushTest {};

struct ModeCase {
    const char* name;
    std::vector<std::string> switches;
    std::vector<std::string> files;  // the part files in order
};

TEST_F(Send, FilesOfEachModeGoOverBlockByBlock) {
    const ModeCase modes[] = {
        {"text", {}, {"Dopis.txt"}},
        {"section", {"/f"}, {"oddil.zel"}},
        {"complete backup", {"/b"}, {"zaloha.ze0", "zaloha.ze1", "zaloha.ze2", "zaloha.ze3"}},
    };
    for (const ModeCase& mode : modes) {
        for (size_t size : {0u, 256u, 300u}) {
            SCOPED_TRACE(std::string(mode.name) + ", " + std::to_string(size) + " bytes");
            answers = {"OK"};  // backups named on the command line show the instruction box
            std::vector<std::string> device = {"take"};
            std::vector<Exchange> expected;
            for (size_t part = 0; part < mode.files.size(); ++part) {
                std::string data = PatternBytes(size, static_cast<unsigned>(size + part));
                WriteFileBytes(dir / mode.files[part], data);
                device.push_back("got" + std::to_string(part));
                std::vector<Exchange> file = ExpectedExchanges(
                    data, mode.switches.empty() ? NameBlockBytes("Dopis") : kZeroBlock);
                expected.insert(expected.end(), file.begin(), file.end());
            }
            std::vector<std::string> arguments = mode.switches;
            arguments.push_back(mode.files[0]);
            Pushed pushed = Push(arguments, device);

            EXPECT_EQ(pushed.run.exitCode, 0);
            EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
            EXPECT_EQ(pushed.exchanges, expected);
            EXPECT_EQ(pushed.device.summary["end"], "done");
            EXPECT_EQ(pushed.device.summary["files"], mode.files.size());
            EXPECT_EQ(pushed.device.summary["acknowledges"], expected.size());
            EXPECT_EQ(pushed.device.summary["requests"], expected.size());
            for (size_t part = 0; part < mode.files.size(); ++part) {
                EXPECT_EQ(ReadFileBytes(dir / ("got" + std::to_string(part))),
                          ReadFileBytes(dir / mode.files[part]));
            }
        }
    }
}

struct RefusalCase {
    const char* fault;
    std::vector<unsigned> counts;  // as the device received them
    unsigned repeats;
    std::vector<size_t> again;  // exchanges that repeat the one before them
};

TEST_F(Send, RefusedBlocksAreSentAgainAndARefusedEndBlockStillEnds) {
    settings += "Debug=1\n";
    const RefusalCase cases[] = {
        {"refuse:1:2", {128, 128, 128, 128, 44, 0}, 2, {2, 3}},
        {"refuse:2", {128, 128, 44, 44, 0}, 1, {3}},
        {"refuse:3", {128, 128, 44, 0}, 1, {}},  // the end block
    };
    std::string data = PatternBytes(300, 3);
    WriteFileBytes(dir / "oddil.zel", data);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.fault);
        answers = {"OK"};
        Pushed pushed = Push({"/f", "oddil.zel"}, {"--fault", c.fault, "take", "got.zel"});
        std::vector<unsigned> counts;
        for (const Exchange& exchange : pushed.exchanges) {
            counts.push_back(exchange.count);
        }
        EXPECT_EQ(counts, c.counts);
        for (size_t at : c.again) {
            ASSERT_LT(at, pushed.exchanges.size());
            EXPECT_EQ(pushed.exchanges[at], pushed.exchanges[at - 1]) << at;
        }
        EXPECT_EQ(ReadFileBytes(dir / "got.zel"), data);
        EXPECT_EQ(pushed.device.summary["repeats"], c.repeats);
        std::vector<std::string> boxes = BoxTexts(pushed.run);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[1], kSent);
        // The report follows the outcome and counts every refusal.
        EXPECT_EQ(boxes[2].substr(boxes[2].find(", počet")),
                  ", počet opakování bloku " + std::to_string(c.repeats) + ".");
    }
}

TEST_F(Send, SeekMovesTheNextBlock) {
    // "s", 2, 0, "!" before the first request: the file goes from byte 256 on.
    std::string data = PatternBytes(1000, 5);
    WriteFileBytes(dir / "oddil.zel", data);
    answers = {"OK"};
    Pushed pushed = Push({"/f", "oddil.zel"}, {"--fault", "seek:0=2", "take", "got.zel"});
    std::vector<Exchange> expected = ExpectedExchanges(data.substr(256), kZeroBlock);
    EXPECT_EQ(pushed.exchanges, expected);
    EXPECT_EQ(pushed.device.summary["seeks"], 1);
    // The device placed what it took at the seek position.
    EXPECT_EQ(ReadFileBytes(dir / "got.zel"), std::string(256, '\0') + data.substr(256));
    EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
}

TEST_F(Send, SeekPastTheDataGetsTheEndBlockAndNothingFromBeyondTheFile) {
    // Block index 0xFFFF is byte 8,388,480: far past a 300-byte file.
    std::string data = PatternBytes(300, 6);
    const std::pair<std::vector<std::string>, std::string> modes[] = {
        {{"/f", "oddil.zel"}, kZeroBlock},
        {{"oddil.zel"}, NameBlockBytes("oddil.zel")},
    };
    WriteFileBytes(dir / "oddil.zel", data);
    for (const auto& [arguments, endBlock] : modes) {
        SCOPED_TRACE(arguments.size());
        answers = {"OK"};
        Pushed pushed = Push(arguments, {"--fault", "seek:0=0xFFFF", "take", "got"});
        EXPECT_EQ(pushed.exchanges, (std::vector<Exchange>{{0, endBlock}}));
        EXPECT_EQ(BoxTexts(pushed.run).back(), kNothingSent);
        EXPECT_EQ(ReadFileBytes(dir / "got"), "");
    }
}

struct BreakCase {
    const char* name;
    std::vector<std::string> device;  // options of zelsim
    std::string message;
    size_t exchanges;
    std::string kept;  // what the device took
};

TEST_F(Send, DeviceThatStopsLeavesAPartOrNothing) {
    std::string data = PatternBytes(1000, 7);
    WriteFileBytes(dir / "Dopis.txt", data);
    const BreakCase cases[] = {
        {"640 taken, then silence",
         {"--fault", "quiet:5"},
         PartlySent(640),
         5,
         data.substr(0, 640)},
        // Two blocks, a seek to block 5, two more blocks: 896 − 640 since the seek.
        {"seek to block 5, 256 taken, then silence",
         {"--fault", "seek:2=5", "--fault", "quiet:4"},
         PartlySent(256),
         4,
         data.substr(0, 256) + std::string(384, '\0') + data.substr(640, 256)},
        {"silence after a seek",
         {"--fault", "seek-silence:2=1"},
         kNothingSent,
         2,
         data.substr(0, 256)},
        {"a second seek", {"--fault", "second-seek:2=0"}, kNothingSent, 2, data.substr(0, 256)},
        // Before the program's first byte the device cannot see it go: it waits its --wait.
        {"never a request", {"--fault", "quiet:0", "--wait", "2"}, kNothingSent, 0, ""},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> device = c.device;
        device.insert(device.end(), {"take", "got.txt"});
        fs::remove(dir / "got.txt");
        Pushed pushed = Push({"Dopis.txt"}, device);
        EXPECT_EQ(pushed.run.exitCode, 0);
        ASSERT_EQ(pushed.run.transcript.size(), 1u);
        EXPECT_EQ(pushed.run.transcript[0]["text"], c.message);
        EXPECT_EQ(pushed.run.transcript[0]["style"], 48);
        EXPECT_EQ(pushed.exchanges.size(), c.exchanges);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), c.kept);
        EXPECT_EQ(pushed.device.summary["end"], c.exchanges > 0 ? "hung up" : "timed out");
    }
}

TEST_F(Send, SilentDeviceCostsOneReadTimeOutAndEmptyFileStillCounts) {
    settings += "Debug=1\n";
    WriteFileBytes(dir / "prazdny.txt", "");
    auto start = std::chrono::steady_clock::now();
    Pushed pushed = Push({"prazdny.txt"}, {"--wait", "2", "--fault", "quiet:0", "take", "got.txt"});
    auto elapsed = std::chrono::steady_clock::now() - start;
    // ReadTotalTimeoutConstant_Out of the settings, plus the multiplier for one byte.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1500));
    // Data length 0 is all there was to send.
    EXPECT_EQ(BoxTexts(pushed.run),
              (std::vector<std::string>{kSent,
                                        "Přenosová rychlost 0 bajtů za vteřinu, počet "
                                        "opakování bloku 0."}));
    EXPECT_TRUE(pushed.exchanges.empty());
}

struct NameCase {
    std::string file;      // created in the test folder
    std::string argument;  // as given to zelpush; empty: the file itself
    std::string name;      // as the device reads it
    std::string field;     // the name field in the device's code page
};

TEST_F(Send, TextTravelsUnderItsFileNameWithoutTxt) {
    const std::string forty = "Zapisky_z_porady_o_rozpoctu_na_rok_2025A";
    const NameCase cases[] = {
        {"texty/Dopis.txt", (dir / "texty/Dopis.txt").string(), "Dopis", "Dopis"},
        {"C:\\TEXTY\\Dopis.txt", "", "Dopis", "Dopis"},
        {"A:README", "", "README", "README"},
        {"poznamky.TXT.txt", "", "poznamky.TXT.txt", "poznamky.TXT.txt"},
        {"Dopis.TxT", "", "Dopis", "Dopis"},
        {".txt", "", "", ""},
        {"abc", "", "abc", "abc"},
        {forty, "", forty.substr(0, 32), forty.substr(0, 32)},
        {"Žluťoučký kůň.txt", "", "Žluťoučký kůň", "\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5"},  // CP852
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        if (UnderWine() && c.file.find(':') != std::string::npos) {
            continue;  // on Windows a drive, not a name the test can make a file of
        }
        fs::create_directories((dir / c.file).parent_path());
        WriteFileBytes(dir / c.file, "text");
        Pushed pushed = Push({c.argument.empty() ? c.file : c.argument}, {"take", "got.txt"});
        ASSERT_EQ(pushed.exchanges.size(), 2u);
        EXPECT_EQ(pushed.exchanges[1], (Exchange{0, NameBlockBytes(c.field)}));
        EXPECT_EQ(pushed.device.summary["name"], c.name);
        EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
    }
}

// The program's side of one end exchange, played straight on the line: the request read,
// the end block with `field` in its name field written, the device's answer read. False when
// any of it does not happen within five seconds.
bool SendEndBlock(const std::string& line, const std::string& field) {
    int fd = open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    auto readByte = [fd]() {
        pollfd ready{fd, POLLIN, 0};
        unsigned char byte = 0;
        return poll(&ready, 1, 5000) == 1 && read(fd, &byte, 1) == 1 ? int{byte} : -1;
    };
    bool done = false;
    if (fd >= 0 && readByte() == '!') {
        std::string exchange = std::string(1, '\0') + NameBlockBytes(field);
        done =
            write(fd, exchange.data(), exchange.size()) == static_cast<ssize_t>(exchange.size()) &&
            readByte() == '.';
    }
    if (fd >= 0) {
        close(fd);
    }
    return done;
}

// Characters in a UTF-8 text: the bytes that start one.
size_t Utf8Length(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The device's name field is in its own code page, whose bytes above 127 are no UTF-8: zelsim
// reports the name in UTF-8 in its JSON line whatever the bytes, every one of them standing
// for one character, and the session still ends as done.
TEST_F(Send, DeviceReportsAnyNameFieldInItsJsonLine) {
    struct FieldCase {
        std::string field;
        std::string name;  // empty: only one character for each byte
    };
    std::vector<FieldCase> cases = {
        // CP852 letters, and box lines that Windows-1250 has no letter for.
        {"P\xFD\xA1li\xE7 \xC9\xCD", "Příliš ??"},
    };
    for (int first = 0x80; first < 0x100; first += 32) {
        FieldCase every;  // every byte above 127, 32 to a field
        for (int b = first; b < first + 32; ++b) {
            every.field += static_cast<char>(b);
        }
        cases.push_back(every);
    }
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.field));
        Emulator sim = StartEmulator({"take", "got.txt"});
        EXPECT_TRUE(SendEndBlock(sim.line, c.field));
        EmulatorReport report = FinishEmulator(sim);
        ASSERT_FALSE(report.summary.is_discarded());
        EXPECT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.summary["end"], "done");
        ASSERT_TRUE(report.summary["name"].is_string());
        std::string name = report.summary["name"].get<std::string>();
        if (c.name.empty()) {
            EXPECT_EQ(Utf8Length(name), c.field.size()) << name;
        } else {
            EXPECT_EQ(name, c.name);
        }
    }
}

}  // namespace
