// Fault soak: many transfers in both directions and all three modes against zelsim, each with
// faults drawn at random, and every outcome checked against what the faults must lead to: a
// completed transfer byte for byte, a broken one with exactly the program's messages and
// leftovers, and no file that was there before the run lost.
//
// ZEL_SOAK_SEED sets the seed (printed at the start), ZEL_SOAK_COUNT the number of transfers
// in each direction; a failure names the seed and the transfer.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "backup_parts.h"
#include "harness.h"
#include "needed_tool.h"
#include "receiver_fixture.h"

namespace {

constexpr uint32_t kDefaultSeed = 20241212;
constexpr uint32_t kDefaultCount = 30;
// Short time-outs keep the soak fast; the faults are chosen so that no outcome hangs on
// timing (a late frame comes well inside the attempts, pieces well inside one time-out).
constexpr int kReadTimeoutInMs = 100;
constexpr int kReadTimeoutOutMs = 300;
constexpr int kLateMs = 250;
constexpr int kPiecesMs = 20;
// Far above what the faults of one transfer can cost: a run still going then has hung.
constexpr int kRunLimitMs = 20000;
// How long the device waits for the program's first byte (in seconds); a device that falls
// silent before it waits that long for the program to close the line.
const char* const kDeviceWait = "3";

const char* const kSent = "Soubor byl úspěšně přenesen!";
const char* const kNothingSent = "POZOR! Do ZELa nebyla přenesena žádná data!";
// The files each run of the harness writes into the folder itself.
const std::set<std::string> kHarnessFiles = {
    "device", "tmp", "state", "win.ini", "answers.txt", "transcript.jsonl", "stderr.txt"};

uint32_t EnvironmentNumber(const char* name, uint32_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0'
               ? static_cast<uint32_t>(std::strtoul(value, nullptr, 0))
               : fallback;
}

std::string PartlyReceived(uint32_t bytes) {
    return "POZOR! Z\u00A0ZELa bylo přijato pouze " + std::to_string(bytes) +
           " bajtů!\n\nChcete neúplný soubor uložit?";
}

std::string PartlySent(uint32_t bytes) {
    return "POZOR! Do ZELa přeneseno pouze " + std::to_string(bytes) + " bajtů!";
}

std::string FaultSpec(const std::string& kind, uint32_t block, const std::string& rest = "") {
    return kind + ":" + std::to_string(block) + rest;
}

class Soak : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        seed = EnvironmentNumber("ZEL_SOAK_SEED", kDefaultSeed);
        count = EnvironmentNumber("ZEL_SOAK_COUNT", kDefaultCount);
        std::cout << "soak: ZEL_SOAK_SEED=" << seed << " ZEL_SOAK_COUNT=" << count << std::endl;
        settings = "Hint=0\nReadTotalTimeoutConstant_In=" + std::to_string(kReadTimeoutInMs) +
                   "\nReadTotalTimeoutConstant_Out=" + std::to_string(kReadTimeoutOutMs) + "\n";
    }

    // A clean folder for the next transfer.
    void EmptyFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "device");
    }

    // What the run left in the folder, with each file's content, but for the harness's own.
    std::map<std::string, std::string> LeftFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (kHarnessFiles.count(name) == 0) {
                files[name] = ReadFileBytes(entry.path());
            }
        }
        return files;
    }

    // Nothing stays in the temporary folder: the temporary file is saved or deleted.
    bool TemporaryFolderIsEmpty() const {
        fs::path folder = dir / "tmp" / ("zel-" + std::to_string(getuid()));
        return !fs::exists(folder) || fs::is_empty(folder);
    }

    // The boxes but for the instruction box, and how many instruction boxes there were.
    static std::vector<std::string> OutcomeBoxes(const RunResult& run, int& instructions) {
        std::vector<std::string> texts;
        instructions = 0;
        for (const Json& entry : run.transcript) {
            if (entry["type"] != "box") {
                continue;
            }
            if (entry["style"] == 1) {
                ++instructions;
            } else {
                texts.push_back(entry["text"]);
            }
        }
        return texts;
    }

    uint32_t seed = kDefaultSeed;
    uint32_t count = kDefaultCount;
};

