#include "transfer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "child.h"

namespace {

constexpr int kProgramLimitMs = 600'000;
constexpr int kDeviceLimitMs = 30'000;

// The first line zelsim prints: the line's path.
std::string ReadLinePath(int fd) {
    std::string path;
    pollfd entry{fd, POLLIN, 0};
    char c = 0;
    while (poll(&entry, 1, 10'000) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
        path += c;
    }
    return path;
}

std::string ReadRest(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

nlohmann::json LastJsonLine(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return nlohmann::json::parse(text.substr(text.find_last_of('\n') + 1), nullptr, false);
}

}  // namespace

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string PatternBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TransferResult RunTransfer(const std::string& binDir, const TransferSetup& setup) {
    TransferResult result;
    const std::string& dir = setup.directory;
    WriteBytes(dir + "/win.ini", "[ZEL]\nHint=0\n");
    WriteBytes(dir + "/answers.txt", "OK\nOK\nOK\nOK\n");
    mkdir((dir + "/tmp").c_str(), 0700);
    std::string timings = dir + "/timings.txt";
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
    device.argv.insert(device.argv.end(), setup.device.begin(), setup.device.end());
    device.directory = dir;
    device.output = pipeFds[1];
    device.cpu = DeviceCpu();
    pid_t devicePid = StartChild(device);
    close(pipeFds[1]);
    std::string line = ReadLinePath(pipeFds[0]);

    ChildSpec program;
    program.argv = setup.wrapper;
    program.argv.push_back(binDir + "/" + setup.program);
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
    ChildEnd programEnd =
        line.empty() ? ChildEnd{} : AwaitChild(StartChild(program), kProgramLimitMs);
    close(errors);
    ChildEnd deviceEnd = AwaitChild(devicePid, kDeviceLimitMs);
    nlohmann::json summary = LastJsonLine(ReadRest(pipeFds[0]));
    close(pipeFds[0]);

    result.peakKiB = programEnd.peakKiB;
    if (line.empty()) {
        result.problem = "zelsim gave no line";
    } else if (programEnd.timedOut || programEnd.exitCode != 0) {
        result.problem = setup.program + " ended with " + std::to_string(programEnd.exitCode);
    } else if (deviceEnd.exitCode != 0 || !summary.is_object() || summary["end"] != "done") {
        result.problem = "zelsim: " + (summary.is_object() ? summary.dump() : "no report");
    }
    for (const auto& [in, out] : setup.same) {
        if (result.problem.empty() && ReadBytes(dir + "/" + in) != ReadBytes(dir + "/" + out)) {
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
    result.baud = summary["baud"].get<uint32_t>();
    return result;
}
