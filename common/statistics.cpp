/*
 * Builds the debug report of a transfer from its counters and tick readings: the rate from blocks
 * and elapsed ticks, the repeat counts, and a line-error note queued below the box.
 */
#include "statistics.h"

#include "line_errors.h"
#include "message_box.h"
#include "notice.h"
#include "number_text.h"
#include "settings.h"
#include "short_text.h"

uint32_t EndTickAfter(uint32_t startTick) {
    uint32_t endTick = GetTickCount();
    // An end tick equal to the start would give zero elapsed time, so one more tick is used.
    return endTick == startTick ? startTick + 1 : endTick;
}

uint32_t TransferRate(const TransferStatistics& statistics) {
    // GetTickCount counts milliseconds, so 128 bytes a block times 1000 gives bytes per second:
    // 100 blocks in 2000 ms give 12800000 / 2000 = 6400.
    uint32_t bytes = statistics.blocks * 128000u;
    uint32_t elapsed = statistics.endTick - statistics.startTick;
    return elapsed == 0 ? 0 : bytes / elapsed;
}

void ShowStatisticsReport(const TransferStatistics& statistics) {
    // The report is shown only when Debug is 1; a missing setting reads as 0 and shows nothing.
    if (ReadSetting("Debug", 0) != 1) {
        return;
    }
    if (statistics.lineRepeats > 0) {
        NoteBelowNextBox(LineRepeatsText(statistics));
    }
    ShowBox(JoinText({Ansi("Přenosová rychlost "),
                      NumberText(static_cast<int32_t>(TransferRate(statistics))),
                      Ansi(" bajtů za vteřinu, počet opakování bloku "),
                      NumberText(static_cast<int32_t>(statistics.repeats)), "."}),
            kStyleSuccess);
}