// ---- Device to PC: zelsim send, zelpull.

// What the device does to one frame: some bad attempts (a part of the frame, or one byte too
// many), then the frame whole (at once, late or in pieces) or no answer at all.
struct FrameFaults {
    std::vector<std::string> bad;  // "partial" or "oversize"
    std::string last;              // "", "pieces", "late" or "silence"
};

struct ReceiveScenario {
    int mode = 1;
    bool namedTarget = true;  // text mode: a file on the command line, or the temporary file
    std::vector<std::string> files;
    std::map<uint32_t, FrameFaults> faults;  // by frame of the session
    bool keepIncomplete = false;             // the answer to the incomplete-text question
    // The file there before the run: "plain", "private" (only its owner may read it) or
    // "twin" (a second name for it); a completed transfer keeps what it is.
    std::string existing = "plain";
};

// How the program must end: the frames are walked with the program's attempt counting.
struct ReceiveExpectation {
    bool complete = true;
    uint32_t byteCount = 0;      // of the reception that broke
    uint32_t transferBytes = 0;  // of all receptions, the one that broke included
};

ReceiveScenario DrawReceiveScenario(std::mt19937& random) {
    ReceiveScenario s;
    s.mode = 1 + static_cast<int>(random() % 3);
    s.namedTarget = s.mode != 1 || random() % 2 == 0;
    size_t files = s.mode == 3 ? 4 : 1;
    uint32_t frames = 0;
    for (size_t f = 0; f < files; ++f) {
        size_t size = random() % (s.mode == 3 ? 700 : 1500);
        s.files.push_back(PatternBytes(size, random()));
        frames += static_cast<uint32_t>((size + 127) / 128 + 1);
    }
    for (uint32_t frame = 0; frame < frames; ++frame) {
        if (random() % 100 >= 15) {
            continue;
        }
        FrameFaults faults;
        // Mostly a few bad attempts; now and then enough to use up the block's attempts.
        uint32_t bad = random() % 10 == 0 ? 6 : random() % 4;
        for (uint32_t i = 0; i < bad; ++i) {
            faults.bad.push_back(random() % 2 ? "partial" : "oversize");
        }
        uint32_t last = random() % 10;
        faults.last = last < 4 ? "" : last < 6 ? "pieces" : last < 8 ? "late" : "silence";
        // A late frame after eight attempts could come after the last read pass.
        if (faults.last == "late" && faults.bad.size() > 3) {
            faults.last = "";
        }
        s.faults[frame] = faults;
    }
    s.keepIncomplete = random() % 2 == 0;
    const char* const kinds[] = {"plain", "private", "twin"};
    s.existing = kinds[random() % 3];
    return s;
}

// Attempts per block: a bad frame costs 2 (its read pass and its repeat byte) and above 10
// the reception breaks; no answer at all breaks it too.
ReceiveExpectation ExpectReception(const ReceiveScenario& s) {
    ReceiveExpectation e;
    uint32_t frame = 0;
    uint32_t before = 0;  // the bytes of the files that came whole
    for (size_t f = 0; f < s.files.size(); ++f) {
        uint32_t written = 0;
        size_t size = s.files[f].size();
        for (size_t at = 0;; at += 128, ++frame) {
            auto faults = s.faults.find(frame);
            if (faults != s.faults.end() &&
                (faults->second.bad.size() >= 6 || faults->second.last == "silence")) {
                e.complete = false;
                e.byteCount = written;
                e.transferBytes = before + written;
                return e;
            }
            if (at >= size) {
                ++frame;
                break;
            }
            written += static_cast<uint32_t>(std::min<size_t>(128, size - at));
        }
        before += written;
    }
    return e;
}

