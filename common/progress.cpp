/*
 * Keeps one progress record for the whole transfer. StartProgress resets it, ShowProgress fills it
 * from each report, and NextProgressFile carries a finished file's bytes forward. The figures are
 * worked out from it afresh at each drawing. Calls go in that order, with EndProgress last. When
 * the status line could not be started, reports are still recorded but nothing is drawn.
 */
#include "progress.h"

#include "number_text.h"
#include "program_identity.h"
#include "short_text.h"
#include "status_line.h"
#include "win32.h"

namespace {

// Redraws closer together than this are skipped, except one that shows the transfer complete.
constexpr uint32_t kRedrawMs = 200;

struct ProgressLine {
    bool active = false;
    bool drawn = false;
    std::vector<uint32_t> sizes;
    // With -1 the part stays 0; otherwise it is firstPart + file + 1, so firstPart 2 and the
    // second file (file 1) show part 4.
    int firstPart = -1;
    uint32_t file = 0;       // of the transfer, from 0
    uint64_t doneBytes = 0;  // of the files before this one
    uint32_t fileBytes = 0;  // of this file so far
    uint32_t blocks = 0;
    uint32_t startTick = 0;
    uint32_t drawnTick = 0;
};

ProgressLine line;

// m:ss, or h:mm:ss from an hour on.
std::string DurationText(uint64_t ms) {
    // Milliseconds are cut down to whole seconds: 3 725 000 ms gives 1 hour, 2 minutes and 5
    // seconds.
    uint64_t seconds = ms / 1000;
    if (seconds >= 3600) {
        return std::to_string(seconds / 3600) + ":" +
               TwoDigits(static_cast<int32_t>(seconds / 60 % 60)) + ":" +
               TwoDigits(static_cast<int32_t>(seconds % 60));
    }
    return std::to_string(seconds / 60) + ":" + TwoDigits(static_cast<int32_t>(seconds % 60));
}

// The part and the bytes: what both the progress and the waiting text begin with.
std::string Head(const ProgressFigures& figures) {
    std::string text = Ansi("Přenos: ");
    // Part 0 means the files are no parts of a backup, so the part text is left out.
    if (figures.part > 0) {
        text += Ansi("část ") + std::to_string(figures.part) + " ze 4, ";
    }
    // Without known sizes the percent is -1, and only the bytes moved are shown.
    int percent = ProgressPercent(figures);
    if (percent >= 0) {
        text += std::to_string(percent) + " % (" + SizeText(figures.bytes) + " z " +
                SizeText(figures.totalBytes) + ")";
    } else {
        text += SizeText(figures.bytes);
    }
    return text;
}

ProgressFigures CurrentFigures() {
    ProgressFigures figures;
    if (line.firstPart >= 0) {
        figures.part = static_cast<uint32_t>(line.firstPart) + line.file + 1;
    }
    // Bytes of the finished files plus the current file's latest report.
    figures.bytes = line.doneBytes + line.fileBytes;
    for (uint32_t size : line.sizes) {
        figures.totalBytes += size;
    }
    figures.blocks = line.blocks;
    // Unsigned subtraction of tick counts still gives the right span if the counter wraps between
    // them.
    figures.elapsedMs = GetTickCount() - line.startTick;
    return figures;
}

}  // namespace

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024;
    if (bytes < kKilo) {
        return std::to_string(bytes) + " B";
    }
    if (bytes < kKilo * kKilo) {
        return std::to_string(bytes / kKilo) + " kB";
    }
    // Tenths of a MB, cut down: 1 572 864 bytes is 15 tenths, shown as 1,5 MB.
    uint64_t tenths = bytes * 10 / (kKilo * kKilo);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

int ProgressPercent(const ProgressFigures& figures) {
    if (figures.totalBytes == 0) {
        return -1;
    }
    // Capped at 100, since the bytes moved can run past the sizes given.
    uint64_t share = figures.bytes * 100 / figures.totalBytes;
    return static_cast<int>(share > 100 ? 100 : share);
}

std::string ProgressText(const ProgressFigures& figures) {
    std::string text = Head(figures) + ", bloky: " + std::to_string(figures.blocks);
    // Bytes per second; no time elapsed yet gives no rate, and the rate is left out of the text.
    uint64_t rate = figures.elapsedMs > 0 ? figures.bytes * 1000 / figures.elapsedMs : 0;
    if (figures.elapsedMs > 0) {
        text += ", " + std::to_string(rate) + " B/s";
    }
    text += ", " + DurationText(figures.elapsedMs);
    // Time left needs both a known total and a nonzero rate; once the bytes reach the total, the
    // time left is zero.
    if (figures.totalBytes > 0 && rate > 0) {
        uint64_t left = figures.totalBytes > figures.bytes ? figures.totalBytes - figures.bytes : 0;
        text += Ansi(", zbývá ") + DurationText(left * 1000 / rate);
    }
    return text;
}

std::string WaitingLead(const ProgressFigures& figures) {
    return Head(figures) + Ansi(", čekám na ZEL, nejdéle ještě ");
}

std::string WaitingTail() {
    return " s";
}

void StartProgress(const std::vector<uint32_t>& sizes, int firstPart) {
    // The reset drops the earlier transfer's counters and its drawn state, so the first report
    // draws at once.
    line = ProgressLine{};
    line.active = StartStatusLine(ProgramTitle(kThisProgram));
    line.sizes = sizes;
    line.firstPart = firstPart;
    line.startTick = GetTickCount();
}

void NextProgressFile() {
    // The current file's bytes join the finished ones before its count restarts at 0.
    line.doneBytes += line.fileBytes;
    line.fileBytes = 0;
    ++line.file;
}

void ShowProgress(const TransferProgress& progress) {
    // Recorded even when nothing is drawn, so later figures and the waiting text use them.
    line.blocks = progress.blocks;
    line.fileBytes = progress.bytes;
    if (!line.active) {
        return;
    }
    uint32_t now = GetTickCount();
    ProgressFigures figures = CurrentFigures();
    bool complete = figures.totalBytes > 0 && figures.bytes >= figures.totalBytes;
    // The first drawing and a complete one are never skipped, so the final figures always show.
    if (line.drawn && now - line.drawnTick < kRedrawMs && !complete) {
        return;
    }
    WriteStatusLine(ProgressText(figures), ProgressPercent(figures));
    line.drawn = true;
    line.drawnTick = now;
}

void ShowWaiting(uint32_t waitMs) {
    if (line.active) {
        ProgressFigures figures = CurrentFigures();
        WriteWaitingLine(WaitingLead(figures), waitMs, WaitingTail());
    }
}

void EndProgress() {
    if (line.active) {
        ClearStatusLine();
    }
    // Cleared even when no line was started, so later reports draw nothing until the next
    // StartProgress.
    line.active = false;
}
