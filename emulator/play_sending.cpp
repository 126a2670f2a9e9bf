// The device sending files: a frame for every request, the end frame to close each file, the
// next file after the acknowledged end frame.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "clock.h"
#include "name_block.h"
#include "session.h"
#include "text_boundary.h"
#include "wire_bytes.h"

namespace {

using Frame = std::vector<uint8_t>;

// Gives the file name after the last '/' without its last extension: "dir/a.b.txt" gives "a.b". A
// path without '/' is taken whole, and a name whose only dot leads, such as ".txt", is kept as it
// is.
std::string StemOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Each frame is a count byte followed by up to kBlockBytes of data, filled with zeros to
// kFrameBytes. A closing frame with count 0 carries the name block or stays all zeros. Empty data
// gives only the closing frame, and kBlockBytes + 1 bytes give three frames: a full one, one with
// count 1, and the closing one.
std::vector<Frame> FramesOf(const std::vector<uint8_t>& data, const SessionOptions& options,
                            const std::string& path) {
    std::vector<Frame> frames;
    for (size_t at = 0; at < data.size(); at += kBlockBytes) {
        size_t count = std::min(kBlockBytes, data.size() - at);
        Frame frame(kFrameBytes, 0);
        frame[0] = static_cast<uint8_t>(count);
        std::copy_n(data.begin() + static_cast<long>(at), count, frame.begin() + 1);
        frames.push_back(frame);
    }
    Frame end(kFrameBytes, 0);
    // --name, even an empty one, takes the place of the file's stem; an empty name leaves the
    // closing frame all zeros.
    std::string name = options.name ? *options.name : StemOf(path);
    if (!name.empty()) {
        // The name is given in UTF-8 and is converted to the programs' code page before the block
        // is built.
        Block block = BuildNameBlock(AnsiFromUtf8(name));
        std::copy(block.begin(), block.end(), end.begin() + 1);
    }
    frames.push_back(end);
    return frames;
}

// A fault changes only how this one attempt's frame goes out. The result is false only when a
// write fails, so Silence gives true while sending nothing.
bool SendFrame(PtyLine& line, const Frame& frame, const Fault* fault) {
    if (fault == nullptr) {
        return WriteLineBytes(line, frame.data(), frame.size());
    }
    switch (fault->kind) {
        case FaultKind::Partial:
            // Only the first 64 bytes go out; the rest of the frame is never sent for this
            // attempt.
            return WriteLineBytes(line, frame.data(), 64);
        case FaultKind::Oversize: {
            Frame longer = frame;
            longer.push_back(0x55);
            // In two writes, so that the program sees the extra byte with this frame.
            return WriteLineBytes(line, longer.data(), 64) &&
                   (SleepMs(20), WriteLineBytes(line, longer.data() + 64, longer.size() - 64));
        }
        case FaultKind::Silence:
            return true;
        case FaultKind::Late:
            // Without a value, the frame waits 500 ms.
            SleepMs(static_cast<int>(fault->value < 0 ? 500 : fault->value));
            return WriteLineBytes(line, frame.data(), frame.size());
        case FaultKind::Pieces:
            return WriteLineBytes(line, frame.data(), 64) &&
                   (SleepMs(static_cast<int>(fault->value < 0 ? 20 : fault->value)),
                    WriteLineBytes(line, frame.data() + 64, frame.size() - 64));
        // The kinds for the taking side do not change a sent frame, so the whole frame goes out.
        default:
            return WriteLineBytes(line, frame.data(), frame.size());
    }
}

}  // namespace

// blockIndex runs across all files, so a fault's BLOCK counts the frames of the whole session,
// each file's closing frame included.
SessionReport PlaySending(PtyLine& line, SessionOptions& options) {
    SessionReport report;
    unsigned blockIndex = 0;
    for (const std::string& path : options.files) {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be read ends the session as failed, even when earlier files have
        // already been sent.
        if (!file) {
            std::fprintf(stderr, "zelsim: cannot read %s\n", path.c_str());
            report.end = "failed";
            return report;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
        std::vector<Frame> frames = FramesOf(data, options, path);
        if (options.verbose) {
            std::fprintf(stderr, "zelsim: sending %s (%zu bytes, %zu frames)\n", path.c_str(),
                         data.size(), frames.size());
        }
        for (size_t i = 0; i < frames.size(); ++i, ++blockIndex) {
            // The same frame is sent again at each new request until the program acknowledges it.
            for (bool taken = false; !taken;) {
                // Until line.programSeen is set, the --wait time applies to each request; after
                // that, 30 s.
                int byte = ReadLineByte(line, line.programSeen ? 30000 : options.waitMs);
                if (byte < 0) {
                    report.end = byte == kHungUp ? "hung up" : "timed out";
                    return report;
                }
                if (byte != kRequestByte) {
                    continue;  // answers to a frame the program did not take whole
                }
                ++report.requests;
                ExchangeTime time;
                time.start = line.firstStartNs;
                // TakeFault is asked once for each attempt, so a fault with TIMES 2 hits the first
                // two sendings of that frame.
                if (!SendFrame(line, frames[i], TakeFault(options.faults, blockIndex))) {
                    report.end = "hung up";
                    return report;
                }
                ++report.blocks;
                // The answer to a frame gets 30 s, whatever --wait says.
                int answer = ReadLineByte(line, 30000);
                // start is the line's firstStartNs as it stood before the frame. turnaround uses
                // its value after the answer, minus lastSentNs, both as the line recorded them.
                time.turnaround = line.firstStartNs - line.lastSentNs;
                time.end = MonotonicNs();
                report.timings.push_back(time);
                if (answer == kAcknowledgeByte) {
                    ++report.acknowledges;
                    taken = true;
                } else if (answer == kRepeatByte) {
                    ++report.repeats;
                } else if (answer < 0) {
                    report.end = answer == kHungUp ? "hung up" : "timed out";
                    return report;
                }
            }
        }
        // files counts only the files whose frames were all acknowledged, the closing frame
        // included.
        ++report.files;
    }
    // The session is done only once every file's closing frame has been acknowledged.
    report.end = "done";
    return report;
}
