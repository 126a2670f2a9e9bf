/*
 * Runs a transfer program under callgrind on a short and a long text. It turns the difference of
 * the two instruction totals into a cost per 128-byte block. CountOne fills a folder with a
 * pattern text and sets the device side to move it in the opposite direction. It reads callgrind's
 * total only after RunTransfer succeeds. CountInstructions finds valgrind first and runs the long
 * text only if the short one gave a total.
 */
#include "instructions.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "byte_files.h"
#include "child.h"
#include "transfer.h"

namespace {

// The instruction total of a callgrind output file, 0 when it has none.
double TotalOf(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    double total = 0;
    char line[512];
    while (file != nullptr && std::fgets(line, sizeof line, file) != nullptr) {
        // The last summary: or totals: line wins. strtod starts at the first space; a line with no
        // space leaves it at the end, and the result is 0.
        if (std::strncmp(line, "summary:", 8) == 0 || std::strncmp(line, "totals:", 7) == 0) {
            total = std::strtod(line + std::strcspn(line, " "), nullptr);
        }
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    return total;
}

// One text transfer under callgrind: its instruction total, 0 when it failed.
double CountOne(const std::string& binDir, const std::string& valgrind, const std::string& dir,
                const std::string& program, size_t bytes, std::string& problem) {
    mkdir(dir.c_str(), 0700);
    WriteFileBytes(dir + "/text.txt", PatternBytes(bytes, static_cast<unsigned>(bytes)));
    std::string out = dir + "/callgrind.out";
    TransferSetup setup;
    setup.program = program;
    setup.directory = dir;
    setup.same = {{"text.txt", "got.txt"}};
    setup.wrapper = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out};
    // zelpull receives, so the device sends text.txt and the program writes got.txt. zelpush sends
    // text.txt and the device takes it as got.txt. `same` pairs the two names.
    if (program == "zelpull") {
        setup.arguments = {"got.txt"};
        setup.device = {"send", "text.txt"};
    } else {
        setup.arguments = {"text.txt"};
        setup.device = {"take", "got.txt"};
    }
    TransferResult result = RunTransfer(binDir, setup);
    if (!result.ok) {
        problem = result.problem;
        return 0;
    }
    return TotalOf(out);
}

}  // namespace

InstructionResult CountInstructions(const std::string& binDir, const std::string& directory,
                                    const std::string& program, size_t shortBytes,
                                    size_t longBytes) {
    InstructionResult result;
    std::string valgrind = FindOnPath("valgrind");
    if (valgrind.empty()) {
        result.missing = true;
        result.problem = "valgrind is not installed";
        return result;
    }
    double few = CountOne(binDir, valgrind, directory + "/" + program + "-short", program,
                          shortBytes, result.problem);
    double many = few > 0 ? CountOne(binDir, valgrind, directory + "/" + program + "-long", program,
                                     longBytes, result.problem)
                          : 0;
    // A zero total with no problem from RunTransfer gets its own message, so failed results always
    // carry a problem.
    if (few <= 0 || many <= 0) {
        if (result.problem.empty()) {
            result.problem = "callgrind gave no total";
        }
        return result;
    }
    // Blocks are whole 128-byte units of the length difference. With 16384 and 65536 bytes, that
    // is 49152 / 128 = 384 blocks, so a gap of 3,840,000 instructions gives 10000 per block.
    result.perBlock = (many - few) / static_cast<double>((longBytes - shortBytes) / 128);
    result.ok = true;
    return result;
}