std::vector<std::string> ReceiveFaultSpecs(const ReceiveScenario& s) {
    std::vector<std::string> faultTexts;
    for (const auto& [frame, faults] : s.faults) {
        for (const std::string& bad : faults.bad) {
            faultTexts.push_back(FaultSpec(bad, frame));
        }
        if (faults.last == "pieces") {
            faultTexts.push_back(FaultSpec("pieces", frame, "=" + std::to_string(kPiecesMs)));
        } else if (faults.last == "late") {
            faultTexts.push_back(FaultSpec("late", frame, "=" + std::to_string(kLateMs)));
        } else if (faults.last == "silence") {
            faultTexts.push_back(FaultSpec("silence", frame));
        }
    }
    return faultTexts;
}

std::string Describe(const ReceiveScenario& s, const std::vector<std::string>& faultTexts) {
    std::ostringstream text;
    text << "mode " << s.mode
         << (s.namedTarget ? ", named target (" + s.existing + " before)" : ", temporary file")
         << ", sizes";
    for (const std::string& file : s.files) {
        text << " " << file.size();
    }
    text << ", faults";
    for (const std::string& faultText : faultTexts) {
        text << " " << faultText;
    }
    return text.str();
}

TEST_F(Soak, DeviceSendsWithFaults) {
    std::mt19937 seeds(seed);
    for (uint32_t transfer = 0; transfer < count; ++transfer) {
        std::mt19937 random(seeds());
        ReceiveScenario s = DrawReceiveScenario(random);
        std::vector<std::string> faultTexts = ReceiveFaultSpecs(s);
        std::string description = "ZEL_SOAK_SEED=" + std::to_string(seed) + ", transfer " +
                                  std::to_string(transfer) + ": " + Describe(s, faultTexts);
        SCOPED_TRACE(description);
        EmptyFolder();

        // Files that are there before the run: the named target, one part of a backup.
        const std::string old = "was here before the run";
        std::vector<std::string> simArguments = {"--wait", kDeviceWait, "--name", "ZPRAVA"};
        for (const std::string& faultText : faultTexts) {
            simArguments.push_back("--fault");
            simArguments.push_back(faultText);
        }
        simArguments.push_back("send");
        for (size_t f = 0; f < s.files.size(); ++f) {
            std::string name = "device/file" + std::to_string(f);
            WriteFileBytes(dir / name, s.files[f]);
            simArguments.push_back(name);
        }
        std::vector<std::string> arguments;
        std::vector<std::string> targets;  // the files the transfer is to leave
        std::map<std::string, std::string> before;
        if (s.mode == 1 && s.namedTarget) {
            arguments = {"got.txt"};
            targets = {"got.txt"};
            before["got.txt"] = old;
        } else if (s.mode == 1) {
            targets = {"ZPRAVA.txt"};
        } else if (s.mode == 2) {
            arguments = {"/f", "got.zel"};
            targets = {"got.zel"};
            before["got.zel"] = old;
        } else {
            arguments = {"/b", "zaloha.ze0"};
            targets = {"zaloha.ze0", "zaloha.ze1", "zaloha.ze2", "zaloha.ze3"};
            before["zaloha.ze1"] = old;
        }
        for (const auto& [name, content] : before) {
            WriteFileBytes(dir / name, content);
        }
        const std::string existing = before.empty() ? "" : before.begin()->first;
        const auto privatePerms = fs::perms::owner_read | fs::perms::owner_write;
        if (!existing.empty() && s.existing == "private") {
            fs::permissions(dir / existing, privatePerms);
        } else if (!existing.empty() && s.existing == "twin") {
            fs::create_hard_link(dir / existing, dir / "twin");
        }

        ReceiveExpectation e = ExpectReception(s);
        std::cout << description << (e.complete ? ": complete" : ": broken") << std::endl;
        std::vector<std::string> boxes;
        std::map<std::string, std::string> left = before;
        answers.clear();
        if (e.complete) {
            boxes = {kReceived};
            for (size_t f = 0; f < targets.size(); ++f) {
                left[targets[f]] = s.files[f];
            }
        } else if (e.transferBytes == 0) {
            boxes = {kNoData};
        } else if (s.mode != 1) {
            boxes = {BrokenAfter(static_cast<int>(e.transferBytes))};
        } else {
            boxes = {PartlyReceived(e.byteCount)};
            answers = {s.keepIncomplete ? "YES" : "NO"};
            if (s.keepIncomplete) {
                answers.push_back("FILE part.txt");
                left["part.txt"] = s.files[0].substr(0, e.byteCount);
            }
        }

        if (!existing.empty() && s.existing == "twin") {
            left["twin"] = left[existing];
        }

        Emulator sim = StartEmulator(simArguments);
        RunResult run = Run("zelpull", arguments, sim.line, kRunLimitMs);
        FinishEmulator(sim, kRunLimitMs);
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        EXPECT_EQ(BoxTexts(run), boxes);
        EXPECT_EQ(LeftFiles(), left);
        EXPECT_TRUE(TemporaryFolderIsEmpty());
        if (!existing.empty() && s.existing == "private") {
            EXPECT_EQ(fs::status(dir / existing).permissions(), privatePerms);
        }
        if (HasFailure()) {
            break;
        }
    }
}

