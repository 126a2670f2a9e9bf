// zelbench: how close the transfers come to the limit of the line. Runs the real programs
// against zelsim, a bare exchange loop and lrzsz's XMODEM side by side, a paced run at the
// line's speed, zelsever against cat, and callgrind's instruction count per block, and prints
// one table of figures with the targets met or missed. It changes nothing outside its own
// work folder. --short is the quick form that CI runs to see the harness work.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_files.h"
#include "child.h"
#include "instructions.h"
#include "line_counts.h"
#include "ping_pong.h"
#include "splitting.h"
#include "transfer.h"
#include "xmodem.h"

namespace {

// What a run measures, in the full or the short form.
struct Form {
    const char* name;
    std::vector<size_t> parts;  // the complete backup's part files
    size_t text;                // the text sent unpaced
    size_t pacedText;           // the text sent at the line's speed
    unsigned sections;          // in zelsever's backup
    unsigned runs;              // of each unpaced measurement; the best counts
    size_t instructionShort;    // the two texts whose difference callgrind counts
    size_t instructionLong;
    int xmodemDeadlineMs;  // lrzsz stalls for seconds on a lost block
};

const Form kFull = {"full", {49152, 606208, 131072, 262144}, 65536, 16384, 200, 5, 16384, 65536,
                    120'000};
const Form kShort = {"short", {3072, 37888, 8192, 16384}, 8192, 2048, 40, 1, 1024, 4096, 20'000};

// The line's limit: 131 byte times a block (frame and two answer bytes), 10 bits a byte.
double LineLimit(uint32_t baud) {
    return baud / 10.0 * 128.0 / 131.0;
}

struct Bench {
    const Form& form;
    std::string bin;
    std::string work;
    unsigned folders = 0;
    std::vector<std::string> problems;
};

// A yardstick whose tool is missing shows in the table; under CI (CI set) it fails the run
// too, so that a green run means every figure was taken.
void NoteMissingTool(Bench& bench, const std::string& problem) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0') {
        bench.problems.push_back(problem + " (CI must not leave it out)");
    }
}

std::string NewFolder(Bench& bench, const std::string& what) {
    std::string dir = bench.work + "/" + std::to_string(++bench.folders) + "-" + what;
    mkdir(dir.c_str(), 0700);
    return dir;
}

size_t Total(const std::vector<size_t>& sizes) {
    size_t total = 0;
    for (size_t size : sizes) {
        total += size;
    }
    return total;
}

// Exchanges of files of these sizes: a frame per 128 bytes begun, and the end frame.
size_t ExchangesOf(const std::vector<size_t>& sizes) {
    size_t exchanges = 0;
    for (size_t size : sizes) {
        exchanges += (size + 127) / 128 + 1;
    }
    return exchanges;
}

// A transfer of `sizes` (four part files make a complete backup, one size a text), from the
// device to Zelpull or from Zelpush to the device.
TransferSetup SetupTransfer(Bench& bench, Shape shape, const std::vector<size_t>& sizes,
                            bool pace) {
    TransferSetup setup;
    bool backup = sizes.size() == 4;
    setup.directory = NewFolder(bench, shape == Shape::Receive ? "zelpull" : "zelpush");
    setup.pace = pace;
    setup.program = shape == Shape::Receive ? "zelpull" : "zelpush";
    setup.device = {shape == Shape::Receive ? "send" : "take"};
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string suffix = backup ? std::to_string(i) : "";
        std::string device = backup ? "device.ze" + suffix : "device.txt";
        std::string computer = backup ? "zaloha.ze" + suffix : "pc.txt";
        WriteFileBytes(setup.directory + "/" + (shape == Shape::Receive ? device : computer),
                       PatternBytes(sizes[i], static_cast<unsigned>(10 + i)));
        setup.device.push_back(device);
        setup.same.push_back(shape == Shape::Receive ? std::make_pair(device, computer)
                                                     : std::make_pair(computer, device));
    }
    if (backup) {
        setup.arguments = {"/b", "zaloha.ze0"};
    } else {
        setup.arguments = {"pc.txt"};
    }
    return setup;
}

// One line of the unpaced table.
struct Row {
    std::string name;
    bool ok = false;
    ExchangeFigures figures;
    size_t dataBytes = 0;
    long peakKiB = -1;  // -1: not a program of ours
    Shape shape = Shape::Receive;
    double loopRate = 0;  // blocks per second of the bare loop of the same shape and length

