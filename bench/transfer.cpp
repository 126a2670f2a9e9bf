/*
 * Runs one real transfer of a program against zelsim over a pseudo-terminal and collects its
 * figures. zelsim starts first with its output on a pipe. Its first line names the port that the
 * program gets as ZEL_COM1, along with an ini file, scripted answers and its own temporary folder.
 * Once the program and then zelsim have ended, zelsim's last output line is parsed as a JSON
 * summary. The listed file pairs are then compared byte for byte, and the timings file zelsim
 * wrote becomes the exchange figures.
 */
#include "transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "byte_files.h"
#include "child.h"
#include "emulator_output.h"

namespace {

// The program may take up to ten minutes. zelsim, awaited after it, gets a further 30 s.
constexpr int kProgramLimitMs = 600'000;
constexpr int kDeviceLimitMs = 30'000;

}  // namespace

TransferResult RunTransfer(const std::string& binDir, const TransferSetup& setup) {
    TransferResult result;
    const std::string& dir = setup.directory;
    WriteFileBytes(dir + "/win.ini", "[ZEL]\nHint=0\n");
    // There is one scripted answer per line, for the program's script interface.
    WriteFileBytes(dir + "/answers.txt", "OK\nOK\nOK\nOK\n");
    mkdir((dir + "/tmp").c_str(), 0700);
    std::string timings = dir + "/timings.txt";
    // A timings file left from an earlier run could otherwise pass as this run's.
    unlink(timings.c_str());

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.problem = "no pipe";
        return result;
    }
    ChildSpec device;
    device.argv = {binDir + "/zelsim", "--quiet", "--wait", "30", "--timings", timings};
    if (setup.pace) {
        device.argv.push_back("--pace");
    }
    if (setup.adapterLatencyMs > 0) {
        device.argv.push_back("--adapter-latency");
        device.argv.push_back(std::to_string(setup.adapterLatencyMs));
    }
    device.argv.insert(device.argv.end(), setup.device.begin(), setup.device.end());
    device.directory = dir;
    device.output = pipeFds[1];
    device.cpu = DeviceCpu();
    pid_t devicePid = StartChild(device);
    // With its own write end closed, the parent sees end of file once zelsim exits.
    close(pipeFds[1]);
    // An empty line means zelsim named no port within 10 s.
    std::string line = ReadLinePath(pipeFds[0], 10'000);

    ChildSpec program;
    program.argv = setup.wrapper;
    // A set programPath replaces the program in binDir, and `wrapper` runs in front of it.
    program.argv.push_back(setup.programPath.empty() ? binDir + "/" + setup.program
                                                     : setup.programPath);
    program.argv.insert(program.argv.end(), setup.arguments.begin(), setup.arguments.end());
    program.directory = dir;
    program.environment = {{"ZEL_COM1", line},
                           {"ZEL_INI", dir + "/win.ini"},
                           {"ZEL_UI", "script"},
                           {"ZEL_ANSWERS", dir + "/answers.txt"},
                           {"TMPDIR", dir + "/tmp"}};
    int errors =
        open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    program.errors = errors;
    program.cpu = ProgramCpu();
    // Without a line the program is never started, and its end stays the default.
    ChildEnd programEnd =
        line.empty() ? ChildEnd{} : AwaitChild(StartChild(program), kProgramLimitMs);
    close(errors);
    ChildEnd deviceEnd = AwaitChild(devicePid, kDeviceLimitMs);
    // Parsing with exceptions off turns bad or missing output into a non-object, which the check
    // below rejects.
    nlohmann::json summary = nlohmann::json::parse(LastLine(ReadRest(pipeFds[0])), nullptr, false);
    close(pipeFds[0]);

    result.peakKiB = programEnd.peakKiB;
    if (line.empty()) {
        result.problem = "zelsim gave no line";
    } else if (programEnd.timedOut || programEnd.exitCode != 0) {
        result.problem = setup.program + " ended with " + std::to_string(programEnd.exitCode);
    } else if (deviceEnd.exitCode != 0 || !summary.is_object() || summary["end"] != "done") {
        result.problem = "zelsim: " + (summary.is_object() ? summary.dump() : "no report");
    }
    // The comparisons stop mattering once a problem is recorded, so only the first difference is
    // reported.
    for (const auto& [in, out] : setup.same) {
        if (result.problem.empty() &&
            ReadFileBytes(dir + "/" + in) != ReadFileBytes(dir + "/" + out)) {
            result.problem = out + " differs from " + in;
        }
    }
    std::vector<ExchangeTime> times;
    if (result.problem.empty() && !ReadExchangeTimes(timings, times)) {
        result.problem = "no timings from zelsim";
    }
    if (!result.problem.empty()) {
        return result;
    }
    result.ok = true;
    result.figures = FiguresOf(times);
    // The baud is read only after the summary has proved to be an object.
    result.baud = summary["baud"].get<uint32_t>();
    return result;
}
