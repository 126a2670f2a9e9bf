// zelsim: the device on the other end of a pseudo-terminal, for trying and testing the
// programs without a device. It prints the line's path, plays one session and reports it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "replay.h"
#include "session.h"

namespace {

// Printed whole to standard output for --help, and to standard error after every command-line
// error; the fault kinds and options listed here should follow what ParseFault and Run accept.
const char* const kUsage =
    "usage: zelsim [options] send FILE...\n"
    "       zelsim [options] take OUTPUT...\n"
    "       zelsim [options] replay CAPTURE\n"
    "\n"
    "Plays the device on a new pseudo-terminal. The first line printed is the path of the\n"
    "line; give it to the programs as their port, for example ZEL_COM1=<path>.\n"
    "\n"
    "  send FILE...      the device sends the files, one after another, as Zelpull\n"
    "                    asks for them (four part files make a complete backup)\n"
    "  take OUTPUT...    the device asks Zelpush for blocks and writes each file it\n"
    "                    takes to the next OUTPUT (four for a complete backup); the\n"
    "                    name in a text's name block is shown and reported\n"
    "  replay CAPTURE    plays the device's side of a session recorded with\n"
    "                    ZEL_CAPTURE back to the program, and reports where the\n"
    "                    program's bytes differ from the recorded ones\n"
    "\n"
    "options:\n"
    "  --link PATH       also make PATH a symbolic link to the line\n"
    "  --name NAME       the name in each end frame (default: the file's name without\n"
    "                    its extension)\n"
    "  --no-name         end frames without a name block\n"
    "  --fault FAULT     inject a fault, KIND:BLOCK[:TIMES][=VALUE] (BLOCK counts the\n"
    "                    frames of the whole session from 0; TIMES a number or all):\n"
    "                    partial, oversize, silence, late (=ms), pieces (=ms);\n"
    "                    when taking, BLOCK counts the blocks taken (a refused block\n"
    "                    keeps its number): refuse (answer \"?\"), seek (=block index,\n"
    "                    before the request), quiet (no more requests), second-seek\n"
    "                    (=index; a seek, then another seek byte), seek-silence (=index;\n"
    "                    a seek, then nothing)\n"
    "  --await-speed BAUD\n"
    "                    when taking, the first request waits until the program has\n"
    "                    set the line to BAUD: a USB adapter's chip, reset when the\n"
    "                    program opens its port, drops a request that came before\n"
    "  --record PATH     when taking, write every count byte and block as it came\n"
    "  --pace            pace the bytes of both directions at the speed the program\n"
    "                    set on the line (10 bit times a byte), as a real line would\n"
    "  --adapter-latency MS\n"
    "                    a USB serial adapter between device and program: the\n"
    "                    device's bytes reach the program in 62-byte packets as\n"
    "                    they fill, a partly filled one only MS ms after the last\n"
    "                    packet went (1 to 255; off by default)\n"
    "  --timings FILE    write one line per exchange to FILE: when its request started,\n"
    "                    the program's turnaround (end of the frame to the answer, or\n"
    "                    the request to the count byte) and when its answer was\n"
    "                    through, in ns from the first request\n"
    "  --wait SECONDS    how long to wait for the program (default 60)\n"
    "  --quiet           no progress on standard error\n"
    "  --help, --version this text, the version\n"
    "\n"
    "At the end a JSON line on standard output reports the session.\n";

// A wrong command line: what is wrong and the usage, on standard error.
[[noreturn]] void Usage(const char* problem) {
    // Exit code 2 marks a wrong command line, set apart from 1 for a line that could not be opened
    // and 3 for a session that did not end as done.
    std::fprintf(stderr, "zelsim: %s\n\n", problem);
    std::fputs(kUsage, stderr);
    std::exit(2);
}

// The report as one line of JSON. A text in it that is not UTF-8 (a name from the device comes
// in its own code page) gets U+FFFD for each bad byte: dump() would throw, and end zelsim
// without a report.
std::string JsonLine(const nlohmann::ordered_json& summary) {
    // -1 gives one line without indentation, and false keeps non-ASCII characters as UTF-8 bytes
    // instead of escapes, so a replaced byte appears as the U+FFFD character itself.
    return summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The JSON line that ends every session, and a line for a person on standard error; the
// timings of the exchanges to `timingsPath` when given.
int ReportSession(const SessionReport& report, const PtyLine& line, bool verbose,
                  const std::string& timingsPath) {
    // A timings file that cannot be written is only reported; the JSON line and the exit code
    // still follow.
    if (!timingsPath.empty() && !WriteTimings(timingsPath, report.timings)) {
        std::fprintf(stderr, "zelsim: cannot write %s\n", timingsPath.c_str());
    }
    // ordered_json keeps the keys in the printed line in the order written here.
    nlohmann::ordered_json summary = {
        {"end", report.end},
        {"files", report.files},
        {"requests", report.requests},
        {"blocks", report.blocks},
        {"acknowledges", report.acknowledges},
        {"repeats", report.repeats},
        {"seeks", report.seeks},
        {"name", report.name ? nlohmann::ordered_json(*report.name) : nullptr},
        {"baud", line.baudRate}};
    std::printf("%s\n", JsonLine(summary).c_str());
    // The line for a person goes to standard error and only without --quiet; the JSON line is
    // printed in every case.
    if (verbose) {
        std::fprintf(stderr, "zelsim: %s; %u file(s) whole, %u requests, %u repeats\n",
                     report.end.c_str(), report.files, report.requests, report.repeats);
    }
    // Only an end of "done" gives 0; "failed", "hung up", "timed out" and any other end give 3.
    return report.end == "done" ? 0 : 3;
}

// Works like ReportSession and gives the same exit codes; a "differs" end also gives 3.
int ReportReplay(const ReplayReport& report, bool verbose) {
    nlohmann::ordered_json summary = {
        {"end", report.end}, {"events", report.events}, {"differences", report.differences}};
    // The offset and the two bytes of the first difference are added only when a difference
    // exists, so a replay without differences reports just end, events and differences.
    if (report.differences > 0) {
        summary["first"] = {
            {"offset", report.firstOffset}, {"expected", report.expected}, {"got", report.got}};
    }
    std::printf("%s\n", JsonLine(summary).c_str());
    if (verbose) {
        std::fprintf(stderr, "zelsim: replay %s after %u events", report.end.c_str(),
                     report.events);
        if (report.differences > 0) {
            std::fprintf(stderr,
                         "; %u bytes differ, the first at offset %lld: recorded %s, came %s",
                         report.differences, static_cast<long long>(report.firstOffset),
                         report.expected.c_str(), report.got.c_str());
        }
        std::fprintf(stderr, "\n");
    }
    return report.end == "done" ? 0 : 3;
}

// The command line, the line, one session and its report: zelsim's whole run.
int Run(int argc, char** argv) {
    // All arguments are read in one pass; the action and the files are checked only once the whole
    // command line has been read.
    SessionOptions options;
    std::string linkPath;
    std::string action;
    bool pace = false;
    int adapterLatencyMs = 0;
    std::string timingsPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the option's value and moves i past it, so the loop does not read the value as an
        // argument; when no argument is left, Usage ends the run before argv is read past its end.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage(("missing value after " + arg).c_str());
            }
            return argv[++i];
        };
        // --help and --version print and return 0 at once, even after other arguments, and open no
        // line.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("zelsim %s\n", ZEL_VERSION);
            return 0;
        } else if (arg == "--link") {
            linkPath = value();
        } else if (arg == "--name") {
            options.name = value();
        } else if (arg == "--no-name") {
            // An empty name, unlike leaving out --name, makes the sending side's end frames carry
            // no name block; the last of --name and --no-name wins.
            options.name = "";
        } else if (arg == "--fault") {
            Fault fault;
            std::string reason;
            // value() takes the fault text inside the condition; a text that cannot be read ends
            // the run with its reason and exit code 2.
            if (!ParseFault(value(), fault, reason)) {
                Usage(reason.c_str());
            }
            options.faults.push_back(fault);
        } else if (arg == "--await-speed") {
            std::string baud = value();
            char* end = nullptr;
            unsigned long parsed = std::strtoul(baud.c_str(), &end, 10);
            // strtoul reads in base 10; an empty text, characters after the number or a speed
            // outside 1 to 4000000 end the run with exit code 2.
            if (baud.empty() || *end != '\0' || parsed < 1 || parsed > 4'000'000) {
                Usage("--await-speed takes a speed in baud, from 1 to 4000000");
            }
            options.awaitBaud = static_cast<uint32_t>(parsed);
        } else if (arg == "--record") {
            options.recordPath = value();
        } else if (arg == "--timings") {
            timingsPath = value();
        } else if (arg == "--adapter-latency") {
            std::string ms = value();
            char* end = nullptr;
            long parsed = std::strtol(ms.c_str(), &end, 10);
            // The same checks as --await-speed, for 1 to 255 ms; the default of 0 leaves the
            // adapter out.
            if (ms.empty() || *end != '\0' || parsed < 1 || parsed > 255) {
                Usage("--adapter-latency takes a number of ms from 1 to 255");
            }
            adapterLatencyMs = static_cast<int>(parsed);
        } else if (arg == "--pace") {
            pace = true;
        } else if (arg == "--wait") {
            // Seconds become ms, so --wait 5 gives 5000; atoi reads a text that is not a number as
            // 0.
            options.waitMs = std::atoi(value().c_str()) * 1000;
        } else if (arg == "--quiet") {
            options.verbose = false;
        } else if (action.empty() && (arg == "send" || arg == "take" || arg == "replay")) {
            action = arg;
        } else if (!action.empty() && arg[0] != '-') {
            options.files.push_back(arg);
        } else {
            Usage(("unknown argument " + arg).c_str());
        }
    }
    // Every action needs at least one file.
    if (action.empty() || options.files.empty()) {
        Usage("say what the device does, and with which files");
    }
    // Replay plays exactly one capture, so extra files are refused rather than ignored.
    if (action == "replay" && options.files.size() != 1) {
        Usage("replay takes one capture file");
    }

    PtyLine line;
    // Pacing and adapter latency are set on the line before OpenPtyLine opens it.
    line.pace = pace;
    line.adapterLatencyMs = adapterLatencyMs;
    if (!OpenPtyLine(line, linkPath)) {
        std::fprintf(stderr, "zelsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // The path is the first line of standard output and is flushed at once, so a script reading
    // through a pipe sees it before the session starts waiting for the program.
    std::printf("%s\n", line.slavePath.c_str());
    std::fflush(stdout);
    if (options.verbose) {
        std::fprintf(stderr, "zelsim: device on %s%s%s, waiting for the program\n",
                     line.slavePath.c_str(), linkPath.empty() ? "" : " and ", linkPath.c_str());
    }
    // The line goes, and its tick with it, before the report is printed: a tick must not
    // break off a write to a slow terminal or pipe.
    int exitCode = 0;
    if (action == "replay") {
        ReplayReport report = PlayReplay(line, options.files[0], options.waitMs);
        ClosePtyLine(line, linkPath);
        exitCode = ReportReplay(report, options.verbose);
    } else {
        // Any action other than take or replay, which means send, plays the sending side.
        SessionReport report =
            action == "take" ? PlayTaking(line, options) : PlaySending(line, options);
        ClosePtyLine(line, linkPath);
        exitCode = ReportSession(report, line, options.verbose, timingsPath);
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing zelsim calls is meant to throw; should the C++ or the JSON library still do so
    // (no memory left), the session ends as one that did not end as it should, with the reason
    // on standard error, instead of an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zelsim: %s\n", failure.what());
    }
    // Reached only after a caught exception, which gives the same exit code 3 as a session that
    // did not end as done.
    return 3;
}