    double BlocksPerSecond() const {
        return figures.spanNs > 0 ? figures.exchanges * 1e9 / figures.spanNs : 0;
    }
    // The file data of an average exchange, times the exchanges per second.
    double BytesPerSecond() const {
        return BlocksPerSecond() * dataBytes / (figures.exchanges + 1);
    }
};

// One measurement of the unpaced table: a program against zelsim, or the bare loop.
struct Measurement {
    Row row;
    bool program = true;
    std::vector<size_t> sizes;
};

// Runs it once more and keeps the better (shorter) of this and the runs before.
void MeasureAgain(Bench& bench, Measurement& measurement) {
    Row& row = measurement.row;
    ExchangeFigures figures;
    long peakKiB = -1;
    if (measurement.program) {
        TransferSetup setup = SetupTransfer(bench, row.shape, measurement.sizes, false);
        TransferResult result = RunTransfer(bench.bin, setup);
        if (!result.ok) {
            bench.problems.push_back(row.name + ": " + result.problem);
            return;
        }
        std::filesystem::remove_all(setup.directory);
        figures = result.figures;
        peakKiB = result.peakKiB;
    } else {
        LoopResult result = RunPingPong(row.shape, ExchangesOf(measurement.sizes));
        if (!result.ok) {
            bench.problems.push_back(row.name + ": " + result.problem);
            return;
        }
        figures = result.figures;
    }
    if (!row.ok || figures.spanNs < row.figures.spanNs) {
        row.figures = figures;
        row.peakKiB = peakKiB;
    }
    row.ok = true;
}

Measurement Planned(const std::string& name, Shape shape, const std::vector<size_t>& sizes,
                    bool program) {
    Measurement measurement;
    measurement.row.name = name;
    measurement.row.shape = shape;
    measurement.row.dataBytes = Total(sizes);
    measurement.program = program;
    measurement.sizes = sizes;
    return measurement;
}

std::string Ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.0fx" : "%.2fx", value);
    return text;
}

std::string Micro(int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f us", ns / 1000.0);
    return text;
}

void PrintRow(const Row& row, double xmodemBytesPerSecond) {
    if (!row.ok) {
        std::printf("%-36s  failed\n", row.name.c_str());
        return;
    }
    std::string loop =
        row.peakKiB >= 0 && row.loopRate > 0
            ? std::to_string(static_cast<int>(row.BlocksPerSecond() / row.loopRate * 100 + 0.5)) +
                  "%"
            : "";
    std::string xmodem = xmodemBytesPerSecond > 0 && row.peakKiB >= 0
                             ? Ratio(row.BytesPerSecond() / xmodemBytesPerSecond)
                             : "";
    std::string peak = row.peakKiB >= 0 ? std::to_string(row.peakKiB) + " KiB" : "";
    std::printf("%-36s %6zu %9.0f %11.0f %8s %9s %10s %10s %9s\n", row.name.c_str(),
                row.figures.exchanges, row.BlocksPerSecond(), row.BytesPerSecond(), loop.c_str(),
                xmodem.c_str(), Micro(row.figures.turnaroundMedianNs).c_str(),
                Micro(row.figures.turnaroundP99Ns).c_str(), peak.c_str());
}

struct Target {
    std::string what;
    bool met;
    std::string figure;
};

void Usage() {
    std::fputs(
        "usage: zelbench [--short] [--bin DIR] [--keep] [--line DEVICE]\n"
        "  --short    the quick form (small files, one run each): checks the harness\n"
        "  --bin DIR  where zelpull, zelpush, zelsever and zelsim are (default: beside\n"
        "             zelbench)\n"
        "  --keep     keep the work folder\n"
        "  --line DEVICE  read the line's error counts of this serial device (default: a\n"
        "             pseudo-terminal, which keeps none)\n",
        stderr);
    std::exit(2);
}

// This program's path, "" when the system does not say.
std::string OwnExe() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : self.string();
}

std::string OwnFolder() {
    std::string self = OwnExe();
    return self.empty() ? "." : std::filesystem::path(self).parent_path().string();
}