// ---- PC to device: zelsim take, zelpush.

// What the device does before one of its requests.
struct BlockFault {
    std::string kind;  // "refuse", "seek", "quiet", "second-seek", "seek-silence"
    uint32_t times = 1;
    uint32_t value = 0;
};

struct SendScenario {
    int mode = 1;
    std::vector<std::string> files;
    std::vector<std::pair<uint32_t, BlockFault>> faults;  // by block the device takes
};

// How the delivery must end, and what the device must have written for each file.
struct SendExpectation {
    std::string message;
    std::vector<std::optional<std::string>> outputs;
};

BlockFault DrawBlockFault(std::mt19937& random, size_t fileSize) {
    uint32_t blocks = static_cast<uint32_t>(fileSize / 128) + 2;
    uint32_t roll = random() % 100;
    BlockFault fault;
    if (roll < 45) {
        fault = {"refuse", 1 + static_cast<uint32_t>(random() % 3), 0};
    } else if (roll < 80) {
        // Mostly inside the file or just past it, now and then far past it.
        fault = {"seek", 1, random() % 8 == 0 ? 0xFFFFu : static_cast<uint32_t>(random() % blocks)};
    } else if (roll < 88) {
        fault = {"quiet", 1, 0};
    } else if (roll < 94) {
        fault = {"second-seek", 1, static_cast<uint32_t>(random() % blocks)};
    } else {
        fault = {"seek-silence", 1, static_cast<uint32_t>(random() % blocks)};
    }
    return fault;
}

// Plays the device and the program together: faults are drawn per block as the device comes
// to it, so that the device's block numbers (a refused block keeps its number) stay in step.
// A device that has stopped talking leaves every later delivery to its time-out, which is
// still complete for an empty file.
SendExpectation PlaySend(SendScenario& s, std::mt19937& random) {
    SendExpectation e;
    std::map<uint32_t, BlockFault> drawn;
    std::set<uint32_t> decided;
    uint32_t block = 0;
    uint32_t exchanges = 0;
    bool deviceSilent = false;
    for (size_t f = 0; f < s.files.size(); ++f) {
        const std::string& data = s.files[f];
        uint32_t length = static_cast<uint32_t>(data.size());
        uint32_t position = 0;
        uint32_t seekStart = 0;
        std::string output;
        bool started = false;
        while (!deviceSilent) {
            if (decided.insert(block).second && ++exchanges < 200 && random() % 100 < 12) {
                drawn[block] = DrawBlockFault(random, data.size());
                s.faults.push_back({block, drawn[block]});
            }
            std::optional<BlockFault> fault;
            if (auto it = drawn.find(block); it != drawn.end() && it->second.times > 0) {
                --it->second.times;
                fault = it->second;
            }
            if (fault && fault->kind != "refuse") {
                if (fault->kind != "quiet") {
                    seekStart = fault->value * 128;
                    position = seekStart;
                }
                // No request follows: the program runs into its time-out or a stray byte.
                deviceSilent = fault->kind != "seek";
                if (deviceSilent) {
                    break;
                }
            }
            uint32_t count = position >= length ? 0 : std::min<uint32_t>(length - position, 128);
            started = true;
            bool refused = fault && fault->kind == "refuse";
            if (!refused) {
                if (count > 0) {
                    output.resize(std::max<size_t>(output.size(), position + count), '\0');
                    output.replace(position, count, data, position, count);
                }
                position += count;
            }
            if (count == 0) {
                ++block;
                break;
            }
            if (!refused) {
                ++block;
            }
        }
        e.outputs.push_back(started ? std::optional<std::string>(output) : std::nullopt);
        bool complete = position == length;
        if (!complete || f + 1 == s.files.size()) {
            e.message = complete               ? kSent
                        : seekStart < position ? PartlySent(position - seekStart)
                                               : kNothingSent;
            break;
        }
    }
    e.outputs.resize(s.files.size());
    return e;
}

