#include "progress.h"

#include "frame.h"
#include "short_text.h"
#include "status_line.h"

namespace {

constexpr uint32_t kRedrawMs = 200;

struct ProgressLine {
    bool active = false;
    bool drawn = false;
    uint32_t totalBytes = 0;
    uint32_t startTick = 0;
    uint32_t drawnTick = 0;
};

ProgressLine line;

std::string TwoDigits(uint32_t value) {
    return (value < 10 ? "0" : "") + NumberText(value);
}

// m:ss, or h:mm:ss from an hour on.
std::string ElapsedText(uint32_t ms) {
    uint32_t seconds = ms / 1000;
    if (seconds >= 3600) {
        return NumberText(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
               TwoDigits(seconds % 60);
    }
    return NumberText(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

std::string Count(uint64_t value) {
    return std::to_string(value);
}

}  // namespace

std::string ProgressText(const TransferProgress& progress, uint32_t totalBytes,
                         uint32_t elapsedMs) {
    std::string text = Ansi("Přenos: ");
    if (totalBytes > 0) {
        uint64_t share = uint64_t{progress.bytes} * 100 / totalBytes;
        text += Count(share > 100 ? 100 : share) + " % (" + Count(progress.bytes) + " z " +
                Count(totalBytes) + " B)";
    } else {
        text += Count(progress.bytes) + " B";
    }
    text += ", bloky: " + Count(progress.blocks);
    if (elapsedMs > 0) {
        text += ", " + Count(uint64_t{progress.bytes} * 1000 / elapsedMs) + " B/s";
    }
    return text + ", " + ElapsedText(elapsedMs);
}

void StartProgress(uint32_t totalBytes) {
    line = ProgressLine{StatusLineWanted(), false, totalBytes, GetTickCount(), 0};
}

void ShowProgress(const TransferProgress& progress) {
    if (!line.active) {
        return;
    }
    uint32_t now = GetTickCount();
    bool complete = line.totalBytes > 0 && progress.bytes >= line.totalBytes;
    if (line.drawn && now - line.drawnTick < kRedrawMs && !complete) {
        return;
    }
    WriteStatusLine(ProgressText(progress, line.totalBytes, now - line.startTick));
    line.drawn = true;
    line.drawnTick = now;
}

void EndProgress() {
    if (line.active) {
        ClearStatusLine();
    }
    line.active = false;
}