// One paced transfer of the form's text: a program, or the bare loop in its place.
struct PacedResult {
    std::string name;
    bool ok = false;
    double rate = 0;  // payload bytes per second over the data blocks
    uint32_t baud = 0;
};

PacedResult RunPaced(Bench& bench, Shape shape, int adapterMs, bool bare) {
    TransferSetup setup = SetupTransfer(bench, shape, {bench.form.pacedText}, true);
    setup.adapterLatencyMs = adapterMs;
    PacedResult paced;
    std::string setting = adapterMs > 0 ? "adapter " + std::to_string(adapterMs) + " ms" : "paced";
    if (bare) {
        setup.programPath = OwnExe();
        setup.arguments = {"--bare", shape == Shape::Receive ? "receive" : "send", "pc.txt"};
        paced.name = std::string("bare loop, ") +
                     (shape == Shape::Receive ? "receiving, " : "sending, ") + setting;
    } else {
        paced.name = setup.program + ", " + setting;
    }
    TransferResult result = RunTransfer(bench.bin, setup);
    if (!result.ok || result.figures.dataSpanNs <= 0) {
        bench.problems.push_back(paced.name + ": " +
                                 (result.ok ? "too few exchanges" : result.problem));
        return paced;
    }
    std::filesystem::remove_all(setup.directory);
    paced.ok = true;
    paced.rate = result.figures.dataExchanges * 128 * 1e9 / result.figures.dataSpanNs;
    paced.baud = result.baud;
    return paced;
}

// `loopRate`: the bare loop's rate beside it; 0 for the loop's own row.
void PrintPaced(const PacedResult& paced, double loopRate) {
    if (!paced.ok) {
        std::printf("%-36s  failed\n", paced.name.c_str());
        return;
    }
    double limit = LineLimit(paced.baud);
    char loop[16] = "";
    if (loopRate > 0) {
        std::snprintf(loop, sizeof loop, "%.1f%%", paced.rate / loopRate * 100);
    }
    int seconds = static_cast<int>(1048576 / paced.rate + 0.5);
    std::printf("%-36s %6u %11.1f %11.1f %7.2f%% %8s %5d:%02d\n", paced.name.c_str(), paced.baud,
                paced.rate, limit, paced.rate / limit * 100, loop, seconds / 60, seconds % 60);
}

}  // namespace