std::vector<std::string> SendFaultSpecs(const SendScenario& s) {
    std::vector<std::string> faultTexts;
    for (const auto& [block, fault] : s.faults) {
        if (fault.kind == "refuse") {
            faultTexts.push_back(FaultSpec("refuse", block, ":" + std::to_string(fault.times)));
        } else if (fault.kind == "quiet") {
            faultTexts.push_back(FaultSpec("quiet", block));
        } else {
            faultTexts.push_back(FaultSpec(fault.kind, block, "=" + std::to_string(fault.value)));
        }
    }
    return faultTexts;
}

TEST_F(Soak, DeviceTakesWithFaults) {
    const char* const sources[][4] = {
        {"dopis.txt"}, {"oddil.zel"}, {"zaloha.ze0", "zaloha.ze1", "zaloha.ze2", "zaloha.ze3"}};
    std::mt19937 seeds(seed + 1);
    for (uint32_t transfer = 0; transfer < count; ++transfer) {
        std::mt19937 random(seeds());
        SendScenario s;
        s.mode = 1 + static_cast<int>(random() % 3);
        size_t files = s.mode == 3 ? 4 : 1;
        for (size_t f = 0; f < files; ++f) {
            s.files.push_back(PatternBytes(random() % (s.mode == 3 ? 700 : 1500), random()));
        }
        SendExpectation e = PlaySend(s, random);
        std::vector<std::string> faultTexts = SendFaultSpecs(s);
        std::ostringstream description;
        description << "ZEL_SOAK_SEED=" << seed << ", transfer " << transfer << ": mode " << s.mode
                    << ", sizes";
        for (const std::string& file : s.files) {
            description << " " << file.size();
        }
        description << ", faults";
        for (const std::string& faultText : faultTexts) {
            description << " " << faultText;
        }
        SCOPED_TRACE(description.str());
        std::cout << description.str() << ": " << e.message << std::endl;
        EmptyFolder();

        std::vector<std::string> simArguments = {"--wait", kDeviceWait};
        for (const std::string& faultText : faultTexts) {
            simArguments.push_back("--fault");
            simArguments.push_back(faultText);
        }
        simArguments.push_back("take");
        std::map<std::string, std::string> left;
        for (size_t f = 0; f < files; ++f) {
            WriteFileBytes(dir / sources[s.mode - 1][f], s.files[f]);
            left[sources[s.mode - 1][f]] = s.files[f];  // sent files stay as they were
            std::string output = "got" + std::to_string(f);
            simArguments.push_back(output);
            if (e.outputs[f]) {
                left[output] = *e.outputs[f];
            }
        }
        std::vector<std::string> arguments;
        if (s.mode == 2) {
            arguments.push_back("/f");
        } else if (s.mode == 3) {
            arguments.push_back("/b");
        }
        arguments.push_back(sources[s.mode - 1][0]);
        // A backup or section named on the command line shows the instruction box.
        answers.clear();
        if (s.mode != 1) {
            answers = {"OK"};
        }

        Emulator sim = StartEmulator(simArguments);
        RunResult run = Run("zelpush", arguments, sim.line, kRunLimitMs);
        FinishEmulator(sim, kRunLimitMs);
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        int instructions = 0;
        EXPECT_EQ(OutcomeBoxes(run, instructions), std::vector<std::string>{e.message});
        EXPECT_EQ(instructions, s.mode == 1 ? 0 : 1);
        EXPECT_EQ(LeftFiles(), left);
        if (HasFailure()) {
            break;
        }
    }
}

