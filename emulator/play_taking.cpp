// The device taking files: a request for every block, "." for a block it takes ("?" when it
// refuses one), the next file after the end block. What it took goes to the output files.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "name_block.h"
#include "session.h"
#include "text_boundary.h"
#include "wire_bytes.h"

namespace {

constexpr int kGoneAfterMs = 30000;  // a program that has spoken and then says nothing
constexpr int kCloseWaitMs = 5000;   // for the program to close the line at the end

struct Output {
    std::vector<uint8_t> data;
    uint32_t position = 0;  // where the next data go, moved by seeks
    bool started = false;   // a block of it has come
};

void Save(const std::string& path, const Output& output) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(output.data.data()),
               static_cast<std::streamsize>(output.data.size()));
    if (!file) {
        std::fprintf(stderr, "zelsim: cannot write %s\n", path.c_str());
    }
}

void Keep(Output& output, const uint8_t* data, uint32_t count) {
    if (count == 0) {
        return;  // a seek alone makes the file no longer
    }
    output.data.resize(std::max<size_t>(output.data.size(), size_t{output.position} + count));
    std::copy_n(data, count, output.data.begin() + output.position);
    output.position += count;
}

std::string EndOf(long status) {
    return status == kHungUp ? "hung up" : "timed out";
}

// The device has stopped talking: the program runs into its time-out and closes the line.
// Before the program's first byte its closing cannot be told, so the device waits its full
// wait then.
std::string AwaitHangUp(PtyLine& line, const SessionOptions& options, int timeoutMs) {
    for (;;) {
        int byte = ReadLineByte(line, line.programSeen ? timeoutMs : options.waitMs);
        if (byte < 0) {
            return EndOf(byte);
        }
    }
}

bool IsSeek(FaultKind kind) {
    return kind == FaultKind::Seek || kind == FaultKind::SecondSeek ||
           kind == FaultKind::SeekSilence;
}

// The block index a seek fault names: its =VALUE, 0 without one.
uint16_t SeekIndex(const Fault& fault) {
    return static_cast<uint16_t>(fault.value < 0 ? 0 : fault.value & 0xFFFF);
}

// "s" and the block index, low byte first; a second seek byte after it for SecondSeek.
bool SendSeek(PtyLine& line, const Fault& fault) {
    uint16_t index = SeekIndex(fault);
    std::vector<uint8_t> bytes = {kSeekByte, static_cast<uint8_t>(index & 0xFF),
                                  static_cast<uint8_t>(index >> 8)};
    if (fault.kind == FaultKind::SecondSeek) {
        bytes.push_back(kSeekByte);
    }
    return WriteLineBytes(line, bytes.data(), bytes.size());
}

}  // namespace

SessionReport PlayTaking(PtyLine& line, SessionOptions& options) {
    SessionReport report;
    std::ofstream record;
    if (!options.recordPath.empty()) {
        record.open(options.recordPath, std::ios::binary | std::ios::trunc);
    }
    // Opening the port resets a USB adapter's chip, or empties a UART, which drops what
    // came before: a request sent then would never reach the program.
    if (options.awaitBaud > 0 && !AwaitLineSpeed(line, options.awaitBaud, options.waitMs)) {
        report.end = "timed out";
        return report;
    }
    unsigned blockIndex = 0;
    for (const std::string& path : options.files) {
        Output output;
        // Ends the session early: what came of this file so far is kept.
        auto stop = [&](const std::string& end) {
            report.end = end;
            if (output.started) {
                Save(path, output);
            }
            return report;
        };
        for (bool ended = false; !ended;) {
            const Fault* fault = TakeFault(options.faults, blockIndex);
            if (fault != nullptr && fault->kind == FaultKind::Quiet) {
                return stop(AwaitHangUp(line, options, kGoneAfterMs));
            }
            if (fault != nullptr && IsSeek(fault->kind)) {
                if (!SendSeek(line, *fault)) {
                    return stop("hung up");
                }
                ++report.seeks;
                if (fault->kind != FaultKind::Seek) {
                    return stop(AwaitHangUp(line, options, kGoneAfterMs));
                }
                output.position = uint32_t{SeekIndex(*fault)} * uint32_t{kBlockBytes};
            }
            if (!WriteLineBytes(line, &kRequestByte, 1)) {
                return stop("hung up");
            }
            ++report.requests;
            ExchangeTime time;
            time.start = line.lastSentNs - ByteNs(line);
            uint8_t exchange[kFrameBytes];
            long got = ReadLineBytes(line, exchange, kFrameBytes,
                                     line.programSeen ? kGoneAfterMs : options.waitMs);
            if (got < 0) {
                return stop(EndOf(got));
            }
            time.turnaround = line.firstStartNs - line.lastSentNs;
            ++report.blocks;
            output.started = true;
            record.write(reinterpret_cast<const char*>(exchange), kFrameBytes);
            uint8_t count = exchange[0];
            bool refuse =
                count > kBlockBytes || (fault != nullptr && fault->kind == FaultKind::Refuse);
            uint8_t answer = refuse ? kRepeatByte : kAcknowledgeByte;
            if (!WriteLineBytes(line, &answer, 1)) {
                return stop("hung up");
            }
            time.end = line.lastSentNs;
            report.timings.push_back(time);
            if (refuse) {
                ++report.repeats;
            } else {
                ++report.acknowledges;
                Keep(output, exchange + 1, count);
            }
            // The end block closes the file even when refused: the program is done with it.
            ended = count == 0;
            if (ended) {
                if (std::optional<std::string> name = ReadNameBlock(exchange + 1)) {
                    report.name = Utf8FromAnsi(*name);
                    if (options.verbose) {
                        std::fprintf(stderr, "zelsim: the text is named \"%s\"\n",
                                     report.name->c_str());
                    }
                }
            }
            if (!refuse || ended) {
                ++blockIndex;
            }
        }
        Save(path, output);
        ++report.files;
        if (options.verbose) {
            std::fprintf(stderr, "zelsim: took %s (%zu bytes)\n", path.c_str(), output.data.size());
        }
    }
    AwaitHangUp(line, options, kCloseWaitMs);
    report.end = "done";
    return report;
}