int main(int argc, char** argv) {
    // The bare loop's program side, started by the paced runs below.
    if (argc == 4 && std::string(argv[1]) == "--bare") {
        return RunBareProgram(std::string(argv[2]) == "send" ? Shape::Send : Shape::Receive,
                              argv[3]);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is made, also into a log
    const Form* form = &kFull;
    std::string bin = OwnFolder();
    bool keep = false;
    std::string lineDevice;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--short") {
            form = &kShort;
        } else if (arg == "--bin" && i + 1 < argc) {
            bin = argv[++i];
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--line" && i + 1 < argc) {
            lineDevice = argv[++i];
        } else {
            Usage();
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/zelbench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("zelbench: work folder");
        return 1;
    }
    Bench bench{*form, bin, pattern, 0, {}};

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    std::printf("zelbench, %s form, %s, %ld cores, load %.2f %.2f %.2f\n\n", form->name, date,
                sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);

    // 1 and 2: unpaced, side by side with the bare loop and XMODEM.
    size_t backupBytes = Total(form->parts);
    std::string backupName = std::to_string(backupBytes / 1024) + " KiB backup";
    std::string textName = std::to_string(form->text / 1024) + " KiB text";
    const std::vector<size_t> text = {form->text};
    // The programs and the loops take turns, so that a busy moment of the machine does not
    // fall on one side alone; the best run of each counts.
    std::vector<Measurement> plan;
    for (Shape shape : {Shape::Receive, Shape::Send}) {
        for (const std::vector<size_t>* sizes : {&form->parts, &text}) {
            std::string what = sizes == &text ? textName : backupName;
            std::string program = shape == Shape::Receive ? "zelpull, " : "zelpush, ";
            std::string loop =
                shape == Shape::Receive ? "bare loop, receiving " : "bare loop, sending ";
            plan.push_back(Planned(program + what, shape, *sizes, true));
            plan.push_back(Planned(loop + what, shape, *sizes, false));
        }
    }
    for (unsigned run = 0; run < form->runs; ++run) {
        for (Measurement& measurement : plan) {
            MeasureAgain(bench, measurement);
        }
    }
    std::vector<Row> rows;
    std::vector<Row> loops;
    for (size_t i = 0; i < plan.size(); i += 2) {
        rows.push_back(plan[i].row);
        rows.back().loopRate = plan[i + 1].row.ok ? plan[i + 1].row.BlocksPerSecond() : 0;
        loops.push_back(plan[i + 1].row);
    }
    std::string xmodemDir = NewFolder(bench, "xmodem");
    WriteFileBytes(xmodemDir + "/data", PatternBytes(backupBytes, 3));
    // XMODEM too: the best of the form's runs.
    XmodemResult xmodem;
    for (unsigned run = 0; run < form->runs; ++run) {
        XmodemResult once = RunXmodem(xmodemDir, "data", form->xmodemDeadlineMs);
        bool better = once.ok && (!xmodem.ok || once.dataSpanNs < xmodem.dataSpanNs);
        if (better || (run == 0 && !once.ok)) {
            xmodem = once;
        }
    }
    double xmodemRate =
        xmodem.ok && xmodem.dataSpanNs > 0 ? backupBytes * 1e9 / xmodem.dataSpanNs : 0;
    // lrzsz is only the yardstick: its failure shows in the table but fails no run.
    if (xmodem.missing) {
        NoteMissingTool(bench, xmodem.problem);
    }

    std::printf(
        "Unpaced on a pseudo-terminal, best of %u; turnaround: the program's, from the\n"
        "end of the device's frame to the answer (receiving) or from the request to the\n"
        "count byte (sending), as the device side timed it\n",
        form->runs);
    std::printf("%-36s %6s %9s %11s %8s %9s %10s %10s %9s\n", "run", "blocks", "blocks/s",
                "bytes/s", "of loop", "x XMODEM", "turn. med", "turn. p99", "peak RSS");
    for (const Row& row : rows) {
        PrintRow(row, xmodemRate);
    }
    for (const Row& row : loops) {
        PrintRow(row, 0);
    }
    if (xmodem.ok) {
        std::printf("%-36s %6zu %9.0f %11.0f   (lrzsz sx -> rx -c, %u NAKs, %.2f s in all)\n",
                    ("XMODEM-128, " + backupName).c_str(), backupBytes / 128, xmodemRate / 128,
                    xmodemRate, xmodem.naks, xmodem.wallNs / 1e9);
    } else {
        std::printf("%-36s  %s\n", ("XMODEM-128, " + backupName).c_str(), xmodem.problem.c_str());
    }

    // 3: paced at the line's speed, straight and through a USB adapter as zelsim models it;
    // each program beside the bare loop paced by the same zelsim, so that what the pacer
    // itself costs falls on both.
    std::printf(
        "\nPaced at the line's speed (zelsim --pace), %zu KiB text; payload rate over the\n"
        "data blocks against the line's limit of 128 bytes per 131 byte times; of loop:\n"
        "against the bare exchange loop paced by the same zelsim; 1 MiB: a complete\n"
        "backup at that rate. Adapter: zelsim --adapter-latency, the latency timer in ms\n",
        form->pacedText / 1024);
    std::printf("%-36s %6s %11s %11s %8s %8s %9s\n", "run", "baud", "payload B/s", "limit B/s",
                "of limit", "of loop", "1 MiB");
    std::vector<double> paced;
    for (int adapterMs : {0, 16, 1}) {
        for (Shape shape : {Shape::Receive, Shape::Send}) {
            PacedResult program = RunPaced(bench, shape, adapterMs, false);
            PacedResult bare = RunPaced(bench, shape, adapterMs, true);
            PrintPaced(program, bare.rate);
            PrintPaced(bare, 0);
            if (adapterMs == 0) {
                paced.push_back(program.ok ? program.rate / LineLimit(program.baud) : 0);
            }
        }
    }

    // 4: zelsever against cat.
    SplitResult split =
        RunSplitting(bench.bin, NewFolder(bench, "zelsever"), form->sections, form->runs * 2 - 1);
    std::printf("\nzelsever on a 1 MiB complete backup of %u sections, best of %u\n",
                form->sections, form->runs * 2 - 1);
    if (split.ok) {
        std::printf("zelsever %.2f ms (peak RSS %ld KiB), cat of the four parts %.2f ms: %s\n",
                    split.splitNs / 1e6, split.peakKiB, split.catNs / 1e6,
                    Ratio(static_cast<double>(split.splitNs) / split.catNs).c_str());
    } else {
        bench.problems.push_back("zelsever: " + split.problem);
        std::printf("failed: %s\n", split.problem.c_str());
    }

    // Instructions per block.
    std::printf("\nInstructions per block (callgrind, %zu KiB text less %zu KiB text)\n",
                form->instructionLong / 1024, form->instructionShort / 1024);
    for (const char* program : {"zelpull", "zelpush"}) {
        InstructionResult count =
            CountInstructions(bench.bin, NewFolder(bench, "callgrind"), program,
                              form->instructionShort, form->instructionLong);
        if (count.ok) {
            std::printf("%-36s %8.0f\n", program, count.perBlock);
        } else {
            std::printf("%-36s  %s\n", program, count.problem.c_str());
            if (count.missing) {
                NoteMissingTool(bench, count.problem);
            } else {
                bench.problems.push_back(std::string(program) +
                                         " under callgrind: " + count.problem);
            }
        }
    }

    // The line's error counts, read twice a block, against a block's time on the line.
    const unsigned countReads = form == &kShort ? 10'000 : 200'000;
    LineCountsCost counts = MeasureLineCounts(lineDevice, countReads);
    std::printf("\nReading the line's error counts (TIOCGICOUNT), twice a block, %u reads\n",
                countReads);
    if (counts.ok) {
        double blockNs = 131 * 10 * 1e9 / 57600;
        std::printf(
            "%s (%s): %.0f ns a read, %.2f us a block, %.4f%% of a block's %.1f ms at "
            "57600 baud\n",
            counts.device.c_str(), counts.counted ? "keeps counts" : "keeps none", counts.perReadNs,
            2 * counts.perReadNs / 1000, 2 * counts.perReadNs / blockNs * 100, blockNs / 1e6);
    } else {
        std::printf("%s: could not be opened\n", counts.device.c_str());
        bench.problems.push_back("line counts: " + counts.device + " could not be opened");
    }

    // The targets, each from this one run.
    std::vector<Target> targets;
    for (const Row& row : rows) {
        if (!row.ok) {
            continue;
        }
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.0f%%", row.BlocksPerSecond() / row.loopRate * 100);
        targets.push_back({row.name + ": at least 90% of the bare loop",
                           row.BlocksPerSecond() >= 0.9 * row.loopRate, figure});
        if (xmodem.ok) {
            targets.push_back({row.name + ": at least 4x XMODEM-128",
                               row.BytesPerSecond() >= 4 * xmodemRate,
                               Ratio(row.BytesPerSecond() / xmodemRate)});
        }
        targets.push_back({row.name + ": median turnaround under 50 us",
                           row.figures.turnaroundMedianNs < 50'000,
                           Micro(row.figures.turnaroundMedianNs)});
    }
    const char* pacedNames[2] = {"zelpull", "zelpush"};
    for (size_t i = 0; i < paced.size(); ++i) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.2f%%", paced[i] * 100);
        targets.push_back({std::string(pacedNames[i]) + ", paced: at least 99% of the line",
                           paced[i] >= 0.99, figure});
    }
    if (split.ok) {
        double ratio = static_cast<double>(split.splitNs) / split.catNs;
        targets.push_back({"zelsever: within 2x cat", ratio <= 2.0, Ratio(ratio)});
    }
    std::printf("\nTargets%s\n", form == &kShort ? " (short form: the figures mean little)" : "");
    for (const Target& target : targets) {
        std::printf("  %-7s %-58s %s\n", target.met ? "met" : "MISSED", target.what.c_str(),
                    target.figure.c_str());
    }

    for (const std::string& problem : bench.problems) {
        std::fprintf(stderr, "zelbench: %s\n", problem.c_str());
    }
    getloadavg(load, 3);
    std::printf("\nload at the end %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    if (keep || !bench.problems.empty()) {
        std::printf("\nwork folder: %s\n", bench.work.c_str());
    } else {
        std::filesystem::remove_all(bench.work);
    }
    return bench.problems.empty() ? 0 : 1;
}