// A complete backup put in place on a small file system nearly full, with a signal or kill -9
// drawn at a step of the swap: after the next run into the same target the four parts are all
// old or all new, no staging file or record is left, and a run that found no room changed
// nothing.
TEST_F(Soak, BackupSwapUnderSignalsOnANearlyFullDisk) {
    SKIP_UNDER_WINE("strace, signals and a tmpfs of the Linux host");
    SKIP_WITHOUT_TOOL("strace");
    const char* const signals[] = {"SIGTERM", "SIGHUP", "SIGINT", "SIGKILL"};
    const char* const calls[] = {"rename", "fsync", "unlink"};
    std::mt19937 seeds(seed + 2);
    for (uint32_t transfer = 0; transfer < count; ++transfer) {
        std::mt19937 random(seeds());
        EmptyFolder();
        fs::path disk = dir / "disk";
        fs::create_directories(disk);
        bool mounted = mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") == 0;
        SKIP_UNLESS_FOUND(mounted, "a small tmpfs (mounted as root)");
        std::vector<std::string> old;
        std::vector<std::string> fresh;
        std::vector<std::string> simArguments = {"send"};
        for (int part = 0; part < 4; ++part) {
            std::string name = "z.ze" + std::to_string(part);
            old.push_back("older " + std::to_string(part));
            fresh.push_back(PatternBytes(200 + random() % 4000, part + 1));
            WriteFileBytes(disk / name, old.back());
            WriteFileBytes(dir / "device" / name, fresh.back());
            simArguments.push_back("device/" + name);
        }
        // Room left: from none at all to plenty, in pages.
        struct statvfs info {};
        statvfs(disk.c_str(), &info);
        uint64_t page = info.f_frsize;
        uint64_t room = page * (random() % 12);
        uint64_t free = uint64_t{info.f_bavail} * page;
        WriteFileBytes(disk / "plno", std::string(free > room ? free - room : 0, 'x'));
        std::string inject = std::string(calls[random() % 3]) + ":signal=" + signals[random() % 4] +
                             ":when=" + std::to_string(1 + random() % 4);
        std::string description = "ZEL_SOAK_SEED=" + std::to_string(seed) + ", transfer " +
                                  std::to_string(transfer) + ": " + inject + ", " +
                                  std::to_string(room / page) + " pages free";
        SCOPED_TRACE(description);

        Emulator sim = StartEmulator(simArguments);
        wrapper = StraceFault(inject);
        RunResult run = Run("zelpull", {"/b", "disk/z.ze0"}, sim.line, kRunLimitMs);
        wrapper.clear();
        FinishEmulator(sim, kRunLimitMs);
        EXPECT_FALSE(run.timedOut);
        // The next run into the same target finishes or undoes what the first left.
        Run("zelpull", {"/b", "disk/z.ze0"}, (dir / "zadny-port").string(), kRunLimitMs);
        int isNew = 0;
        int isOld = 0;
        for (int part = 0; part < 4; ++part) {
            std::string content = ReadFileBytes(disk / ("z.ze" + std::to_string(part)));
            isNew += content == fresh[part];
            isOld += content == old[part];
        }
        EXPECT_TRUE(isNew == 4 || isOld == 4) << isNew << " new, " << isOld << " old";
        if (run.exitCode == 0) {
            EXPECT_EQ(isNew, 4);
        }
        // kill -9 leaves staging files beside the targets: whose they are, no later run can
        // tell, so they stay; a signal that can be handled leaves none.
        bool killed = inject.find("SIGKILL") != std::string::npos;
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(disk)) {
            std::string name = entry.path().filename().string();
            if (!(killed && name.size() > 8 && name.compare(name.size() - 8, 8, ".zelpart") == 0)) {
                left.insert(name);
            }
        }
        EXPECT_EQ(left, (std::set<std::string>{"plno", "z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
        EXPECT_TRUE(TemporaryFolderIsEmpty());
        umount2(disk.c_str(), MNT_DETACH);
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
